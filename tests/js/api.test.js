'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./lib/harness');

let browser;
let page;
before(async () => {
  browser = await h.launch();
  page = await h.openPage(browser);
});
after(async () => {
  await browser.close();
});

// Runs expr in the page and returns every call it made, as parsed {method, params} payloads.
async function callsOf(expr) {
  return page.evaluate((code) => {
    const start = window.__test.calls.length;
    const result = (0, eval)(code);
    if (result && typeof result.catch === 'function') result.catch(() => {});
    return window.__test.calls.slice(start).map((c) => JSON.parse(c.raw));
  }, expr);
}

// [page code, payloads it must send]; a payload without params has no "params" key at all.
const PAYLOADS = [
  ['vorl.log("hi")', [{ method: 'log', params: { msg: 'hi' } }]],
  ['vorl.quit()', [{ method: 'quit' }]],
  ['vorl.notify("T", "B", {silent: true})', [{ method: 'notify', params: { title: 'T', body: 'B', silent: true } }]],
  ['vorl.api.call("custom.thing", [1, 2])', [{ method: 'custom.thing', params: [1, 2] }]],
  ['vorl.system.idleTime()', [{ method: 'system.idleTime' }]],
  ['vorl.system.requirements(["ffmpeg"], {refresh: 1})', [{ method: 'system.requirements', params: { ids: ['ffmpeg'], refresh: true } }]],
  ['vorl.system.requirements()', [{ method: 'system.requirements', params: { ids: null, refresh: false } }]],
  ['vorl.win.open("prefs", {width: 300, frameless: true})', [{ method: 'win.open', params: { id: 'prefs', width: 300, frameless: true } }]],
  ['vorl.win.close()', [{ method: 'win.close', params: {} }]],
  ['vorl.win.close("prefs")', [{ method: 'win.close', params: { id: 'prefs' } }]],
  ['vorl.win.setSize(800, 600, {units: "px"})', [{ method: 'win.setSize', params: { width: 800, height: 600, units: 'px' } }]],
  ['vorl.win.setSize(800, 600)', [{ method: 'win.setSize', params: { width: 800, height: 600 } }]],
  ['vorl.win.hide()', [{ method: 'win.hide', params: {} }]],
  ['vorl.win.setAlwaysOnTop(true)', [{ method: 'win.setAlwaysOnTop', params: { enabled: true } }]],
  ['vorl.win.setPosition(10, 20, {screen: {id: 2, name: "x"}, units: "px"})', [{ method: 'win.setPosition', params: { x: 10, y: 20, screen: 2, units: 'px' } }]],
  ['vorl.win.setFullscreen(true, {screen: 1})', [{ method: 'win.setFullscreen', params: { enabled: true, screen: 1 } }]],
  ['vorl.win.startDrag()', [{ method: 'win.startDrag' }]],
  ['vorl.win.startDrag({files: ["C:\\\\a.txt"]})', [{ method: 'win.dragOut', params: { files: ['C:\\a.txt'] } }]],
  ['vorl.win.startResize("se")', [{ method: 'win.startResize', params: { edge: 'se' } }]],
  ['vorl.win.find("x")', [{ method: 'win.find', params: { term: 'x', forward: true, matchCase: false } }]],
  ['vorl.win.find("x", {forward: false, matchCase: 1})', [{ method: 'win.find', params: { term: 'x', forward: false, matchCase: true } }]],
  ['vorl.win.printToPDF("out.pdf")', [{ method: 'win.printToPDF', params: { path: 'out.pdf' } }]],
  ['vorl.win.menu.update("m1", {label: "L", id: "ignored?"})', [{ method: 'win.menu.update', params: { id: 'ignored?', label: 'L' } }]],
  ['vorl.win.share()', [{ method: 'win.share', params: {} }]],
  ['vorl.menu.setContext([{id: "a"}])', [{ method: 'menu.setContext', params: { items: [{ id: 'a' }] } }]],
  ['vorl.menu.get("file")', [{ method: 'menu.get', params: { id: 'file' } }]],
  ['vorl.store.set("k", {v: 1})', [{ method: 'store.set', params: { key: 'k', value: { v: 1 } } }]],
  ['vorl.store.delete("k")', [{ method: 'store.delete', params: { key: 'k' } }]],
  ['vorl.hotkey.register("h", "Ctrl+K")', [{ method: 'hotkey.register', params: { id: 'h', combo: 'Ctrl+K' } }]],
  ['vorl.audio.filters()', [{ method: 'audio.filters', params: { filters: [] } }]],
  ['vorl.audio.filter(1, {gain: 3})', [{ method: 'audio.filterSet', params: { index: 1, filter: { gain: 3 } } }]],
  ['vorl.audio.clear()', [{ method: 'audio.balance', params: { value: 0 } }, { method: 'audio.filters', params: { filters: [] } }]],
  ['vorl.audio.sampler.load("kick", "C:\\\\kick.wav")', [{ method: 'sampler.load', params: { name: 'kick', path: 'C:\\kick.wav' } }]],
  ['vorl.audio.sampler.load("k", new Uint8Array([1, 2, 3]).subarray(1))', [{ method: 'sampler.load', params: { name: 'k', bytesB64: 'AgM=' } }]],
  ['vorl.audio.sampler.play("kick", {vol: 0.5})', [{ method: 'sampler.play', params: { name: 'kick', vol: 0.5 } }]],
  ['vorl.audio.sampler.master(0.3)', [{ method: 'sampler.master', params: { value: 0.3 } }]],
  ['vorl.audioTap.stop()', [{ method: 'audioTap.stop' }]],
  ['vorl.clipboard.watch(250)', [{ method: 'clip.watch', params: { intervalMs: 250 } }]],
  ['vorl.clipboard.write({text: "a"})', [{ method: 'clip.write', params: { text: 'a' } }]],
  ['vorl.macos.moveWindow(42, {x: 1, y: 2})', [{ method: 'macos.moveWindow', params: { pid: 42, x: 1, y: 2 } }]],
  ['vorl.macos.ai.generate("p", "i")', [{ method: 'macos.ai.generate', params: { prompt: 'p', instructions: 'i' } }]],
  ['vorl.macos.recorder.start()', [{ method: 'macos.recorder.start' }]],
  ['vorl.dialog.openFile(["txt"])', [{ method: 'dialog.openFile', params: { types: ['txt'] } }]],
  ['vorl.dialog.saveFile(["png"], "a.png")', [{ method: 'dialog.saveFile', params: { types: ['png'], name: 'a.png' } }]],
  ['vorl.dialog.pickFolder()', [{ method: 'dialog.pickFolder' }]],
  ['vorl.dialog.alert("m", "more")', [{ method: 'dialog.alert', params: { message: 'm', detail: 'more' } }]],
  ['vorl.dialog.confirm("m", null)', [{ method: 'dialog.confirm', params: { message: 'm' } }]],
  ['vorl.dialog.prompt("m", {value: "v"})', [{ method: 'dialog.prompt', params: { message: 'm', value: 'v' } }]],
  ['vorl.theme.get()', [{ method: 'theme.get' }]],
  ['vorl.app.update.check()', [{ method: 'update.check' }]],
  ['vorl.app.permissions.request("camera")', [{ method: 'perm.request', params: { name: 'camera' } }]],
  ['vorl.app.mousePosition()', [{ method: 'app.mouse' }]],
  ['vorl.app.screenFor({x: 0, y: 0, width: 5, height: 5})', [{ method: 'app.screenFor', params: { rect: { x: 0, y: 0, width: 5, height: 5 } } }]],
  ['vorl.app.shell.reveal("C:\\\\x")', [{ method: 'shell.reveal', params: { path: 'C:\\x' } }]],
  ['vorl.app.launchAtLogin.set(true)', [{ method: 'login.set', params: { enabled: true } }]],
  ['vorl.app.attention()', [{ method: 'app.attention', params: {} }]],
  ['vorl.app.power.prevent("render", {display: true})', [{ method: 'power.prevent', params: { reason: 'render', display: true } }]],
  ['vorl.app.frontmostApp()', [{ method: 'app.frontmost' }]],
  ['vorl.app.beep()', [{ method: 'sound.play', params: {} }]],
  ['vorl.app.playSound("ding")', [{ method: 'sound.play', params: { target: 'ding' } }]],
  ['vorl.app.thumbnail("a.png", 64)', [{ method: 'app.thumbnail', params: { path: 'a.png', size: 64 } }]],
  ['vorl.app.secrets.set("k", "v")', [{ method: 'secrets.set', params: { key: 'k', value: 'v' } }]],
  ['vorl.app.nowPlaying.set()', [{ method: 'nowplaying.set', params: {} }]],
  ['vorl.app.say("hi", {rate: 2})', [{ method: 'app.say', params: { text: 'hi', rate: 2 } }]],
  ['vorl.tray.set({icon: "x", menu: []})', [{ method: 'tray.set', params: { icon: 'x', menu: [] } }]],
  ['vorl.tray.position()', [{ method: 'tray.position' }]],
  ['vorl.system.info()', [{ method: 'system.info' }]],
  ['vorl.system.architecture()', [{ method: 'system.info' }]],
  ['vorl.system.capabilities()', [{ method: 'system.capabilities' }]],
  ['vorl.system.locale()', [{ method: 'system.locale' }]],
  ['vorl.system.battery()', [{ method: 'system.battery' }]],
  ['vorl.system.wifi()', [{ method: 'system.wifi' }]],
  ['vorl.system.missing(["video"])', [{ method: 'system.requirements', params: { ids: ['video'], refresh: false } }]],
  ['vorl.win.windows()', [{ method: 'win.windows' }]],
  ['vorl.win.setTitle("T")', [{ method: 'win.setTitle', params: { title: 'T' } }]],
  ['vorl.win.show()', [{ method: 'win.show', params: {} }]],
  ['vorl.win.show({focus: false})', [{ method: 'win.show', params: { focus: false } }]],
  ['vorl.win.center()', [{ method: 'win.center' }]],
  ['vorl.win.minimize()', [{ method: 'win.minimize' }]],
  ['vorl.win.fullscreen()', [{ method: 'win.fullscreen' }]],
  ['vorl.win.setResizable(false)', [{ method: 'win.setResizable', params: { enabled: false } }]],
  ['vorl.win.setClickThrough(true)', [{ method: 'win.setClickThrough', params: { enabled: true } }]],
  ['vorl.win.setAllSpaces(true)', [{ method: 'win.setAllSpaces', params: { enabled: true } }]],
  ['vorl.win.setHideOnClose(true)', [{ method: 'win.setHideOnClose', params: { enabled: true } }]],
  ['vorl.win.setMinSize(300, 200)', [{ method: 'win.setMinSize', params: { width: 300, height: 200 } }]],
  ['vorl.win.setZoom(1.5)', [{ method: 'win.setZoom', params: { factor: 1.5 } }]],
  ['vorl.win.setLevel("floating")', [{ method: 'win.setLevel', params: { level: 'floating' } }]],
  ['vorl.win.ensureOnScreen()', [{ method: 'win.ensureOnScreen' }]],
  ['vorl.win.restore()', [{ method: 'win.restore' }]],
  ['vorl.win.getState()', [{ method: 'win.getState' }]],
  ['vorl.win.setChrome({frame: false})', [{ method: 'win.setChrome', params: { frame: false } }]],
  ['vorl.win.dragOut({files: ["a"]})', [{ method: 'win.dragOut', params: { files: ['a'] } }]],
  ['vorl.win.zoom()', [{ method: 'win.zoom' }]],
  ['vorl.win.print()', [{ method: 'win.print' }]],
  ['vorl.win.stopFind()', [{ method: 'win.stopFind' }]],
  ['vorl.win.menu.set([{label: "F"}])', [{ method: 'win.menu.set', params: { menus: [{ label: 'F' }] } }]],
  ['vorl.win.menu.reset()', [{ method: 'win.menu.reset' }]],
  ['vorl.win.menu.get("m")', [{ method: 'win.menu.get', params: { id: 'm' } }]],
  ['vorl.menu.set([{label: "F"}])', [{ method: 'menu.set', params: { menus: [{ label: 'F' }] } }]],
  ['vorl.menu.update("m", {label: "L"})', [{ method: 'menu.update', params: { id: 'm', label: 'L' } }]],
  ['vorl.store.get("k")', [{ method: 'store.get', params: { key: 'k' } }]],
  ['vorl.store.all()', [{ method: 'store.all' }]],
  ['vorl.hotkey.unregister("h")', [{ method: 'hotkey.unregister', params: { id: 'h' } }]],
  ['vorl.audio.balance(0.5)', [{ method: 'audio.balance', params: { value: 0.5 } }]],
  ['vorl.audio.sampler.stopAll()', [{ method: 'sampler.stopAll' }]],
  ['vorl.audio.sampler.unload("kick")', [{ method: 'sampler.unload', params: { name: 'kick' } }]],
  ['vorl.audioTap.start({fps: 30})', [{ method: 'audioTap.start', params: { fps: 30 } }]],
  ['vorl.clipboard.read()', [{ method: 'clip.read' }]],
  ['vorl.clipboard.changeCount()', [{ method: 'clip.changeCount' }]],
  ['vorl.clipboard.unwatch()', [{ method: 'clip.unwatch' }]],
  ['vorl.macos.applescript("s")', [{ method: 'macos.applescript', params: { source: 's' } }]],
  ['vorl.macos.quickLook(["a"])', [{ method: 'macos.quickLook', params: { paths: ['a'] } }]],
  ['vorl.macos.ocr("p")', [{ method: 'macos.ocr', params: { path: 'p' } }]],
  ['vorl.macos.recorder.stop()', [{ method: 'macos.recorder.stop' }]],
  ['vorl.macos.ai.availability()', [{ method: 'macos.ai.availability' }]],
  ['vorl.macos.selectedText()', [{ method: 'macos.selectedText' }]],
  ['vorl.macos.otherWindows()', [{ method: 'macos.otherWindows' }]],
  ['vorl.dialog.openFiles(["txt"])', [{ method: 'dialog.openFiles', params: { types: ['txt'] } }]],
  ['vorl.app.info()', [{ method: 'app.info' }]],
  ['vorl.app.update.install()', [{ method: 'update.install' }]],
  ['vorl.app.keystroke("Ctrl+V")', [{ method: 'app.keystroke', params: { combo: 'Ctrl+V' } }]],
  ['vorl.app.paste()', [{ method: 'app.paste' }]],
  ['vorl.app.permissions.check("camera")', [{ method: 'perm.check', params: { name: 'camera' } }]],
  ['vorl.app.mouseTracking.start({hz: 60})', [{ method: 'app.mouseTracking.start', params: { hz: 60 } }]],
  ['vorl.app.mouseTracking.stop()', [{ method: 'app.mouseTracking.stop' }]],
  ['vorl.app.screens()', [{ method: 'app.screens' }]],
  ['vorl.app.screenAt(1, 2)', [{ method: 'app.screenAt', params: { x: 1, y: 2 } }]],
  ['vorl.app.foregroundScreen()', [{ method: 'app.foregroundScreen' }]],
  ['vorl.app.matchScreen({id: 1})', [{ method: 'app.matchScreen', params: { saved: { id: 1 } } }]],
  ['vorl.app.paths()', [{ method: 'app.paths' }]],
  ['vorl.app.setAsDefaultHandler(".txt")', [{ method: 'app.setAsDefaultHandler', params: { ext: '.txt' } }]],
  ['vorl.app.shell.open("https://a.test/")', [{ method: 'shell.open', params: { target: 'https://a.test/' } }]],
  ['vorl.app.shell.trash("C:\\\\x")', [{ method: 'shell.trash', params: { path: 'C:\\x' } }]],
  ['vorl.app.launchAtLogin.get()', [{ method: 'login.get' }]],
  ['vorl.app.badge("3")', [{ method: 'app.badge', params: { text: '3' } }]],
  ['vorl.app.icon("a.png")', [{ method: 'app.icon', params: { path: 'a.png' } }]],
  ['vorl.app.progress(0.5)', [{ method: 'app.progress', params: { value: 0.5 } }]],
  ['vorl.app.presence("hidden")', [{ method: 'app.presence', params: { mode: 'hidden' } }]],
  ['vorl.app.power.allow()', [{ method: 'power.allow' }]],
  ['vorl.app.spotlight("q")', [{ method: 'app.spotlight', params: { query: 'q' } }]],
  ['vorl.app.captureScreen(2)', [{ method: 'app.captureScreen', params: { screenId: 2 } }]],
  ['vorl.app.pickColor()', [{ method: 'app.pickColor' }]],
  ['vorl.app.secrets.get("k")', [{ method: 'secrets.get', params: { key: 'k' } }]],
  ['vorl.app.secrets.delete("k")', [{ method: 'secrets.delete', params: { key: 'k' } }]],
  ['vorl.app.authenticate("why")', [{ method: 'app.authenticate', params: { reason: 'why' } }]],
  ['vorl.app.nowPlaying.clear()', [{ method: 'nowplaying.clear' }]],
  ['vorl.app.stopSpeaking()', [{ method: 'app.stopSpeaking' }]],
  ['vorl.app.voices()', [{ method: 'app.voices' }]],
  ['vorl.tray.remove()', [{ method: 'tray.remove' }]],
];

