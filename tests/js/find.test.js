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

// Five visible "the" (one as "The"), plus copies in script, style and noscript text.
const PAGE = `<!doctype html><html><head><style>.the { color: red }</style></head><body>
<p>The cat saw the dog.</p>
<script>var the = "the the";</script>
<div>Then <b>the</b> end of <i>th</i>e story</div>
<style>p.the { }</style><noscript>the</noscript>
<p>fin</p></body></html>`;

async function find(page, term, matchCase, forward) {
  return page.evaluate(h.findCall(term, matchCase, forward));
}

test('find counts visible matches only and reports which one is selected', async () => {
  const page = await h.openPage(browser, { html: PAGE });
  // "Then" contains "the" too; "th" + "e" across elements counts as one match in the text.
  const steps = [
    ['the', false, true, { found: true, matches: 5, activeMatch: 1 }],
    ['the', false, true, { found: true, matches: 5, activeMatch: 2 }],
    ['the', false, true, { found: true, matches: 5, activeMatch: 3 }],
    ['the', false, false, { found: true, matches: 5, activeMatch: 2 }],
    ['the', true, true, { found: true, matches: 3, activeMatch: 2 }],
    ['The', true, true, { found: true, matches: 2, activeMatch: 1 }], // wrapped round
    ['zebra', false, true, { found: false, matches: 0, activeMatch: 0 }],
  ];
  for (const [term, matchCase, forward, want] of steps) {
    assert.deepEqual(await find(page, term, matchCase, forward), want, `${term} case=${matchCase} forward=${forward}`);
  }
  await page.close();
});
