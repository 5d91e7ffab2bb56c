#!/usr/bin/env node
'use strict';
// vorlix notes: the showcase application's backend, built on the client library
// (clients/node). A notes editor with a menu bar and accelerators, a tray menu, open and
// save dialogs, clipboard text and HTML, a notification on save, a global hotkey, an About
// window, window state kept across runs, page rules that keep the backend to its own
// pages, and a guard on popups and external links.
//
//   node main.js [--browser HOST:PORT] [--tour] [--screenshot FILE] [--screenshot-about FILE]
//                [--state FILE] [--notes FILE] [--quiet] [--peer vorlix-peer.exe]
//                [--launcher vorlix-launcher.exe]
//
// Run inside a Wine session (scripts/demo.sh sets one up). --browser makes the stand-in
// runtime show the pages in that Chromium. --tour plays a user: it uses each feature once,
// takes the screenshots and quits. Exit code: the launcher's, or 3 when the page never
// called the backend.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { App } = require('../../../clients/node');

const root = path.resolve(__dirname, '../../..');
const pages = path.resolve(__dirname, '../page');
const APP = 'vorlix notes';
const ABOUT_TITLE = `About ${APP}`;
const VERSION = '1.1.0';
const HOTKEY = 'ctrl+alt+n';
const NO_CALL = 3;

// Only the app's own pages may call, and only the methods it answers; a web page a window
// reached would get no window.vorl, and no window is navigated to the web (refused by the
// launcher at once, nobody asked). The app's pages may open popups, which the guard below
// is asked about.
const PAGE_RULES = [{ origin: 'file://', calls: ['client.', 'notes.', 'about.', 'win.startDrag', 'win.zoom', 'quit'], popups: true }];
// The About window narrows that to its own methods: a notes call from it is refused in its page.
const ABOUT_CALLS = ['client.', 'about.'];

function options(argv) {
  const o = {
    peer: path.join(root, 'build/win64/bin/vorlix-peer.exe'),
    launcher: path.join(root, 'build/demo/app/vorlix-launcher.exe'),
    browser: '',
    screenshot: '',
    screenshotAbout: '',
    state: path.join(os.homedir(), '.config/vorlix-notes/window.json'),
    notes: '',
    tour: false,
    quiet: false,
  };
  for (let i = 2; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--peer') o.peer = path.resolve(value());
    else if (a === '--launcher') o.launcher = path.resolve(value());
    else if (a === '--browser') o.browser = value();
    else if (a === '--screenshot') o.screenshot = path.resolve(value());
    else if (a === '--screenshot-about') o.screenshotAbout = path.resolve(value());
    else if (a === '--state') o.state = path.resolve(value());
    else if (a === '--notes') o.notes = path.resolve(value());
    else if (a === '--tour') o.tour = true;
    else if (a === '--quiet') o.quiet = true;
    else throw new Error(`unknown option ${a}`);
  }
  return o;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const within = (ms, promise) => Promise.race([promise, sleep(ms).then(() => null)]);

function trace(arrow, line) {
  const shown = line.length > 140 ? line.slice(0, 137) + '...' : line;
  process.stdout.write(`  ${arrow} : ${shown}\n`);
}

// A path the dialogs answer (Windows form) as a Linux path: Z: is /, other drives live in
// the Wine prefix.
function linuxPath(windowsPath) {
  const m = /^([A-Za-z]):\\(.*)$/.exec(windowsPath);
  if (!m) return windowsPath;
  const rest = m[2].replace(/\\/g, '/');
  if (m[1].toUpperCase() === 'Z') return '/' + rest;
  const prefix = process.env.WINEPREFIX || path.join(os.homedir(), '.wine');
  return path.join(prefix, `drive_${m[1].toLowerCase()}`, rest);
}

function readState(file) {
  try {
    const s = JSON.parse(fs.readFileSync(file, 'utf8'));
    return ['x', 'y', 'width', 'height'].every((k) => Number.isFinite(s[k])) ? s : null;
  } catch {
    return null;
  }
}

function writeState(file, s) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(s) + '\n');
}

// The window as X shows it (Wine names X windows after their captions).
function screenshot(file, title) {
  return new Promise((resolve) => execFile('import', ['-window', title, file], (err) => resolve(!err)));
}