// [page function, the event it listens for]
const EVENTS = [
  ['api.on', 'custom-event'],
  ['win.onState', 'window-state'],
  ['win.onDrop', 'drop'],
  ['menu.on', 'menu'],
  ['menu.onContext', 'contextmenu'],
  ['hotkey.on', 'hotkey'],
  ['audioTap.on', 'audio-tap'],
  ['clipboard.onChange', 'clipboard-change'],
  ['theme.on', 'theme'],
  ['app.onOpenUrl', 'open-url'],
  ['app.onOpenFiles', 'open-files'],
  ['app.onNotificationClick', 'notification-click'],
  ['app.onNotificationAction', 'notification-action'],
  ['app.onScreensChanged', 'screens-changed'],
  ['app.onMediaKey', 'media-key'],
  ['tray.on', 'tray'],
  ['tray.onClick', 'trayclick'],
];

// Page functions that send nothing of their own, or whose calls have tests of their own below
// and in fetch.test.js and audio.test.js.
const LOCAL = ['api.off', 'fetch', 'proxyURL', 'fileURL', 'system.os', 'system.isMacOS', 'system.isWindows',
  'system.isLinux', 'system.promptMissing', 'audio.pageChain', 'win.id'];

test('every namespace sends the method name and params shape it should', async () => {
  for (const [code, expected] of PAYLOADS) {
    assert.deepEqual(await callsOf(code), expected, code);
  }
});

