'use strict';
// The guard the launcher puts around the client shim where the backend declared rules:
// only a page whose own URL every list gives calls gets window.vorl. Pages here are
// served at http://app.test.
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

test('window.vorl exists only where every list gives the page calls', async () => {
  const cases = [
    ['[[[0,"http","app.test","",0]],null]', 'object'],
    ['[null,[[0,"http","app.test","",0]]]', 'object'],
    ['[[[0,"https","app.test","",0]],null]', 'undefined'],
    ['[[[0,"http","app.test","8080",0]],null]', 'undefined'],
    ['[[[0,"http","test","",1]],null]', 'object'],
    ['[[[0,"http","pp.test","",1]],null]', 'undefined'],
    ['[[[0,"http","p.test","",1]],null]', 'undefined'],
    ['[[[0,"http","app.test","",1]],null]', 'undefined'],
    ['[[[1,"","","",0]],null]', 'undefined'],
    ['[[],null]', 'undefined'],
    ['[[[0,"http","other.test","",0],[0,"http","app.test","",0]],null]', 'object'],
    ['[[[0,"http","app.test","",0]],[[0,"http","other.test","",0]]]', 'undefined'],
  ];
  for (const [lists, expected] of cases) {
    for (const kind of ['main', 'secondary']) {
      const page = await h.openPage(browser, { kind, clientShim: h.callsGuard(lists) });
      const seen = await page.evaluate(() => ({ vorl: typeof window.vorl, invoke: typeof window.__invoke }));
      assert.equal(seen.vorl, expected, `${kind} ${lists}`);
      assert.equal(seen.invoke, 'function', `${kind} ${lists}`);
      assert.deepEqual(page.__pageErrors || [], [], `${kind} ${lists}`);
      await page.close();
    }
  }
});
