'use strict';
// Runs the launcher's page scripts, unmodified, in headless Chromium behind a fake
// window.chrome.webview that records what the page posts and lets a test answer calls.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const SCRIPTS = path.join(__dirname, '..', '..', '..', 'native', 'src', 'bridge', 'scripts');
const ORIGIN = 'http://app.test';

function script(name) {
  return fs.readFileSync(path.join(SCRIPTS, name + '.js'), 'utf8');
}

// The same quoting the native side uses when it fills a template (ASCII out).
function jsString(text, quote = '"') {
  let out = quote;
  for (const ch of String(text)) {
    for (let i = 0; i < ch.length; i++) {
      const c = ch.charCodeAt(i);
      const named = { 0x5c: '\\\\', 0x0a: '\\n', 0x0d: '\\r', 0x09: '\\t', 0x08: '\\b', 0x0c: '\\f' }[c];
      if (named) out += named;
      else if (c === quote.charCodeAt(0)) out += '\\' + quote;
      else if (c < 0x20 || c >= 0x7f) out += '\\u' + c.toString(16).toUpperCase().padStart(4, '0');
      else out += ch[i];
    }
  }
  return out + quote;
}

function fill(text, values) {
  const keys = Object.keys(values);
  const pattern = new RegExp(keys.map((k) => k.replace(/[^\w]/g, '\\$&')).join('|'), 'g');
  return text.replace(pattern, (key) => values[key]);
}

const MAIN_POST = 'function(message) {\n  return window.__vorlixPost(message);\n}';

function bridgeShim(windowId, frameless) {
  return fill(script('bridge_shim'), { '@WINDOW_ID@': jsString(windowId, "'"), '@FRAMELESS@': String(!!frameless) });
}
function pageObject(post = MAIN_POST) {
  return fill(script('page_object'), { '@POST_FUNCTION@': post });
}
function bindScript(names) {
  return fill(script('bind'), { '@METHODS@': '[' + names.map((n) => jsString(n)).join(',') + ']' });
}
// The client shim behind the guard of declared rules (lists as the launcher writes them).
function callsGuard(lists) {
  return fill(script('calls_guard'), { '@LISTS@': lists, '@SHIM@': script('client_shim') });
}
function findCall(term, matchCase, forward) {
  return script('find') + '(' + jsString(term) + ',' + !!matchCase + ',' + !!forward + ')';
}

// Installed before every other script. Each call the page makes through either bridge
// lands in __test.calls as {method, params, raw}; __test.answers[method] (a value, a
// function of params, or {reject: value}) answers it on the next task, or at once.
function fakeWebview(answers, syncAnswers) {
  return `(() => {
  const test = { posted: [], calls: [], answers: ${JSON.stringify(answers || {})}, errors: [] };
  const later = ${syncAnswers ? '(fn) => fn()' : '(fn) => setTimeout(fn, 0)'};
  window.__test = test;
  window.addEventListener('error', (e) => test.errors.push(String(e.error && e.error.message || e.message)));
  function answer(call, reply) {
    const a = test.answers[call.method];
    if (a === undefined) return;
    later(() => {
      let v;
      try { v = typeof a === 'function' ? a(call.params) : a; } catch (err) { v = { reject: String(err) }; }
      if (v && typeof v === 'object' && 'reject' in v && Object.keys(v).length === 1) reply(false, JSON.stringify(v.reject));
      else reply(true, v === undefined ? undefined : JSON.stringify(v));
    });
  }
  function onPost(msg) {
    let payload, reply;
    const m = typeof msg === 'string' && /^(\\d+):/.exec(msg);
    if (m) {
      payload = msg.slice(m[0].length);
      reply = (ok, json) => window.__vorlResolve(Number(m[1]), ok, json === undefined ? 'null' : json);
    } else {
      const o = JSON.parse(msg);
      if (o.method !== '__invoke') return;
      payload = o.params[0];
      reply = (ok, json) => window.__webview__.onReply(o.id, ok ? 0 : 1, json);
    }
    let call;
    try { call = JSON.parse(payload); } catch (err) { call = {}; }
    test.calls.push({ method: call.method, params: call.params, raw: payload });
    answer(call, reply);
  }
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage(msg) { test.posted.push(msg); onPost(msg); },
    postMessageWithAdditionalObjects(msg, objects) {
      test.posted.push({ msg, objects: Array.from(objects, (f) => f.name) });
    },
    addEventListener() {},
    removeEventListener() {},
  };
})();`;
}

// The client shim behind the guard of declared rules: `lists` as calls_patterns_literal builds it.
function guardedShim(lists) {
  return callsGuard(JSON.stringify(lists));
}

// The document-start scripts of each kind of window, in injection order.
function windowScripts(opts) {
  if (opts.kind === 'secondary') {
    const shim = opts.clientShim || (opts.lists ? guardedShim(opts.lists) : script('client_shim'));
    return [bridgeShim(opts.id || 'second', opts.frameless), shim, script('drop')];
  }
  return [
    script('post_alias'),
    pageObject(),
    bindScript(['__invoke']),
    script('main_window_id'),
    opts.clientShim || script('client_shim'),
    script('drop'),
  ];
}

async function launch() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-js-'));
  const context = await chromium.launchPersistentContext(dataDir, {
    executablePath: process.env.CHROMIUM || 'chromium',
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  // Nothing leaves the machine: each page serves its own origin, everything else is refused.
  await context.route('**/*', (route) => route.abort());
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// opts: kind 'main' (default) or 'secondary', id, frameless, lists (the guard's), html, answers, syncAnswers (answer
// inside postMessage itself), before (scripts run after the fake web view, before the window's).
async function openPage(browser, opts = {}) {
  const page = await browser.context.newPage();
  const html = opts.html || '<!doctype html><html><body><p>page</p></body></html>';
  await page.route(ORIGIN + '/**', (route) => route.fulfill({ body: html, contentType: 'text/html' }));
  page.on('pageerror', (err) => (page.__pageErrors = page.__pageErrors || []).push(err.message));
  const scripts = [fakeWebview(opts.answers, opts.syncAnswers), ...(opts.before || []), ...windowScripts(opts)];
  for (const s of scripts) await page.addInitScript(s);
  await page.goto(ORIGIN + '/index.html');
  return page;
}

function calls(page) {
  return page.evaluate(() => window.__test.calls.map((c) => ({ method: c.method, params: c.params, raw: c.raw })));
}

async function waitForCall(page, method, count = 1) {
  await page.waitForFunction(
    ([m, n]) => window.__test.calls.filter((c) => c.method === m).length >= n,
    [method, count],
    { timeout: 30000 }
  );
  const all = await calls(page);
  return all.filter((c) => c.method === method)[count - 1];
}

// After the page has loaded, lets every answer the fake web view queued so far arrive
// (answers are timers queued at post time, so two later zero timers run after them).
async function settled(page) {
  await page.waitForLoadState('load');
  await page.evaluate(() => new Promise((r) => setTimeout(() => setTimeout(r, 0), 0)));
}

module.exports = {
  launch, openPage, calls, waitForCall, settled, script, jsString, bridgeShim, bindScript, pageObject, findCall,
  callsGuard, ORIGIN,
};
