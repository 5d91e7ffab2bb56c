'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./lib/harness');

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser.close();
});

test('main window: a call is posted as {id, "__invoke", [payload]} with a fresh 32-digit id', async () => {
  const page = await h.openPage(browser);
  await page.evaluate(() => {
    window.vorl.win.setTitle('T');
    window.vorl.win.setTitle('U');
  });
  const posted = await page.evaluate(() => window.__test.posted.map((m) => JSON.parse(m)));
  // client.hello first, then the two calls.
  assert.equal(posted.length, 3);
  assert.deepEqual(posted[1].params, ['{"method":"win.setTitle","params":{"title":"T"}}']);
  for (const m of posted) {
    assert.match(m.id, /^[0-9a-f]{32}$/);
    assert.equal(m.method, '__invoke');
    assert.deepEqual(Object.keys(m), ['id', 'method', 'params']);
  }
  assert.equal(new Set(posted.map((m) => m.id)).size, 3);
  assert.equal(await page.evaluate(() => window.vorl.win.id), 'main');
  await page.close();
});

test('main window: onReply settles by status, parses the result and ignores unknown ids', async () => {
  const page = await h.openPage(browser);
  const results = await page.evaluate(async () => {
    const wv = window.__webview__;
    const lastId = () => JSON.parse(window.__test.posted[window.__test.posted.length - 1]).id;
    const settle = async (status, result) => {
      const p = window.__invoke('x');
      const id = lastId();
      wv.onReply(id, status, result);
      wv.onReply(id, 1, '"second reply"'); // already settled: ignored
      try {
        return { ok: await p };
      } catch (err) {
        return { err: err instanceof Error ? 'Error: ' + err.message : err };
      }
    };
    wv.onReply('0'.repeat(32), 0, '1'); // never issued: nothing happens
    return [
      await settle(0, '{"a":[1,"b"]}'),
      await settle(1, '{"code":"denied"}'),
      await settle(0, undefined),
      await settle(0, '{not json'),
      await settle(1, 'also not json'),
    ];
  });
  assert.deepEqual(results, [
    { ok: { a: [1, 'b'] } },
    { err: { code: 'denied' } },
    { ok: undefined },
    { err: 'Error: Failed to parse binding result as JSON' },
    { err: 'Error: Failed to parse binding result as JSON' },
  ]);
  assert.deepEqual(page.__pageErrors || [], []);
  await page.close();
});

test('main window: onBind makes promise globals, refuses existing names; onUnbind removes', async () => {
  const page = await h.openPage(browser);
  const out = await page.evaluate(() => {
    const wv = window.__webview__;
    const grab = (fn) => {
      try {
        fn();
        return 'ok';
      } catch (err) {
        return err.message;
      }
    };
    const r = {};
    r.invokeBound = typeof window.__invoke;
    r.rebind = grab(() => wv.onBind('__invoke'));
    r.bindDocument = grab(() => wv.onBind('document'));
    r.bind = grab(() => wv.onBind('extra'));
    r.returnsPromise = window.extra(1, 'two') instanceof Promise;
    r.posted = JSON.parse(window.__test.posted[window.__test.posted.length - 1]);
    r.unbind = grab(() => wv.onUnbind('extra'));
    r.gone = 'extra' in window;
    r.unbindMissing = grab(() => wv.onUnbind('extra'));
    return r;
  });
  assert.equal(out.invokeBound, 'function');
  assert.equal(out.rebind, 'Property "__invoke" already exists');
  assert.equal(out.bindDocument, 'Property "document" already exists');
  assert.equal(out.bind, 'ok');
  assert.equal(out.returnsPromise, true);
  assert.equal(out.posted.method, 'extra');
  assert.deepEqual(out.posted.params, [1, 'two']);
  assert.equal(out.unbind, 'ok');
  assert.equal(out.gone, false);
  assert.equal(out.unbindMissing, 'Property "extra" does not exist');
  await page.close();
});

