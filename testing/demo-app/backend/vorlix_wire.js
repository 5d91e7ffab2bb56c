'use strict';
// The backend's side of the launcher's wire, for Node on Linux. A Linux process cannot open
// a Wine named pipe, so the launcher is started through vorlix-peer.exe, which owns the pipe
// and relays it over its stdin and stdout, one wire line per text line.
//
// Pure helpers (parse, format, escape) come first so tests can use them without a launcher;
// `Backend` below runs a whole conversation.

const { spawn } = require('node:child_process');
const { EventEmitter } = require('node:events');

// ---- pure helpers ----

// Scripts for EVAL pass through the launcher's wire unescape (backslash sequences), and a
// wire line may hold no raw line break: escape both so the page runs exactly this script.
function wireEscape(text) {
  return String(text).replace(/[\\\n\r\t]/g, (c) => ({ '\\': '\\\\', '\n': '\\n', '\r': '\\r', '\t': '\\t' })[c]);
}

// A window id goes into the command token ("EVAL@w1 ..."): a space or line break in it
// would change which words the launcher reads as the command.
function checkWindowId(win) {
  if (typeof win !== 'string' || win === '' || /[\s@]/.test(win)) {
    throw new TypeError(`not a window id: ${JSON.stringify(win)}`);
  }
  return win;
}

// Free text sent as the rest of a line (titles): a line break would end the line early
// and make the rest a command of its own.
function checkLineText(text) {
  const s = String(text);
  if (/[\r\n]/.test(s)) throw new TypeError('a wire line cannot hold a line break');
  return s;
}

function targeted(token, win) {
  return win === undefined || win === 'main' ? token + ' ' : `${token}@${checkWindowId(win)} `;
}

const format = {
  ret(id, status, value) {
    // undefined has no JSON form; the page's promise then settles with null.
    return `RET ${id} ${status} ${JSON.stringify(value === undefined ? null : value)}`;
  },
  eval(script, win) {
    return targeted('EVAL', win === undefined ? 'main' : win) + wireEscape(script);
  },
  // The page's `vorl.api.on(event, fn)` handlers get `data`.
  emitScript(event, data) {
    return `window.__emit(${JSON.stringify({ event: String(event), data: data === undefined ? null : data })})`;
  },
  title(text, win) {
    return targeted('TITLE', win) + checkLineText(text);
  },
  size(width, height, win) {
    return targeted('SIZE', win) + `${Math.round(Number(width)) | 0} ${Math.round(Number(height)) | 0}`;
  },
  // A secondary window: id, page (file path or http(s) URL), title, "WxH".
  open(win, page, { title = '', width = 600, height = 400 } = {}) {
    for (const f of [page, title]) {
      if (/[\t\r\n]/.test(String(f))) throw new TypeError('a window field cannot hold a tab or line break');
    }
    return `WINOPEN ${checkWindowId(win)}\t${page}\t${title}\t${width | 0}x${height | 0}`;
  },
  close(win) {
    return `WINCLOSE ${checkWindowId(win)}`;
  },
  navAnswer(question, verdict) {
    if (!['allow', 'deny', 'external'].includes(verdict)) throw new TypeError(`not a verdict: ${verdict}`);
    return `NAVR ${question} ${verdict}`;
  },
};

// One wire event from the launcher, as an object with `kind` (its first word).
//   CALL  -> { id, window, method, params, origin, payload } (payload: the raw text; method
//            null when it is not the client shim's {method, params} JSON)
//   NAVQ  -> { question, window, url, frame }
//   NAV   -> { window, navKind, url, error }
//   GOT   -> { id, value }
//   HELLO -> { token };  SYS -> { words };  WINCLOSED -> { window }
// Anything else keeps `rest`. A line that does not parse is { kind, rest, bad: true }.
function parseEvent(line) {
  const space = line.indexOf(' ');
  const kind = space < 0 ? line : line.slice(0, space);
  const rest = space < 0 ? '' : line.slice(space + 1);
  const bad = { kind, rest, bad: true };
  const json = (text) => {
    try {
      return { ok: true, value: JSON.parse(text) };
    } catch {
      return { ok: false };
    }
  };
  switch (kind) {
    case 'CALL': {
      const cut = rest.indexOf(' ');
      if (cut <= 0) return bad;
      const id = rest.slice(0, cut);
      const args = json(rest.slice(cut + 1));
      if (!args.ok || !Array.isArray(args.value)) return bad;
      const [payload, origin] = args.value;
      const colon = id.indexOf(':');
      const call = { kind, id, window: colon < 0 ? 'main' : id.slice(0, colon), payload, origin, method: null, params: undefined };
      const body = typeof payload === 'string' ? json(payload) : { ok: false };
      if (body.ok && body.value && typeof body.value.method === 'string') {
        call.method = body.value.method;
        call.params = body.value.params;
      }
      return call;
    }
    case 'NAVQ': {
      const cut = rest.indexOf(' ');
      if (cut <= 0) return bad;
      const [win, url = '', frame = ''] = rest.slice(cut + 1).split('\t');
      return { kind, question: rest.slice(0, cut), window: win, url, frame };
    }
    case 'NAV': {
      const v = json(rest);
      if (!v.ok || !v.value) return bad;
      return { kind, window: v.value.window, navKind: v.value.kind, url: v.value.url, error: v.value.error };
    }
    case 'GOT': {
      const cut = rest.indexOf(' ');
      if (cut <= 0) return bad;
      const v = json(rest.slice(cut + 1));
      return { kind, id: rest.slice(0, cut), value: v.ok ? v.value : undefined };
    }
    case 'HELLO':
      return { kind, token: rest };
    case 'SYS':
      return { kind, words: rest.split(' ') };
    case 'WINCLOSED':
      return { kind, window: rest };
    default:
      return { kind, rest };
  }
}

