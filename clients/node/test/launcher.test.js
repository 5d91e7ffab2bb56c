'use strict';
// The library against the real launcher under Wine (a Wine session as scripts/run-tests.sh
// starts one): a headless launcher for the request/answer pairs and their id forms, and a
// windowed one whose pages run in Chromium (VORLIX_CHROMIUM_DEVTOOLS) for page calls from
// two windows. Skipped outside such a session unless VORLIX_REQUIRE_CHROMIUM is set.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { App } = require('..');

const root = path.resolve(__dirname, '../../..');
const bin = process.env.VORLIX_TEST_BIN || path.join(root, 'build/win64/bin');
const standin = process.env.VORLIX_TEST_STANDIN || path.join(root, 'build/win64/standin/WebView2Loader.dll');
const browser = process.env.VORLIX_CHROMIUM_DEVTOOLS || '';
const required = !!process.env.VORLIX_REQUIRE_CHROMIUM;
const inWine = !!process.env.WINEPREFIX && fs.existsSync(path.join(bin, 'vorlix-peer.exe'));
const page = path.join(__dirname, 'fixtures/page.html');
// A deadline for a condition; its timer never holds the test process open.
const within = (ms, what, promise) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms).unref())]);

let appDir;
before(() => {
  if (!inWine) return;
  // The launcher finds the stand-in runtime as WebView2Loader.dll beside it.
  appDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-client-'));
  fs.copyFileSync(path.join(bin, 'vorlix-launcher.exe'), path.join(appDir, 'vorlix-launcher.exe'));
  fs.copyFileSync(standin, path.join(appDir, 'WebView2Loader.dll'));
});

function start(options) {
  return new App().start({
    peer: path.join(bin, 'vorlix-peer.exe'),
    launcher: path.join(appDir, 'vorlix-launcher.exe'),
    page,
    stderr: 'ignore',
    ...options,
  });
}

test('a headless launcher answers every request kind with its own id form', { skip: !inWine && !required && 'no Wine session' }, async () => {
  const app = start({ headless: true, token: 'client-test', env: { VORLIX_TEST_AUTODLG: 'ok' } });
  try {
    const hello = await within(20000, 'HELLO', app.next('hello'));
    assert.equal(hello.token, 'client-test');
    await within(10000, 'the theme', app.next('theme'));

    // Commands that echo their id, and the ones answered through the page-call routing
    // (a dialog's "q<n>" comes back as "<n>"): the same promise API for both.
    const got = [];
    app.on('line', (line) => line.startsWith('GOT ') && got.push(line.split(' ')[1]));
    const [windows, permission, ai, unsupported, badCombo, badKeys, confirmed] = await within(
      15000,
      'the answers',
      Promise.all([
        app.windows(),
        app.checkPermission('camera'),
        app.ai('available'),
        app.unsupported('OCR'),
        app.registerHotkey('boss', 'ctrl+alt'),
        app.keystroke('ctrl++'),
        app.confirm('Proceed?'),
      ]),
    );
    assert.deepEqual(windows, []);
    assert.deepEqual(permission, { status: 'granted' });
    assert.deepEqual(ai, { status: 'unsupported' });
    assert.deepEqual(unsupported, { ok: false, error: 'unsupported on windows' });
    assert.deepEqual(badCombo, { ok: false, error: 'needs exactly one known key plus modifiers' });
    assert.deepEqual(badKeys, { ok: false, trusted: true });
    assert.equal(confirmed, true);
    assert.ok(got.some((id) => /^\d+$/.test(id)), `a routed answer carries digits alone: ${got}`);
    assert.ok(got.some((id) => /^r\d+$/.test(id)), `an echoed answer carries the id sent: ${got}`);

    // Builder blocks from plain objects, read back through GET.
    app.setTray({ title: 'client test', items: [{ id: 'show', label: 'Show "it"' }, '-', { id: 'quit', label: 'Quit', checked: true }] });
    assert.deepEqual(await within(10000, 'the tray item', app.menuItem('quit')), { exists: true, label: 'Quit', checked: true, enabled: true });
    app.updateMenuItem('quit', { label: 'Leave', enabled: false });
    assert.deepEqual(await within(10000, 'the updated item', app.menuItem('quit')), { exists: true, label: 'Leave', checked: true, enabled: false });
    assert.equal((await app.menuItem('show')).label, 'Show "it"');
    app.removeTray();
    assert.deepEqual(await within(10000, 'the removed item', app.menuItem('quit')), { exists: false });

    // Escaped fields arrive whole: a secret with a tab, a line break and backslashes.
    const secret = 'tab\there\nline two \\ end';
    assert.deepEqual(await within(10000, 'the secret write', app.setSecret('vorlix-client-test', 'me', secret)), { ok: true });
    assert.deepEqual(await within(10000, 'the secret read', app.getSecret('vorlix-client-test', 'me')), { ok: true, value: secret });
    assert.deepEqual(await app.deleteSecret('vorlix-client-test', 'me'), { ok: true });

    assert.equal(await within(15000, 'the exit', app.quit()), 0);
  } finally {
    app.kill();
  }
});

