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

// Bytes 0..255 repeating, long enough to cross two 0x8000-byte pieces.
const LONG = 0x8000 * 2 + 5;
const LONG_B64 = Buffer.from(Array.from({ length: LONG }, (_, i) => i & 255)).toString('base64');

test('request bodies of every kind, headers and ids', async () => {
  const page = await h.openPage(browser);
  const sent = await page.evaluate(async () => {
    const long = new Uint8Array(0x8000 * 2 + 5).map((_, i) => i & 255);
    const bodies = {
      none: undefined,
      nul: null,
      text: 'caf\u00e9',
      params: new URLSearchParams({ a: '1 2', b: '&' }),
      buffer: new Uint8Array([104, 105]).buffer,
      view: new Uint8Array([0, 104, 105, 0]).subarray(1, 3),
      dataView: new DataView(new Uint8Array([9, 104, 105]).buffer, 1),
      blob: new Blob(['hi']),
      long: long,
      other: 42,
    };
    const start = window.__test.calls.length;
    for (const [key, body] of Object.entries(bodies)) window.vorl.fetch('https://x.test/' + key, { body, method: 'POST' });
    window.vorl.fetch('https://x.test/h1', { headers: new Headers({ 'X-A': '1', Accept: 'a' }) });
    window.vorl.fetch('https://x.test/h2', { headers: [['x-a', '1'], ['x-a', '2'], ['__proto__', 'p']], redirect: 'manual', stream: true });
    window.vorl.fetch(new URL('https://x.test/h3'), { headers: { 'X-Plain': 'p' } });
    const posted = () => window.__test.calls.slice(start).filter((c) => c.method === 'fetch');
    while (posted().length < 13) await new Promise((r) => setTimeout(r, 5)); // the Blob is read asynchronously
    return posted().map((c) => ({ ...c.params, raw: c.raw }));
  });
  const byPath = Object.fromEntries(sent.map((p) => [new URL(p.url).pathname.slice(1), p]));
  const body = (k) => ({ bodyText: byPath[k].bodyText, bodyB64: byPath[k].bodyB64 });
  assert.deepEqual(body('none'), { bodyText: undefined, bodyB64: undefined });
  assert.deepEqual(body('nul'), { bodyText: undefined, bodyB64: undefined });
  assert.deepEqual(body('text'), { bodyText: 'caf\u00e9', bodyB64: undefined });
  assert.deepEqual(body('params'), { bodyText: 'a=1+2&b=%26', bodyB64: undefined });
  for (const k of ['buffer', 'view', 'dataView', 'blob']) assert.deepEqual(body(k), { bodyText: undefined, bodyB64: 'aGk=' }, k);
  assert.equal(byPath.long.bodyB64, LONG_B64);
  assert.deepEqual(body('other'), { bodyText: '42', bodyB64: undefined });

  assert.deepEqual(Object.keys(byPath.none), ['url', 'id', 'stream', 'method', 'raw']);
  assert.equal(byPath.text.method, 'POST');
  assert.equal(byPath.text.stream, false);
  assert.deepEqual(byPath.h1.headers, { accept: 'a', 'x-a': '1' });
  // Checked on the posted text: handing objects back to node would drop a "__proto__" key.
  assert.match(byPath.h2.raw, /"headers":\{"x-a":"1, 2","__proto__":"p"\}/);
  assert.equal(byPath.h2.redirect, 'manual');
  assert.equal(byPath.h2.stream, true);
  assert.deepEqual(byPath.h3.headers, { 'X-Plain': 'p' });
  // Ids count per document from f1 in call order (the Blob body only delays its post).
  assert.deepEqual(
    sent.map((p) => p.id).sort((a, b) => a.slice(1) - b.slice(1)),
    Array.from({ length: 13 }, (_, i) => 'f' + (i + 1))
  );
  assert.equal(byPath.none.id, 'f1');
  await page.close();
});

test('buffered responses: status, headers, body, url and redirected from the head', async () => {
  const page = await h.openPage(browser);
  const cases = [
    [{ status: 201, statusText: 'Created', headers: { 'x-a': '1' }, url: 'https://final.test/', redirected: true, bodyB64: 'aGVsbG8=' },
      { status: 201, statusText: 'Created', xa: '1', url: 'https://final.test/', redirected: true, hasBody: true, text: 'hello' }],
    [{ status: 200, url: 'https://x.test/' }, { status: 200, statusText: '', xa: null, url: 'https://x.test/', redirected: false, hasBody: false, text: '' }],
    [{ status: 204, bodyB64: 'aGk=' }, { status: 204, statusText: '', xa: null, url: undefined, redirected: false, hasBody: false, text: '' }],
    [{ status: 304, bodyB64: '' }, { status: 304, statusText: '', xa: null, url: undefined, redirected: false, hasBody: false, text: '' }],
  ];
  for (const [head, want] of cases) {
    const got = await page.evaluate(async (hd) => {
      window.__test.answers.fetch = hd;
      const r = await window.vorl.fetch('https://x.test/');
      return { status: r.status, statusText: r.statusText, xa: r.headers.get('x-a'), url: r.url, redirected: r.redirected, hasBody: r.body !== null, text: await r.text() };
    }, head);
    assert.deepEqual(got, want, JSON.stringify(head));
  }
  await page.close();
});

test('streaming bodies pull chunks until done, and cancel tells the backend', async () => {
  const page = await h.openPage(browser);
  const out = await page.evaluate(async () => {
    const t = window.__test;
    t.answers.fetch = { status: 200, headers: { 'content-type': 'text/plain' } };
    const pulls = {};
    t.answers['fetch.pull'] = ({ id }) => {
      const n = (pulls[id] = (pulls[id] || 0) + 1);
      return n <= 2 ? { bodyB64: btoa(id + '.' + n + ';') } : { done: true };
    };
    t.answers['fetch.cancel'] = true;
    const r1 = await window.vorl.fetch('https://x.test/a', { stream: true });
    const text = await r1.text();
    const r2 = await window.vorl.fetch('https://x.test/b', { stream: true });
    const reader = r2.body.getReader();
    const first = await reader.read();
    await reader.cancel();
    t.answers.fetch = { status: 205 };
    const r3 = await window.vorl.fetch('https://x.test/c', { stream: true });
    return {
      text,
      first: new TextDecoder().decode(first.value),
      nullBody: r3.body === null,
      sent: t.calls.filter((c) => c.method.startsWith('fetch.')).map((c) => [c.method, c.params.id]),
    };
  });
  assert.equal(out.text, 'f1.1;f1.2;');
  assert.equal(out.first, 'f2.1;');
  assert.equal(out.nullBody, true);
  assert.deepEqual(out.sent, [
    ['fetch.pull', 'f1'],
    ['fetch.pull', 'f1'],
    ['fetch.pull', 'f1'],
    ['fetch.pull', 'f2'],
    ['fetch.cancel', 'f2'],
  ]);
  await page.close();
});

test('a failed pull errors the stream', async () => {
  const page = await h.openPage(browser, { kind: 'secondary', answers: { fetch: { status: 200 }, 'fetch.pull': { reject: 'gone' } } });
  const err = await page.evaluate(async () => {
    const r = await window.vorl.fetch('https://x.test/', { stream: true });
    try {
      await r.body.getReader().read();
      return 'no error';
    } catch (e) {
      return String(e);
    }
  });
  assert.equal(err, 'gone');
  await page.close();
});