test('bind script announces every name once, in order', async () => {
  const page = await h.openPage(browser, { before: [] });
  const names = await page.evaluate((code) => {
    const seen = [];
    const real = window.__webview__.onBind;
    window.__webview__.onBind = (n) => seen.push(n);
    (0, eval)(code);
    window.__webview__.onBind = real;
    return seen;
  }, h.bindScript(['__invoke', 'b"x', 'z']));
  assert.deepEqual(names, ['__invoke', 'b"x', 'z']);
  await page.close();
});

test('secondary window: globals, first call "1:" + payload, and settling through __vorlResolve', async () => {
  const page = await h.openPage(browser, { kind: 'secondary', id: 'prefs', frameless: false });
  const first = await page.evaluate(() => window.__test.posted[0]);
  // A boolean frameless flag makes the shim ask for the window state before saying hello.
  assert.equal(first, '1:{"method":"win.getState"}');
  const out = await page.evaluate(async () => {
    const settle = async (ok, json, seqAsString) => {
      const p = window.__invoke('p');
      const seq = window.__test.posted.length; // sequence numbers follow the posts one to one
      window.__vorlResolve(seqAsString ? String(seq) : seq, ok, json);
      window.__vorlResolve(seq, !ok, '"late"');
      try {
        return { ok: await p };
      } catch (err) {
        return { err };
      }
    };
    window.__vorlResolve(999, true, '1'); // unknown: ignored
    return {
      win: window.__VORL_WIN,
      frameless: window.__VORL_FRAMELESS,
      id: window.vorl.win.id,
      lastPost: (window.__invoke({ toString: () => 'text' }), window.__test.posted[window.__test.posted.length - 1]),
      results: [
        await settle(true, '{"x":1}'),
        await settle(false, '"nope"'),
        await settle(true, '{broken', true),
        await settle(false, ''),
      ],
    };
  });
  assert.equal(out.win, 'prefs');
  assert.equal(out.frameless, false);
  assert.equal(out.id, 'prefs');
  assert.equal(out.lastPost, '3:text');
  assert.deepEqual(out.results, [{ ok: { x: 1 } }, { err: 'nope' }, { ok: null }, { err: null }]);
  await page.close();
});

test('secondary window: the shim body runs once per document and odd ids stay plain text', async () => {
  const id = "it's \\ </script>\u2028\u00e9";
  const page = await h.openPage(browser, { kind: 'secondary', id, frameless: true });
  const out = await page.evaluate((again) => {
    const before = window.__invoke;
    (0, eval)(again);
    return { win: window.__VORL_WIN, same: window.__invoke === before, frameless: window.__VORL_FRAMELESS };
  }, h.bridgeShim('other', false));
  assert.deepEqual(out, { win: id, same: true, frameless: true });
  await page.close();
});

// The guard of declared rules matches the page's own URL (here http://app.test/index.html)
// the way the launcher does: scheme, host, port, subdomains after a dot, every list.
test('secondary window: declared rules give window.vorl only to pages their lists match', async () => {
  const own = [0, 'http', 'app.test', '', 0];
  const cases = [
    { lists: [[own], null], vorl: true },
    { lists: [null, [own]], vorl: true },
    { lists: [[[0, 'http', 'test', '', 1]], null], vorl: true },
    { lists: [[[0, 'http', 'app.test', '8080', 0]], null], vorl: false },
    { lists: [[[0, 'https', 'app.test', '', 0]], null], vorl: false },
    { lists: [[[0, 'http', 'app.test', '', 1]], null], vorl: false },
    { lists: [[[0, 'http', 'pp.test', '', 1]], null], vorl: false },
    { lists: [[[0, 'http', 'est', '', 1]], null], vorl: false }, // ends with it, but not after a dot
    { lists: [[[1, '', '', '', 0]], null], vorl: false },
    { lists: [[own], [[1, '', '', '', 0]]], vorl: false },
    { lists: [[], null], vorl: false },
  ];
  for (const c of cases) {
    const page = await h.openPage(browser, { kind: 'secondary', id: 'w1', lists: c.lists });
    assert.equal(await page.evaluate(() => typeof window.vorl), c.vorl ? 'object' : 'undefined', JSON.stringify(c.lists));
    assert.deepEqual(page.__pageErrors || [], []);
    await page.close();
  }
});