test('page calls from the main window and a secondary window reach their handlers and settle', { skip: (!inWine || !browser) && !required && 'no Wine session with Chromium' }, async () => {
  const app = start({ title: 'client test', env: { VORLIX_STANDIN_BROWSER: browser, VORLIX_POPUPS: 'window' } });
  const hellos = new Map();
  const answered = new Map();
  const calls = [];
  const seen = (map, window) => new Promise((resolve) => {
    const poll = () => (map.has(window) ? resolve(map.get(window)) : setTimeout(poll, 50));
    poll();
  });
  app
    .handle('client.hello', () => null)
    .handle('test.hello', (params, call) => {
      calls.push(call);
      hellos.set(params.window, call);
      if (params.window === 'about') throw new Error('about refuses');
      return { to: params.window, origin: call.origin };
    })
    .handle('test.answered', (params) => {
      answered.set(params.window, params);
      return null;
    })
    .handle('test.echoed', (params) => {
      answered.set(`echo:${params.n}`, params);
      return null;
    });
  try {
    const main = await within(30000, 'the main page call', seen(hellos, 'main'));
    assert.equal(main.window, 'main');
    assert.equal(main.origin, 'file://');
    assert.deepEqual((await within(10000, 'the main answer', seen(answered, 'main'))).answer, { to: 'main', origin: 'file://' });

    app.openWindow({ id: 'about', page, title: 'About', width: 420, height: 300 });
    const about = await within(30000, 'the secondary page call', seen(hellos, 'about'));
    // "<window>:<digits>", whatever the digits: the library never assumes they start at 1.
    assert.match(about.id, /^about:\d+$/);
    assert.equal(about.window, 'about');
    assert.deepEqual((await within(10000, 'the secondary answer', seen(answered, 'about'))).rejected, { error: 'about refuses' });

    // A page event with text that needs every escape, into the secondary window.
    const text = 'a\tb\nc\\d "e" </script>';
    app.emitToPage('echo', { n: 1, text }, { window: 'about' });
    assert.equal((await within(10000, 'the echo', seen(answered, 'echo:1'))).text, text);

    // The guards: a denied navigation leaves the page in place; a popup window the policy
    // denies is closed instead of shown.
    const sent = [];
    app.on('sent', (line) => sent.push(line));
    app.onNavigate((q) => (q.url.startsWith('https://denied.invalid/') ? 'deny' : undefined));
    app.onPopup((q) => (q.url.startsWith('https://popup.invalid/') ? 'deny' : undefined));
    const asked = app.next('navigationQuestion');
    app.emitToPage('go', { url: 'https://denied.invalid/page' });
    const q = await within(10000, 'NAVQ', asked);
    assert.equal(q.window, 'main');
    app.emitToPage('echo', { n: 2 });
    await within(10000, 'the page after the denied navigation', seen(answered, 'echo:2'));
    assert.ok(sent.includes(`NAVR ${q.question} deny`), sent.join('\n'));
    const outcome = app.next('popup');
    const popupClosed = app.next('winClosed', (e) => e.window.startsWith('popup'));
    app.emitToPage('popup', { url: 'https://popup.invalid/x' });
    const popup = await within(10000, 'POPUP', outcome);
    assert.equal(popup.action, 'deny');
    assert.match(popup.window, /^popup\d+$/);
    assert.equal((await within(10000, 'the popup window closing', popupClosed)).window, popup.window);

    const closed = app.next('winClosed', (e) => e.window === 'about');
    app.closeWindow('about');
    assert.equal((await within(10000, 'WINCLOSED', closed)).window, 'about');
    assert.deepEqual(await app.windows(), ['main']);
    assert.equal(await within(15000, 'the exit', app.quit()), 0);
  } finally {
    app.kill();
  }
});

test('declared page rules refuse calls in their page before they reach the backend, and a window list narrows the process list', { skip: (!inWine || !browser) && !required && 'no Wine session with Chromium' }, async () => {
  const app = start({
    title: 'client policy test',
    env: { VORLIX_STANDIN_BROWSER: browser },
    policy: [{ origin: 'file://', calls: ['client.', 'test.hello', 'test.answered', 'test.tried'] }],
  });
  const answered = new Map();
  const reached = [];
  const seen = (key) => new Promise((resolve) => {
    const poll = () => (answered.has(key) ? resolve(answered.get(key)) : setTimeout(poll, 50));
    poll();
  });
  app
    .handle('client.hello', () => null)
    .handle('test.hello', (params) => {
      reached.push(params.window);
      return { to: params.window };
    })
    .handle('test.answered', (params) => {
      answered.set(params.window, params);
      return null;
    })
    .handle('test.tried', (params) => {
      answered.set(`last:${params.window}`, params);
      return null;
    })
    .handle('test.secret', () => 'told');
  const tried = async (window, what) => {
    answered.delete(`last:${window}`);
    app.emitToPage('try', { method: 'test.secret' }, { window });
    return within(10000, what, seen(`last:${window}`));
  };
  const refusal = 'vorlix: calls from this page are not allowed';
  try {
    // The rules of the start option: the main page's hello goes through, a method they do
    // not name is rejected in the page.
    assert.deepEqual((await within(30000, 'the main answer', seen('main'))).answer, { to: 'main' });
    assert.equal((await tried('main', 'the refused main-window call')).rejected, refusal);

    // The window's own list, sent before it opens, leaves it no hello: rejected in its page
    // with the fixed text, never a CALL, although the process's rules allow it.
    app.setPolicy([{ origin: 'file://', calls: ['client.', 'test.answered', 'test.tried'] }], { window: 'about' });
    app.openWindow({ id: 'about', page, title: 'About', width: 420, height: 300 });
    assert.equal((await within(30000, 'the refused call', seen('about'))).rejected, refusal);
    assert.deepEqual(reached, ['main']);

    // Taking the process's rules away lets the main page's call through; the window's own
    // list still holds.
    app.clearPolicy();
    assert.equal((await tried('main', 'the main-window call without rules')).answer, 'told');
    assert.equal((await tried('about', 'the window call under its own list')).rejected, refusal);

    assert.equal(await within(15000, 'the exit', app.quit()), 0);
  } finally {
    app.kill();
  }
});
