'use strict';
// An application's backend: starts a launcher on a pipe, sends commands, answers page calls
// and turns the launcher's lines into events and settled promises.

const { spawn } = require('node:child_process');
const { EventEmitter } = require('node:events');
const net = require('node:net');
const path = require('node:path');
const crypto = require('node:crypto');
const w = require('./wire');

// Wine's path of a Linux file: the prefix maps Z: to /.
function winePath(linuxPath) {
  return 'Z:' + path.resolve(linuxPath).replace(/\//g, '\\');
}

const isUrl = (page) => /^https?:\/\//.test(page);

// Event names of the launcher's lines; each is also emitted with its parsed object.
const eventNames = {
  HELLO: 'hello', NAV: 'nav', POPUP: 'popup', DOWNLOAD: 'download', WINGEOM: 'winGeom', WINSTATE: 'winState',
  WINCLOSED: 'winClosed', MENU: 'menu', CTX: 'contextMenu', TRAY: 'tray', TRAYCLICK: 'trayClick', HOTKEY: 'hotkey',
  SYS: 'sys', CLIPCHANGE: 'clipChange', NOTIFYCLICK: 'notifyClick', NOTIFYACTION: 'notifyAction', DROP: 'drop',
  AUDIOTAP: 'audioTap',
};

class App extends EventEmitter {
  constructor() {
    super();
    this.handlers = new Map();
    this.pending = new Map();  // GOT id -> { resolve, reject, what }
    this.nextRequest = 1;
    this.navigationPolicy = null;
    this.popupPolicy = null;
    this.ended = false;
    this.output = null;
    this.early = null;  // lines sent before the launcher connected to our own pipe
    this.buffer = '';
    this.exitCode = null;
    this.exited = new Promise((resolve) => {
      this.resolveExit = resolve;
    });
  }

  // ---- the link ----

  // Under Wine (not on Windows): options.peer is vorlix-peer.exe, which owns the pipe and
  // relays it over stdio; on Windows the library serves the pipe itself.
  start(options) {
    const o = { title: 'vorlix', width: 960, height: 640, version: '0.0.0', env: {}, linger: 3000, ...options };
    if (!o.launcher) throw new TypeError('start: options.launcher is required');
    if (!o.page) throw new TypeError('start: options.page is required');
    const env = { ...o.env };
    if (o.headless) env.VORLIX_NO_MAIN_WINDOW = '1';
    if (o.token) env.VORLIX_PIPE_TOKEN = o.token;
    if (o.policy !== undefined && o.policy !== null) env.VORLIX_POLICY = w.policyText(o.policy);
    this.token = o.token;
    const size = `${Math.round(o.width)}x${Math.round(o.height)}`;
    if (process.platform === 'win32' && !o.peer) return this.startOnPipe(o, env, size);
    if (!o.peer) throw new TypeError('start: options.peer (vorlix-peer.exe) is needed outside Windows');
    const wine = o.wine || process.env.WINE64 || '/usr/lib/wine/wine64';
    const args = [o.peer, '--linger', String(o.linger)];
    for (const [name, value] of Object.entries(env)) args.push('--env', `${name}=${w.lineText(value, name)}`);
    args.push('--', winePath(o.launcher), isUrl(o.page) ? o.page : winePath(o.page), '{pipe}', o.title, size, o.version);
    const child = spawn(wine, args, { cwd: o.cwd, stdio: ['pipe', 'pipe', o.stderr || 'inherit'] });
    this.attach(child, child.stdout, child.stdin);
    return this;
  }

  startOnPipe(o, env, size) {
    const name = `\\\\.\\pipe\\vorlix-${process.pid}-${crypto.randomBytes(6).toString('hex')}`;
    const server = net.createServer((socket) => {
      server.close();
      this.connected(socket, socket);
    });
    server.listen(name);
    this.early = [];
    const child = spawn(o.launcher, [o.page, name, o.title, size, o.version], {
      cwd: o.cwd,
      env: { ...process.env, ...env },
      stdio: ['ignore', 'ignore', o.stderr || 'inherit'],
    });
    this.attach(child, null, null);
    child.on('exit', () => server.close());
    return this;
  }

  attach(child, input, output) {
    this.child = child;
    child.on('error', (err) => this.finish(125, err));
    child.on('exit', (code) => this.finish(code === null ? 128 : code));
    if (input) this.connected(input, output);
  }

  connected(input, output) {
    this.output = output;
    output.on('error', () => {});  // the far end may be gone already
    input.setEncoding('utf8');
    input.on('data', (chunk) => this.take(chunk));
    for (const line of this.early || []) output.write(line + '\n');
    this.early = null;
  }

  finish(code, err) {
    if (this.ended) return;
    this.ended = true;
    this.exitCode = code;
    if (err) this.emit('error', err);
    for (const [, p] of this.pending) p.reject(new Error(`the launcher ended (exit code ${code}) before answering ${p.what}`));
    this.pending.clear();
    this.emit('exit', code);
    this.resolveExit(code);
  }

  take(chunk) {
    this.buffer += chunk;
    let lf;
    while ((lf = this.buffer.indexOf('\n')) >= 0) {
      const line = this.buffer.slice(0, lf);
      this.buffer = this.buffer.slice(lf + 1);
      this.receive(line.replace(/\r$/, ''));
    }
  }

  receive(line) {
    const event = w.parseEvent(line);
    this.emit('line', line, event);
    switch (event.kind) {
      case 'CALL':
        return this.answerCall(event);
      case 'GOT': {
        const p = this.pending.get(event.id);
        if (!p) return this.emit('got', event);
        this.pending.delete(event.id);
        return event.value === undefined ? p.reject(new Error(`not JSON in the answer to ${p.what}: ${event.text}`)) : p.resolve(event.value);
      }
      case 'NAVQ':
        return this.ask(this.navigationPolicy, event, (verdict) => `NAVR ${event.question} ${w.word(verdict, 'verdict')}`);
      case 'POPUPQ':
        return this.ask(this.popupPolicy, event, (action) => `POPUPR ${event.question} ${w.word(action, 'action')}`);
      case 'SYS':
        this.emit('sys', event);
        if (event.notice === 'theme') this.emit('theme', event.dark);
        else if (event.notice) this.emit(event.notice, event);
        return;
      default:
        if (eventNames[event.kind]) this.emit(eventNames[event.kind], event);
    }
  }

  // A navigation or popup question: the policy's answer, or silence (the launcher's default)
  // when there is no policy, it returns nothing or it throws.
  ask(policy, question, line) {
    this.emit(question.kind === 'NAVQ' ? 'navigationQuestion' : 'popupQuestion', question);
    if (!policy) return;
    Promise.resolve()
      .then(() => policy(question))
      .then((answer) => answer && this.send(line(answer)))
      .catch((err) => this.emit('policyError', err));
  }

  async answerCall(call) {
    this.emit('call', call);
    const fn = call.method === null ? null : this.handlers.get(call.method);
    let status = 0;
    let value;
    try {
      if (!fn) throw new Error(call.method === null ? 'not a vorl call' : `no such method: ${call.method}`);
      value = await fn(call.params, call);
    } catch (err) {
      status = 1;
      value = { error: err && err.message ? err.message : String(err) };
    }
    // undefined has no JSON form; the page's promise then settles with null.
    this.send(`RET ${call.id} ${status} ${JSON.stringify(value === undefined ? null : value)}`);
  }

  // fn(params, call) answers a page call (or returns a promise of the answer); a throw
  // rejects the page's promise with {error: message}. Unknown methods are rejected too.
  handle(method, fn) {
    this.handlers.set(method, fn);
    return this;
  }

  // fn(question) returns 'allow', 'deny', 'external' or nothing; answered within 400 ms or
  // the launcher allows the navigation. Under page rules only external schemes are asked.
  onNavigate(fn) {
    this.navigationPolicy = fn;
    return this;
  }

  // fn(question) returns 'window', 'external', 'deny' or nothing (the policy's default).
  onPopup(fn) {
    this.popupPolicy = fn;
    return this;
  }

  // Which pages may call the backend, be navigated to, open popups and read share files
  // (rules as wire.policyText takes them; null takes them away). With {window} the list
  // narrows the process's for that window: send it before openWindow so the window's
  // pages are set up under it; it lasts until the window closes.
  setPolicy(rules, { window } = {}) {
    return this.send(w.policyLine(rules, window));
  }
  clearPolicy({ window } = {}) {
    return this.setPolicy(null, { window });
  }

  send(...lines) {
    for (const line of lines) w.lineText(line, 'a wire line');
    if (this.ended || (!this.output && !this.early)) return false;
    for (const line of lines) {
      this.emit('sent', line);
      if (this.output) this.output.write(line + '\n');
      else this.early.push(line);
    }
    return true;
  }

  // A command answered with GOT: `make(id)` builds its line. Ids are "r<n>" for commands
  // that echo their id and "q<n>" (answered as "<n>") for the ones routed like page calls.
  request(make, { routed = false, what } = {}) {
    const n = this.nextRequest++;
    const id = routed ? `q${n}` : `r${n}`;
    const line = make(id);
    return new Promise((resolve, reject) => {
      if (this.ended) return reject(new Error(`the launcher has ended: ${what || line}`));
      this.pending.set(routed ? String(n) : id, { resolve, reject, what: what || line });
      if (!this.send(line)) {
        this.pending.delete(routed ? String(n) : id);
        reject(new Error(`not connected: ${what || line}`));
      }
    });
  }

  // The next event of a kind (or matching a predicate), e.g. await app.next('winClosed').
  next(name, test = () => true) {
    return new Promise((resolve, reject) => {
      if (this.ended) return reject(new Error(`the launcher has ended before ${name}`));
      const on = (event) => {
        if (!test(event)) return;
        this.off(name, on);
        this.off('exit', gone);
        resolve(event);
      };
      const gone = () => {
        this.off(name, on);
        reject(new Error(`the launcher ended before ${name}`));
      };
      this.on(name, on);
      this.once('exit', gone);
    });
  }

  // QUIT, then our end of the link; resolves with the launcher's exit code.
  quit() {
    this.send('QUIT');
    if (this.output && !this.ended) this.output.end();
    return this.exited;
  }

  kill() {
    if (this.child && !this.ended) this.child.kill();
  }

  // ---- page scripts and windows ----

  eval(script, { window } = {}) {
    return this.send(w.targeted('EVAL', window === undefined ? 'main' : window) + w.escapeField(script));
  }
  // Raises vorl.api.on(event) handlers in a page; window '*' reaches every window.
  emitToPage(event, data, { window } = {}) {
    return this.eval(w.emitScript(event, data), { window });
  }
  setTitle(title, { window } = {}) {
    return this.send(w.targeted('TITLE', window) + w.lineText(title, 'title'));
  }
  setSize(width, height, { window } = {}) {
    return this.send(w.targeted('SIZE', window) + `${Math.round(width)} ${Math.round(height)}`);
  }
  // options: id, page (path or URL; a Linux path becomes a Wine path under Wine), title,
  // width, height, frame, transparent, squareCorners, x, y, menuBar, owner.
  openWindow(options) {
    const page = options.page === undefined || isUrl(options.page) || process.platform === 'win32' || /^[A-Za-z]:/.test(options.page) ? options.page : winePath(options.page);
    return this.send(w.winopenLine({ ...options, page }));
  }
  closeWindow(id) {
    return this.send(`WINCLOSE ${w.word(id, 'window id')}`);
  }
  windowOp(op, { window } = {}) {
    return this.send(w.targeted('WINOP', window) + w.lineText(op, 'operation'));
  }
  show(opts = {}) {
    return this.windowOp(opts.activate === false ? 'show 0' : 'show', opts);
  }
  hide(opts) {
    return this.windowOp('hide', opts);
  }
  geometryReports(on) {
    return this.windowOp(on ? 'geom 1' : 'geom 0');
  }
  // chrome({window, frame, controls, transparent, backdrop, squareCorners, menuBar})
  setChrome(options) {
    return this.send(w.chromeLine(options));
  }
  dragWindow({ window } = {}) {
    return this.send(window === undefined || window === 'main' ? 'DRAGWIN' : `DRAGWIN@${w.word(window, 'window id')}`);
  }
  resizeWindow(edge, { window } = {}) {
    return this.send(w.targeted('RESIZEWIN', window) + w.word(edge, 'edge'));
  }
  reload() {
    return this.send('RELOAD');
  }
  print({ window } = {}) {
    return this.send(window === undefined || window === 'main' ? 'PRINT' : `PRINT@${w.word(window, 'window id')}`);
  }
  pipeLock(name) {
    return this.send(`PIPELOCK ${w.lineText(name, 'pipe name')}`);
  }

  // ---- menus, tray, context menu ----

  setMenu(menus, { window } = {}) {
    return this.send(...w.menuLines(menus, window));
  }
  resetMenu(window) {
    return this.send(`MENURESET@${w.word(window, 'window id')}`);
  }
  updateMenuItem(id, { label, checked, enabled, window } = {}) {
    const field = (v) => (v === undefined ? '' : v ? '1' : '0');
    const rest = [w.plainField(id, 'item id'), w.plainField(label ?? '', 'label'), field(checked), field(enabled)].join('\t');
    return this.send(window === undefined ? `MENUUPD ${rest}` : `MENUUPD@${w.word(window, 'window id')} ${rest}`);
  }
  setTray(spec) {
    return this.send(...w.trayLines(spec));
  }
  removeTray() {
    return this.send('TRAYREMOVE');
  }
  setContextMenu(items) {
    return this.send(...w.contextLines(items));
  }
  clearContextMenu() {
    return this.send('CTXCLEAR');
  }
  suppressContextMenu(on) {
    return this.send(`CTXSUPPRESS ${on ? '1' : '0'}`);
  }

  // ---- dialogs (answered through the page-call routing, so with "q" ids) ----

  dialog(kind, ...args) {
    return this.request((id) => `DLG ${id} ${[kind, ...args.map((a) => w.plainField(a ?? '', 'dialog field'))].join('\t')}`, { routed: true, what: `DLG ${kind}` });
  }
  alert(message, { detail, ok } = {}) {
    return this.dialog('alert', message, detail, ok);
  }
  confirm(message, { detail, ok, cancel } = {}) {
    return this.dialog('confirm', message, detail, ok, cancel);
  }
  prompt(message, { value, ok, cancel } = {}) {
    return this.dialog('prompt', message, value, ok, cancel);
  }
  openFile({ types = [] } = {}) {
    return this.dialog('open', types.join(','));
  }
  openFiles({ types = [] } = {}) {
    return this.dialog('openmulti', types.join(','));
  }
  saveFile({ types = [], name = '' } = {}) {
    return this.dialog('save', types.join(','), name);
  }
  pickFolder() {
    return this.dialog('dir');
  }
  // Only the main window's result reaches the backend (see the reference).
  find(text, { forward = true, matchCase = false } = {}) {
    return this.request((id) => `FIND ${id} ${[w.plainField(text, 'text'), forward ? '1' : '0', matchCase ? '1' : '0'].join('\t')}`, { routed: true });
  }
  stopFind() {
    return this.request((id) => `STOPFIND ${id}`, { routed: true });
  }

  // ---- queries and input ----

  get(query) {
    return this.request((id) => `GET ${id} ${w.lineText(query, 'query')}`);
  }
  windows() {
    return this.get('windows');
  }
  windowState(window = 'main') {
    return this.get(window === 'main' ? 'win' : `win:${window}`);
  }
  readClipboard() {
    return this.get('clipboard');
  }
  screens() {
    return this.get('screens');
  }
  menuItem(id, { window } = {}) {
    return this.get(window === undefined ? `item:${id}` : `item@${window}:${id}`);
  }
  registerHotkey(name, combo) {
    return this.request((id) => `HKREG ${id} ${w.plainField(w.word(name, 'hotkey name'), 'hotkey name')}\t${w.plainField(combo, 'key combination')}`);
  }
  unregisterHotkey(name) {
    return this.send(`HKUNREG ${w.word(name, 'hotkey name')}`);
  }
  keystroke(combo) {
    return this.request((id) => `KEYSTROKE ${id} ${w.lineText(combo, 'key combination')}`);
  }

  // ---- services ----

  // actions: [{id, title, reply, placeholder}]
  notify({ id = 'n', title = '', body = '', subtitle = '', sound = false, actions } = {}) {
    const f = [w.plainField(id, 'id'), w.plainField(title, 'title'), w.plainField(body, 'body'), w.plainField(subtitle, 'subtitle'), sound ? '1' : '0', actions ? w.escapeField(JSON.stringify(actions)) : ''];
    return this.send(`NOTIFY ${f.join('\t')}`);
  }
  writeClipboard({ text = '', html = '', image = '', fallbackText = '', paths = [] } = {}) {
    return this.send(`CLIPWRITE ${[text, html, image, fallbackText, ...paths].map(w.escapeField).join('\t')}`);
  }
  watchClipboard(intervalMs) {
    return this.send(`CLIPWATCH ${Math.round(intervalMs) | 0}`);
  }
  checkPermission(name) {
    return this.request((id) => `PERMCHK ${id} ${w.lineText(name, 'permission')}`);
  }
  requestPermission(name) {
    return this.request((id) => `PERMREQ ${id} ${w.lineText(name, 'permission')}`);
  }
  shell(op, target) {
    return this.request((id) => `SHELL ${id} ${w.word(op, 'op')}\t${w.escapeField(target)}`);
  }
  openExternal(target) {
    return this.shell('open', target);
  }
  keepAwake(on, { display = false } = {}) {
    return this.request((id) => `POWER ${id} ${on ? (display ? 'on\t1' : 'on') : 'off'}`);
  }
  // The default beep, answered like any sound (the bare SOUND line is answered with no id).
  beep() {
    return this.playSound('');
  }
  playSound(name = '') {
    return this.request((id) => `SOUND ${id} ${w.escapeField(name)}`);
  }
  secret(op, service, account, value = '') {
    return this.request((id) => `SECRET ${id} ${[w.word(op, 'op'), service, account, value].map((f, i) => (i ? w.escapeField(f) : f)).join('\t')}`);
  }
  getSecret(service, account) {
    return this.secret('get', service, account);
  }
  setSecret(service, account, value) {
    return this.secret('set', service, account, value);
  }
  deleteSecret(service, account) {
    return this.secret('del', service, account);
  }
  cookies(op, ...args) {
    return this.request((id) => `COOKIES ${id} ${[w.word(op, 'op'), ...args.map((a) => w.escapeField(a ?? ''))].join('\t')}`);
  }
  getCookies(url = '') {
    return this.cookies('get', url);
  }
  setCookie({ name, value = '', domain = '', path: cookiePath = '', expires, secure, httpOnly, sameSite = '' }) {
    return this.cookies('set', name, value, domain, cookiePath, expires === undefined ? '' : String(expires), secure ? '1' : '0', httpOnly ? '1' : '0', sameSite);
  }
  deleteCookie({ name, domain = '', path: cookiePath = '' }) {
    return this.cookies('delete', name, domain, cookiePath);
  }
  attention(repeat = 0) {
    return this.send(`ATTENTION ${Math.round(repeat) | 0}`);
  }
  badge(text = '') {
    return this.send(text === '' ? 'BADGE' : `BADGE ${w.escapeField(text)}`);
  }
  progress(value) {
    return this.send(value === undefined || value === null || value < 0 ? 'PROGRESS' : `PROGRESS ${Number(value)}`);
  }
  appIcon(file) {
    return this.send(file ? `APPICON ${w.escapeField(file)}` : 'APPICON');
  }
  // op: 'get', true (add) or false (remove); the launcher needs the executable's path for
  // all three.
  launchAtLogin(op, exePath) {
    const word = op === 'get' ? 'get' : op ? 'set 1' : 'set 0';
    return this.request((id) => `LOGIN ${id} ${word}\t${w.escapeField(exePath ?? '')}`);
  }
  voices() {
    return this.request((id) => `VOICES ${id}`);
  }
  say(text, { voice = '', rate = 0 } = {}) {
    return this.request((id) => `SAY ${id} ${w.escapeField(text)}\t${w.escapeField(voice)}\t${Number(rate) || 0}`);
  }
  stopSpeaking() {
    return this.send('SAYSTOP');
  }
  printToPdf(file, { window } = {}) {
    return this.request((id) =>
      window === undefined || window === 'main' ? `PDF ${id} ${w.escapeField(file)}` : `PDF@${w.word(window, 'window id')} ${id} ${w.escapeField(file)}`,
    );
  }
  capture(screen = 0) {
    return this.request((id) => `CAPTURE ${id} ${Math.round(screen) | 0}`);
  }
  thumbnail(file, size = 256) {
    return this.request((id) => `THUMB ${id} ${w.escapeField(file)}\t${Math.round(size) | 0}`);
  }
  dragOut(paths, { window } = {}) {
    return this.send(w.targeted('DRAGOUT', window) + ['', ...paths].map(w.escapeField).join('\t'));
  }
  authenticate(reason = '') {
    return this.request((id) => `AUTH ${id} ${w.escapeField(reason)}`);
  }
  // Commands of other systems, answered "unsupported" here: OSA, OCR, RECORD, WINCTRL,
  // PICKCOLOR, SPOTLIGHT.
  unsupported(token) {
    if (!['OSA', 'OCR', 'RECORD', 'WINCTRL', 'PICKCOLOR', 'SPOTLIGHT'].includes(token)) throw new TypeError(`not such a command: ${token}`);
    return this.request((id) => `${token} ${id}`);
  }
  ai(sub = 'available') {
    return this.request((id) => `AI ${w.word(sub, 'sub-command')} ${id}`);
  }
  startAudioTap({ scope = 'system', excludeSelf = false, intervalMs = 80 } = {}) {
    return this.request((id) => `AUDIOTAP ${id} ${w.word(scope, 'scope')}\t${excludeSelf ? '1' : '0'}\t${Math.round(intervalMs) | 0}`);
  }
  stopAudioTap() {
    return this.send('AUDIOTAP STOP');
  }
}

// Starts a launcher and resolves once it is running (after HELLO when a token is given).
function launch(options) {
  const app = new App().start(options);
  return app;
}

module.exports = { App, launch, winePath, eventNames };