const welcome = `Welcome to vorlix notes.

A page and a Node backend, talking over the launcher's wire:
 - File > Save (Ctrl+S) saves, and a notification says so
 - Copy as HTML puts text and HTML on the clipboard
 - ${HOTKEY} brings this window back from anywhere
 - the tray icon has a menu, the About window is a second window
 - only these pages may call the backend (the page rules it declares):
   web links are refused at once, popups stopped by the backend's guard
`;

async function main() {
  const o = options(process.argv);
  const app = new App();
  const saved = readState(o.state);
  const note = { text: o.notes && fs.existsSync(o.notes) ? fs.readFileSync(o.notes, 'utf8') : welcome, path: o.notes || null, dirty: false };
  const seen = { ready: false, calls: 0, hotkeys: 0, guards: 0, copies: 0, saves: 0, about: false, refusedInAbout: '' };
  let ontop = false;

  if (!o.quiet) {
    app.on('sent', (line) => trace('backend  -> launcher', line));
    app.on('line', (line) => trace('launcher -> backend ', line));
  }
  app.on('call', () => seen.calls++);

  const emit = (event, data) => app.emitToPage(event, data);
  const notice = (text) => emit('notice', { text });
  const title = () => `${note.path ? path.basename(note.path) + ' - ' : ''}${APP}`;

  async function saveNote(text) {
    note.text = text;
    if (!note.path) {
      const chosen = await app.saveFile({ types: ['txt', 'md'], name: 'note.txt' });
      if (!chosen) return null;
      note.path = linuxPath(chosen);
    }
    fs.writeFileSync(note.path, note.text);
    note.dirty = false;
    seen.saves++;
    app.setTitle(title());
    app.notify({ id: 'saved', title: 'Note saved', body: note.path });
    return { path: note.path };
  }

  async function rememberWindow() {
    const s = await app.windowState('main').catch(() => null);
    if (s && !s.minimized && !s.fullscreen) {
      writeState(o.state, { x: s.x, y: s.y, width: s.width, height: s.height });
      emit('state', { text: `${s.width}×${s.height} at ${s.x},${s.y} (kept for next run)` });
    }
  }

  async function quit() {
    if (note.dirty) {
      const save = await app.confirm('Save changes before quitting?', { detail: note.path || 'untitled', ok: 'Save', cancel: 'Discard' });
      if (save) await saveNote(note.text);
    }
    await rememberWindow();
    return app.quit();
  }

  function openAbout() {
    app.setPolicy([{ origin: 'file://', calls: ABOUT_CALLS }], { window: 'about' });  // before it opens; it lasts until it closes
    app.openWindow({ id: 'about', page: path.join(pages, 'about.html'), title: ABOUT_TITLE, width: 400, height: 380, menuBar: false, owner: 'main' });
  }

  const readyOnce = new Promise((resolve) => {
    app
      .handle('client.hello', () => null)
      .handle('notes.ready', () => {
        seen.ready = true;
        setImmediate(resolve);
        return {
          runtime: `Node ${process.version} on ${os.type()}`,
          state: saved ? `restored ${saved.width}×${saved.height} at ${saved.x},${saved.y}` : 'first run: default size',
          hotkey: HOTKEY,
          text: note.text,
          path: note.path,
        };
      })
      .handle('notes.changed', ({ dirty, text }) => {
        note.dirty = !!dirty;
        if (typeof text === 'string') note.text = text;
        app.setTitle((note.dirty ? '* ' : '') + title());
        return null;
      })
      .handle('notes.save', ({ text }) => saveNote(String(text)))
      .handle('notes.open', async () => {
        const chosen = await app.openFile({ types: ['txt', 'md'] });
        if (!chosen) return null;
        note.path = linuxPath(chosen);
        note.text = fs.readFileSync(note.path, 'utf8');
        app.setTitle(title());
        return { path: note.path, text: note.text };
      })
      .handle('notes.copy', async ({ text, html }) => {
        app.writeClipboard({ text, html });
        seen.copies++;
        const c = await app.readClipboard();
        return { kind: c.kind, text: c.text, html: c.html };
      })
      .handle('notes.paste', async () => {
        const c = await app.readClipboard();
        return { text: c.text || '' };
      })
      .handle('notes.about', () => openAbout())
      .handle('about.ready', async (params, call) => {
        seen.about = true;
        return { version: VERSION, windows: await app.windows(), runtime: `Node ${process.version}`, origin: call.origin, calls: ABOUT_CALLS };
      })
      // The About page tries a notes call its window's rules refuse, and says what it got.
      .handle('about.refused', ({ method, reason }) => {
        seen.refusedInAbout = `${method}: ${reason}`;
        return null;
      })
      // A page still here after following a web link: the rules refused the navigation.
      .handle('notes.stayed', ({ url }) => {
        seen.guards++;
        emit('guard', { kind: 'navigation', url, action: 'refused by the page rules, nobody asked' });
        return null;
      })
      .handle('about.close', () => app.closeWindow('about'))
      // The header is a data-vorl-drag title bar: the page asks, the backend moves.
      .handle('win.startDrag', (params, call) => app.dragWindow({ window: call.window }) && null)
      .handle('win.zoom', (params, call) => app.windowOp('zoom', { window: call.window }) && null)
      .handle('quit', () => {
        setImmediate(quit);
        return null;
      });
  });

  // The guard: web navigations never get here (the page rules refuse them); an external
  // scheme (mailto:) is asked about and never launched, a popup is asked about and denied.
  app.onNavigate((q) => {
    seen.guards++;
    emit('guard', { kind: q.external ? 'external link' : 'navigation', url: q.url, action: 'denied' });
    return 'deny';
  });
  app.onPopup((q) => {
    seen.guards++;
    emit('guard', { kind: 'popup', url: q.url, action: 'denied' });
    return 'deny';
  });

  app.on('menu', ({ id }) => {
    if (id === 'quit') return quit();
    if (id === 'new') return emit('note', { text: '', path: null });
    if (id === 'about') return openAbout();
    if (id === 'ontop') {
      ontop = !ontop;
      app.windowOp(ontop ? 'ontop 1' : 'ontop 0');
      return app.updateMenuItem('ontop', { checked: ontop });
    }
    emit('command', { id, source: 'the menu' });
  });
  app.on('tray', ({ id }) => {
    if (id === 'quit') return quit();
    app.show();
    if (id === 'new') emit('note', { text: '', path: null });
  });
  app.on('trayClick', () => app.show());
  app.on('notifyClick', () => app.show());
  app.on('hotkey', () => {
    seen.hotkeys++;
    app.show();
    emit('hotkey', { combo: HOTKEY, count: seen.hotkeys });
  });
  app.on('winClosed', ({ window }) => window === 'about' && notice('the About window closed'));
  app.on('theme', (dark) => notice(`system theme: ${dark ? 'dark' : 'light'}`));
  let geometry = null;
  app.on('winGeom', ({ window }) => {
    if (window !== 'main') return;
    clearTimeout(geometry);
    geometry = setTimeout(rememberWindow, 500);
  });

  const env = {};
  if (o.browser) env.VORLIX_STANDIN_BROWSER = o.browser;
  // The tour answers its one confirmation itself.
  if (o.tour) env.VORLIX_TEST_AUTODLG = 'ok';
  app.start({
    peer: o.peer,
    launcher: o.launcher,
    page: path.join(pages, 'index.html'),
    title: title(),
    width: saved ? saved.width : 960,
    height: saved ? saved.height : 640,
    version: VERSION,
    env,
    policy: PAGE_RULES,
  });

  // Everything native is set up from plain objects.
  app.setMenu([
    {
      title: 'File',
      items: [
        { id: 'new', label: 'New', accelerator: 'cmd+n' },
        { id: 'open', label: 'Open…', accelerator: 'cmd+o' },
        { id: 'save', label: 'Save', accelerator: 'cmd+s' },
        '-',
        { id: 'quit', label: 'Quit', accelerator: 'cmd+q' },
      ],
    },
    { role: 'edit', items: [{ role: 'standard' }] },
    { title: 'Window', items: [{ id: 'ontop', label: 'Always on top' }, '-', { id: 'about', label: `About ${APP}` }] },
  ]);
  app.setTray({
    title: APP,
    icon: 'emoji:📝',
    tooltip: `${APP}: ${HOTKEY} shows the window`,
    items: [{ id: 'show', label: 'Show' }, { id: 'new', label: 'New note' }, '-', { id: 'quit', label: 'Quit' }],
  });
  app.registerHotkey('show', HOTKEY).then((r) => !r.ok && process.stderr.write(`notes: hotkey ${HOTKEY}: ${r.error}\n`), () => {});
  app.geometryReports(true);
  app.windowOp(saved ? `pos ${Math.round(saved.x)} ${Math.round(saved.y)}` : 'center');

  const ready = await within(30000, Promise.race([readyOnce, app.exited.then(() => null)]).then(() => seen.ready));
  if (!ready) {
    process.stderr.write('notes: the page never called the backend\n');
    await within(15000, app.quit());
    app.kill();
    return NO_CALL;
  }
  if (!o.tour) return app.exited;

  // ---- the tour: a user trying each feature once ----
  const click = (id) => app.eval(`document.getElementById(${JSON.stringify(id)}).click()`);
  const step = async (what, ms = 700) => {
    notice(what);
    await sleep(ms);
  };
  await step('tour: copy the note as text and HTML');
  click('copy');
  await step(`tour: press ${HOTKEY} (a global hotkey)`);
  await app.keystroke(HOTKEY);
  await within(3000, app.next('hotkey'));
  await step('tour: follow a web link and open a popup');
  click('web-link');
  await sleep(1000);
  // Still our page: it says so with a call of its own.
  app.eval(`vorl.api.call('notes.stayed', { url: document.getElementById('web-link').href, at: location.href })`);
  click('popup-link');
  await within(3000, app.next('popupQuestion'));
  await step('tour: edit and save');
  app.eval(`(() => { const n = document.getElementById('note'); n.value += '\\nEdited by the tour at ' + new Date().toLocaleTimeString('en-GB') + '.\\n'; n.dispatchEvent(new Event('input')); })()`);
  await sleep(300);
  // Ctrl+S is the File menu's accelerator: its MENU event makes the page save. Where the
  // keystroke does not reach the page's accelerators, the tour clicks Save instead.
  await app.keystroke('ctrl+s');
  if (!(await within(2000, app.next('menu', (e) => e.id === 'save')))) click('save');
  await within(5000, new Promise((resolve) => {
    const poll = () => (seen.saves > 0 ? resolve(true) : setTimeout(poll, 100));
    poll();
  }));
  await sleep(1000);  // painted
  // X grabs a window's screen area: the main window is taken before the About window
  // opens over it.
  const shot = async (file, caption) => {
    if (!file) return;
    const ok = await screenshot(file, caption);
    process.stderr.write(ok ? `notes: screenshot saved to ${file}\n` : `notes: the screenshot ${file} failed\n`);
  };
  await shot(o.screenshot, title());
  await step('tour: open the About window', 300);
  click('about');
  await within(20000, new Promise((resolve) => {
    const poll = () => (seen.about ? resolve(true) : setTimeout(poll, 100));
    poll();
  }));
  await within(5000, new Promise((resolve) => {
    const poll = () => (seen.refusedInAbout ? resolve(true) : setTimeout(poll, 100));
    poll();
  }));
  await sleep(1000);  // its page painted
  await shot(o.screenshotAbout, ABOUT_TITLE);
  app.closeWindow('about');
  await within(3000, app.next('winClosed'));
  // Quit with an unsaved change: the confirmation answers "Save" by itself in the tour.
  app.eval(`(() => { const n = document.getElementById('note'); n.value += 'One more line.\\n'; n.dispatchEvent(new Event('input')); })()`);
  await sleep(400);
  const code = await quit();
  process.stderr.write(
    `notes: page calls: ${seen.calls}; copies: ${seen.copies}; saves: ${seen.saves}; hotkeys: ${seen.hotkeys}; ` +
      `guarded: ${seen.guards}; about window: ${seen.about ? 'yes' : 'no'}; refused in it: ${seen.refusedInAbout || 'nothing'}; window state: ${o.state}; launcher exit code: ${code}\n`,
  );
  return code;
}

main().then(
  (code) => process.exit(code),
  (err) => {
    process.stderr.write(`notes: ${err.stack || err.message}\n`);
    process.exit(1);
  },
);
