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

const BAR = `<!doctype html><html><body style="margin:0">
<div data-vorl-drag id="bar" style="height:40px">
  <span id="title">Title</span> <button id="btn"><b id="btnInner">x</b></button> <a id="link" href="#">l</a>
  <input id="inp"> <textarea id="ta"></textarea> <select id="sel"><option>1</option></select>
  <div data-vorl-nodrag><span id="nodrag">n</span></div>
  <div contenteditable><span id="editable">e</span></div>
</div>
<p id="outside">outside</p></body></html>`;

async function dragCalls(page) {
  return (await h.calls(page)).filter((c) => c.method === 'win.startDrag' || c.method === 'win.zoom').map((c) => c.method);
}

test('drag regions: a click drags, a double click zooms, controls inside do nothing', async () => {
  const page = await h.openPage(browser, { html: BAR });
  // [target, mousedown detail, button, calls expected]
  const cases = [
    ['#bar', 1, 0, ['win.startDrag']],
    ['#title', 1, 0, ['win.startDrag']],
    ['#title', 2, 0, ['win.zoom']],
    ['#title', 1, 2, []],
    ['#btnInner', 1, 0, []],
    ['#btn', 2, 0, []],
    ['#link', 1, 0, []],
    ['#inp', 1, 0, []],
    ['#ta', 1, 0, []],
    ['#sel', 1, 0, []],
    ['#nodrag', 1, 0, []],
    ['#editable', 1, 0, []],
    ['#outside', 1, 0, []],
  ];
  for (const [selector, detail, button, want] of cases) {
    const before = (await dragCalls(page)).length;
    await page.evaluate(
      ([s, d, b]) => {
        const target = document.querySelector(s);
        target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, detail: d, button: b }));
      },
      [selector, detail, button]
    );
    assert.deepEqual((await dragCalls(page)).slice(before), want, `${selector} detail ${detail} button ${button}`);
  }
  // A real click on a text node inside the region.
  await page.click('#title');
  assert.deepEqual((await dragCalls(page)).slice(-1), ['win.startDrag']);
  await page.close();
});

const FRAMELESS_STATE = { resizable: true, chrome: { frame: false, windowControls: false } };

async function gripsOf(opts) {
  const page = await h.openPage(browser, { kind: 'secondary', frameless: true, answers: { 'win.getState': FRAMELESS_STATE }, ...opts });
  await h.settled(page);
  const grips = await page.evaluate(() => document.querySelectorAll('#__vorlGrips').length);
  return { page, grips };
}

test('resize grips only in frameless, resizable secondary windows', async () => {
  const cases = [
    ['frameless secondary', {}, 1],
    ['answered before the body exists', { syncAnswers: true }, 1],
    ['main window', { kind: 'main' }, 0],
    ['framed', { answers: { 'win.getState': { resizable: true, chrome: { frame: true } } } }, 0],
    ['not resizable', { answers: { 'win.getState': { resizable: false, chrome: { frame: false } } } }, 0],
    ['state call fails', { answers: { 'win.getState': { reject: 'no window' } } }, 0],
    ['body opts out', { html: '<!doctype html><body data-vorl-noresize><p>x</p></body>' }, 0],
    ['html opts out', { html: '<!doctype html><html data-vorl-noresize><body><p>x</p></body></html>' }, 0],
  ];
  for (const [name, opts, want] of cases) {
    const { page, grips } = await gripsOf(opts);
    assert.equal(grips, want, name);
    if (name === 'main window') assert.equal((await h.calls(page)).some((c) => c.method === 'win.getState'), false);
    await page.close();
  }
});

test('grips: eight 5px strips on the edges, pass-through elsewhere, never mounted twice', async () => {
  const { page } = await gripsOf({ html: '<!doctype html><body data-vorl-drag style="margin:0;height:100vh"><p id="p">x</p></body>' });
  const layout = await page.evaluate(() => {
    const host = document.getElementById('__vorlGrips');
    const cs = getComputedStyle(host);
    return {
      host: [cs.position, cs.zIndex, cs.pointerEvents, host.getBoundingClientRect().width === innerWidth],
      strips: Array.from(host.children, (s) => {
        const r = s.getBoundingClientRect();
        return [s.getAttribute('data-edge'), Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height), getComputedStyle(s).cursor];
      }),
      size: [innerWidth, innerHeight],
      middle: document.elementFromPoint(innerWidth / 2, innerHeight / 2).tagName,
    };
  });
  const [w, hgt] = layout.size;
  assert.deepEqual(layout.host, ['fixed', '2147483647', 'none', true]);
  assert.deepEqual(layout.strips, [
    ['nw', 0, 0, 5, 5, 'nwse-resize'],
    ['ne', w - 5, 0, 5, 5, 'nesw-resize'],
    ['sw', 0, hgt - 5, 5, 5, 'nesw-resize'],
    ['se', w - 5, hgt - 5, 5, 5, 'nwse-resize'],
    ['n', 5, 0, w - 10, 5, 'ns-resize'],
    ['s', 5, hgt - 5, w - 10, 5, 'ns-resize'],
    ['w', 0, 5, 5, hgt - 10, 'ew-resize'],
    ['e', w - 5, 5, 5, hgt - 10, 'ew-resize'],
  ]);
  assert.notEqual(layout.middle, 'DIV');

  // A press on a strip resizes and does not also start a drag of the body region.
  await page.mouse.move(w - 2, hgt - 2);
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(w / 2, 2);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  const sent = (await h.calls(page)).filter((c) => c.method.startsWith('win.start'));
  assert.deepEqual(sent.map((c) => [c.method, c.params]), [['win.startResize', { edge: 'se' }]]);

  // The shim running again in the same document finds the grips already there.
  await page.evaluate((shim) => (0, eval)(shim), h.script('client_shim'));
  await h.settled(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#__vorlGrips').length), 1);
  await page.close();
});

test('drop script posts dropped files as "vorlix-drop" and nothing for other drops', async () => {
  const page = await h.openPage(browser, { kind: 'secondary' });
  const out = await page.evaluate(() => {
    const fire = (type, files) => {
      const dt = new DataTransfer();
      for (const f of files) dt.items.add(new File(['x'], f));
      if (!files.length) dt.setData('text/plain', 'just text');
      const e = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt });
      document.body.dispatchEvent(e);
      return e.defaultPrevented;
    };
    const start = window.__test.posted.length;
    return {
      overPrevented: fire('dragover', []),
      dropPrevented: fire('drop', ['a.txt', 'b c.png']),
      textDropPrevented: fire('drop', []),
      posted: window.__test.posted.slice(start),
    };
  });
  assert.deepEqual(out, {
    overPrevented: true,
    dropPrevented: true,
    textDropPrevented: true,
    posted: [{ msg: 'vorlix-drop', objects: ['a.txt', 'b c.png'] }],
  });
  await page.close();
});