// ---- a conversation through vorlix-peer.exe ----

// Wine's path of a Linux file: the prefix maps Z: to /.
function winePath(linuxPath) {
  return 'Z:' + linuxPath.replace(/\//g, '\\');
}

// Runs `vorlix-peer.exe <launcher> <page> {pipe} <title> <WxH> <version>` under Wine and
// talks to the launcher. Events: 'line' (every wire event, parsed), 'sent' (every command,
// as text), 'exit' (code). Page calls go to the handlers given with handle(); every call is
// answered, an unknown method or a throwing handler with status 1 and {error}.
class Backend extends EventEmitter {
  constructor() {
    super();
    this.handlers = new Map();
    this.navigationPolicy = null;
    this.child = null;
    this.buffer = '';
    this.waiters = [];
    this.ended = false;
    this.exited = new Promise((resolve) => {
      this.resolveExit = resolve;
    });
  }

  // options: wine (the wine64 binary), peer (vorlix-peer.exe, Linux path), launcher
  // (vorlix-launcher.exe, Linux path), page (Linux path or http(s) URL), title, width,
  // height, version, env (variables for the launcher), linger (ms the peer keeps reading
  // after we end), cwd.
  start(options) {
    const o = { wine: '/usr/lib/wine/wine64', title: 'vorlix', width: 960, height: 640, version: '0.0.0', env: {}, linger: 3000, ...options };
    const args = [o.peer, '--linger', String(o.linger)];
    for (const [name, value] of Object.entries(o.env)) args.push('--env', `${name}=${value}`);
    const page = /^https?:\/\//.test(o.page) ? o.page : winePath(o.page);
    args.push('--', winePath(o.launcher), page, '{pipe}', o.title, `${o.width}x${o.height}`, o.version);
    this.child = spawn(o.wine, args, { cwd: o.cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => this.take(chunk));
    this.child.stdin.on('error', () => {});  // the peer may be gone already
    this.child.on('error', (err) => this.finish(125, err));
    this.child.on('exit', (code) => this.finish(code === null ? 128 : code));
    return this;
  }

  finish(code, err) {
    if (this.ended) return;
    this.ended = true;
    if (err) this.emit('error', err);
    for (const w of this.waiters.splice(0)) w.reject(new Error(`the launcher ended (exit code ${code}) before: ${w.what}`));
    this.emit('exit', code);
    this.resolveExit(code);
  }

  take(chunk) {
    this.buffer += chunk;
    let lf;
    while ((lf = this.buffer.indexOf('\n')) >= 0) {
      const line = this.buffer.slice(0, lf).replace(/\r$/, '');
      this.buffer = this.buffer.slice(lf + 1);
      this.receive(line);
    }
  }

  receive(line) {
    const event = parseEvent(line);
    event.line = line;
    this.emit('line', event);
    if (event.kind === 'CALL') this.answer(event);
    if (event.kind === 'NAVQ' && this.navigationPolicy) {
      Promise.resolve()
        .then(() => this.navigationPolicy(event))
        .then((verdict) => verdict && this.send(format.navAnswer(event.question, verdict)))
        .catch(() => {});  // silence is the launcher's default: allow
    }
    for (const w of this.waiters.slice()) {
      if (w.match(event)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(event);
      }
    }
  }

  async answer(call) {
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
    this.send(format.ret(call.id, status, value));
  }

  // fn(params, call) returns the answer (or a promise of it); call has id, window, origin.
  handle(method, fn) {
    this.handlers.set(method, fn);
    return this;
  }

  // fn(navq) returns 'allow', 'deny', 'external' or nothing (the launcher's default).
  onNavigate(fn) {
    this.navigationPolicy = fn;
    return this;
  }

  // The next event `match` accepts (a predicate, or a kind such as 'CALL').
  next(match, timeoutMs = 30000, what = String(match)) {
    const test = typeof match === 'function' ? match : (e) => e.kind === match;
    return new Promise((resolve, reject) => {
      if (this.ended) return reject(new Error(`the launcher has ended: ${what}`));
      const w = { match: test, resolve, reject, what };
      w.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new Error(`timed out waiting for ${what}`));
      }, timeoutMs);
      this.waiters.push(w);
    });
  }

  send(line) {
    checkLineText(line);
    if (this.ended || !this.child) return false;
    this.emit('sent', line);
    this.child.stdin.write(line + '\n');
    return true;
  }

  eval(script, win) {
    return this.send(format.eval(script, win));
  }
  // Calls the page's vorl.api.on(event) handlers with data; '*' reaches every window.
  push(event, data, win) {
    return this.eval(format.emitScript(event, data), win);
  }
  title(text, win) {
    return this.send(format.title(text, win));
  }
  size(width, height, win) {
    return this.send(format.size(width, height, win));
  }
  open(win, page, opts) {
    return this.send(format.open(win, /^https?:\/\//.test(page) ? page : winePath(page), opts));
  }
  close(win) {
    return this.send(format.close(win));
  }

  // QUIT, then our end of the relay; resolves with the launcher's exit code.
  quit() {
    this.send('QUIT');
    if (this.child && !this.ended) this.child.stdin.end();
    return this.exited;
  }

  kill() {
    if (this.child && !this.ended) this.child.kill();
  }
}

module.exports = { Backend, format, parseEvent, wireEscape, winePath };