test('every on-style function listens for its event and unsubscribes', async () => {
  for (const [path, event] of EVENTS) {
    const got = await page.evaluate(
      ([p, e]) => {
        const parts = p.split('.');
        let owner = window.vorl;
        for (const part of parts.slice(0, -1)) owner = owner[part];
        const seen = [];
        const subscribe = owner[parts[parts.length - 1]];
        const stop = p === 'api.on' ? subscribe(e, (d) => seen.push(d)) : subscribe((d) => seen.push(d));
        window.__emit({ event: e, data: { n: 1 } });
        stop();
        window.__emit({ event: e, data: { n: 2 } });
        return seen;
      },
      [path, event]
    );
    assert.deepEqual(got, [{ n: 1 }], path);
  }
});

// A method renamed, added or dropped in the shim shows here: every function of window.vorl
// has a row above.
test('the tables above name every function of window.vorl', async () => {
  const names = await page.evaluate(() => {
    const out = [];
    const walk = (o, prefix, seen) => {
      for (const key of Object.keys(o)) {
        const d = Object.getOwnPropertyDescriptor(o, key);
        if (d.get) {
          out.push(prefix + key);
          continue;
        }
        const v = o[key];
        if (typeof v === 'function') out.push(prefix + key);
        if (v && (typeof v === 'object' || typeof v === 'function') && !seen.has(v)) {
          seen.add(v);
          walk(v, prefix + key + '.', seen);
        }
      }
    };
    walk(window.vorl, '', new Set());
    return out;
  });
  const called = new Set();
  for (const [code] of PAYLOADS) {
    const m = /^vorl\.([\w.]+)\(/.exec(code);
    if (m) called.add(m[1]);
  }
  const known = new Set([...called, ...EVENTS.map((e) => e[0]), ...LOCAL]);
  assert.deepEqual(names.filter((n) => !known.has(n)), [], 'functions without a row');
  assert.deepEqual([...known].filter((n) => !names.includes(n)), [], 'rows naming no function');
  assert.equal(await page.evaluate(() => window.vorl.win.id), 'main');
});

test('proxyURL and sampler.load refusing other sources', async () => {
  const out = await page.evaluate(() => {
    let err;
    try {
      window.vorl.audio.sampler.load('x', 42);
    } catch (e) {
      err = e.message;
    }
    return { proxy: window.vorl.proxyURL('https://a.b/c?d=1&e'), err };
  });
  assert.equal(out.proxy, 'vorl-media://proxy/?u=https%3A%2F%2Fa.b%2Fc%3Fd%3D1%26e');
  assert.equal(out.err, 'sampler.load: pass a path or an ArrayBuffer');
});

test('sampler.play answers a voice handle bound to the reply id', async () => {
  await page.evaluate(() => (window.__test.answers['sampler.play'] = { id: 7 }));
  const calls = await page.evaluate(async () => {
    const voice = await window.vorl.audio.sampler.play('kick');
    const start = window.__test.calls.length;
    voice.set({ vol: 0.2 });
    voice.stop();
    return { id: voice.id, sent: window.__test.calls.slice(start).map((c) => JSON.parse(c.raw)) };
  });
  assert.deepEqual(calls, {
    id: 7,
    sent: [
      { method: 'sampler.set', params: { id: 7, vol: 0.2 } },
      { method: 'sampler.stop', params: { id: 7 } },
    ],
  });
});

test('fileURL', async () => {
  const cases = [
    ['C:\\Users\\Ann Lee\\a.png', 'file:///C:/Users/Ann%20Lee/a.png'],
    ['C:/x/y.txt', 'file:///C:/x/y.txt'],
    ['d:\\', 'file:///d:/'],
    ['\\\\server\\share\\dir\\f.txt', 'file://server/share/dir/f.txt'],
    ['//host/share/x y', 'file://host/share/x%20y'],
    ['/home/u/a#b?.txt', 'file:///home/u/a%23b%3F.txt'],
    ['rel\\x', 'file:///rel%5Cx'],
    ['C:\\odd%3Aname\\\u00e9.txt', 'file:///C:/odd%253Aname/%C3%A9.txt'],
    ['D:\\a:b', 'file:///D:/a:b'],
  ];
  const got = await page.evaluate((paths) => paths.map((p) => window.vorl.fileURL(p)), cases.map((c) => c[0]));
  assert.deepEqual(got, cases.map((c) => c[1]));
});

test('__emit: every handler runs even when one throws, and unsubscribing works', async () => {
  const out = await page.evaluate(async () => {
    const seen = [];
    const errors = [];
    const onError = (e) => {
      errors.push(e.error && e.error.message);
      e.preventDefault();
    };
    window.addEventListener('error', onError);
    const stop1 = window.vorl.menu.on(() => {
      throw new Error('boom');
    });
    const selfRemoving = window.vorl.menu.on((d) => {
      seen.push('once:' + d.id);
      selfRemoving();
    });
    window.vorl.menu.on((d) => seen.push('after:' + d.id));
    window.__emit({ event: 'menu', data: { id: 'save' } });
    window.__emit({ event: 'menu', data: { id: 'open' } });
    window.__emit({ event: 'nobody-listens', data: 1 });
    window.__emit(null);
    stop1();
    // off() removes the first identical handler only.
    const fn = (d) => seen.push('twice:' + d);
    window.vorl.api.on('x', fn);
    window.vorl.api.on('x', fn);
    window.vorl.api.off('x', fn);
    window.__emit({ event: 'x', data: 1 });
    await new Promise((r) => setTimeout(r, 10));
    window.removeEventListener('error', onError);
    return { seen, errors };
  });
  assert.deepEqual(out.seen, ['once:save', 'after:save', 'after:open', 'twice:1']);
  assert.deepEqual(out.errors, ['boom', 'boom']);
});

test('__emit without reportError rethrows from a timer', async () => {
  const p2 = await h.openPage(browser, { before: ['window.reportError = undefined;'] });
  await p2.evaluate(() => {
    window.vorl.theme.on(() => {
      throw new Error('late boom');
    });
    window.vorl.theme.on((d) => (window.__themeSeen = d.dark));
    window.__emit({ event: 'theme', data: { dark: true } });
  });
  await p2.waitForFunction(() => window.__test.errors.length > 0);
  assert.equal(await p2.evaluate(() => window.__themeSeen), true);
  assert.deepEqual(await p2.evaluate(() => window.__test.errors), ['late boom']);
  await p2.close();
});

test('dialog options: null, a detail string or an object; anything else a TypeError', async () => {
  const cases = [
    ['alert', 5, 'vorl.dialog.alert(message, opts): opts must be an object or a detail string, got number'],
    ['confirm', [1], 'vorl.dialog.confirm(message, opts): opts must be an object or a detail string, got an array'],
    ['confirm', () => 1, 'vorl.dialog.confirm(message, opts): opts must be an object or a detail string, got function'],
    ['prompt', 'x', 'vorl.dialog.prompt(message, opts): opts must be an object, got string'],
    ['prompt', true, 'vorl.dialog.prompt(message, opts): opts must be an object, got boolean'],
  ];
  for (const [name, opts, message] of cases) {
    const out = await page.evaluate(
      ([n, o, isFn]) => {
        const before = window.__test.calls.length;
        try {
          window.vorl.dialog[n]('m', isFn ? () => 1 : o);
          return { thrown: false };
        } catch (err) {
          return { thrown: true, type: err.constructor.name, message: err.message, sent: window.__test.calls.length - before };
        }
      },
      [name, typeof opts === 'function' ? null : opts, typeof opts === 'function']
    );
    assert.deepEqual(out, { thrown: true, type: 'TypeError', message, sent: 0 }, name);
  }
  assert.deepEqual(await callsOf('vorl.dialog.prompt("m")'), [{ method: 'dialog.prompt', params: { message: 'm' } }]);
});

test('clipboard.onChange starts one watch per page until unwatch', async () => {
  const p2 = await h.openPage(browser);
  const methods = await p2.evaluate(() => {
    const c = window.vorl.clipboard;
    const seen = [];
    const stop = c.onChange((d) => seen.push(d));
    c.onChange(() => {});
    c.unwatch();
    c.onChange(() => {});
    window.__emit({ event: 'clipboard-change', data: { changeCount: 3 } });
    stop();
    window.__emit({ event: 'clipboard-change', data: { changeCount: 4 } });
    return { sent: window.__test.calls.map((x) => JSON.parse(x.raw)).filter((x) => x.method.startsWith('clip.')), seen };
  });
  assert.deepEqual(methods.sent, [
    { method: 'clip.watch', params: {} },
    { method: 'clip.unwatch' },
    { method: 'clip.watch', params: {} },
  ]);
  assert.deepEqual(methods.seen, [{ changeCount: 3 }]);
  await p2.close();
});

test('audioTap.start and mouseTracking.start reject unless the reply says ok', async () => {
  const cases = [
    ['audioTap', { ok: false, code: 'denied', message: 'no permission' }, { code: 'denied', message: 'no permission' }],
    ['audioTap', { ok: false }, { code: 'failed', message: 'audioTap: failed' }],
    ['audioTap', null, { code: 'failed', message: 'audioTap: failed' }],
    ['mouseTracking', { ok: false, code: 'busy' }, { code: 'busy', message: 'mouseTracking: busy' }],
    ['mouseTracking', { ok: true, rate: 60 }, { resolved: { ok: true, rate: 60 } }],
  ];
  for (const [which, reply, expected] of cases) {
    const got = await page.evaluate(
      async ([w, r]) => {
        const method = w === 'audioTap' ? 'audioTap.start' : 'app.mouseTracking.start';
        window.__test.answers[method] = r;
        const start = w === 'audioTap' ? window.vorl.audioTap.start : window.vorl.app.mouseTracking.start;
        try {
          return { resolved: await start({ fps: 30 }) };
        } catch (err) {
          return { isError: err instanceof Error, code: err.code, message: err.message };
        }
      },
      [which, reply]
    );
    const want = expected.resolved ? expected : { isError: true, ...expected };
    assert.deepEqual(got, want, which + ' ' + JSON.stringify(reply));
  }
});

test('system.os from the user agent', async () => {
  const cases = [
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120', 'windows'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'linux'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'macos'],
  ];
  for (const [ua, os] of cases) {
    const got = await page.evaluate((u) => {
      Object.defineProperty(navigator, 'userAgent', { value: u, configurable: true });
      const s = window.vorl.system;
      return [s.os(), s.isWindows(), s.isLinux(), s.isMacOS()];
    }, ua);
    assert.deepEqual(got, [os, os === 'windows', os === 'linux', os === 'macos'], ua);
  }
  await page.evaluate(() => (window.__test.answers['system.info'] = { arch: 'x64', os: 'windows' }));
  assert.equal(await page.evaluate(() => window.vorl.system.architecture()), 'x64');
});

const REQUIREMENTS = [
  { id: 'video', feature: 'Video export', ok: false, packages: ['ffmpeg'], command: 'sudo apt install ffmpeg' },
  { id: 'gpu', feature: 'GPU', ok: true },
  { id: 'pdf', feature: 'PDF', ok: false, packages: ['ghostscript', 'ffmpeg'], command: 'sudo apt install ghostscript ffmpeg' },
];

async function promptMissing(answers, ids, opts) {
  const p2 = await h.openPage(browser, { answers });
  const result = await p2.evaluate(([i, o]) => window.vorl.system.promptMissing(i, o), [ids, opts]);
  const sent = (await h.calls(p2)).filter((c) => c.method !== 'client.hello').map((c) => JSON.parse(c.raw));
  await p2.close();
  return { result, sent };
}

test('promptMissing merges the install commands and copies on confirmation', async () => {
  const { result, sent } = await promptMissing({ 'system.requirements': REQUIREMENTS, 'dialog.confirm': true, 'clip.write': null });
  assert.deepEqual(result, { missing: [REQUIREMENTS[0], REQUIREMENTS[2]], copied: true });
  assert.deepEqual(sent.slice(1), [
    {
      method: 'dialog.confirm',
      params: {
        message: 'Video export, PDF',
        title: 'Some features need system packages',
        detail: 'sudo apt install ffmpeg ghostscript',
        ok: 'Copy install command',
        cancel: 'Not now',
      },
    },
    { method: 'clip.write', params: { text: 'sudo apt install ffmpeg ghostscript' } },
  ]);
});

test('promptMissing: declined, nothing to build, nothing missing', async () => {
  const declined = await promptMissing(
    { 'system.requirements': [REQUIREMENTS[0]], 'dialog.confirm': false },
    ['video'],
    { ok: 'Copy', cancel: 'Later' }
  );
  assert.deepEqual(declined.result, { missing: [REQUIREMENTS[0]], copied: false });
  assert.deepEqual(declined.sent.map((c) => c.method), ['system.requirements', 'dialog.confirm']);
  assert.equal(declined.sent[1].params.title, 'Video export needs a system package');
  assert.equal(declined.sent[1].params.ok, 'Copy');
  assert.equal(declined.sent[1].params.cancel, 'Later');

  const noCommand = [{ id: 'x', feature: 'Scanner', ok: false }];
  const alert = await promptMissing({ 'system.requirements': noCommand, 'dialog.alert': true }, null, { title: 'Heads up' });
  assert.deepEqual(alert.result, { missing: noCommand, copied: false });
  assert.deepEqual(alert.sent[1], { method: 'dialog.alert', params: { message: 'Scanner', title: 'Heads up' } });

  const fine = await promptMissing({ 'system.requirements': [REQUIREMENTS[1]] });
  assert.deepEqual(fine.result, { missing: [], copied: false });
  assert.equal(fine.sent.length, 1);
});

test('each page says client.hello once', async () => {
  const p2 = await h.openPage(browser);
  await p2.reload();
  const hellos = (await h.calls(p2)).filter((c) => c.method === 'client.hello');
  assert.deepEqual(hellos.map((c) => c.raw), ['{"method":"client.hello"}']);
  await p2.close();
});
