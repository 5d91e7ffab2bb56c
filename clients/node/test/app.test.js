'use strict';
// The App's conversation logic over a stand-in link (two streams): answers matched to their
// requests by each command's id form, page calls answered once each, questions answered
// only by a policy, and lines sent before the link exists kept until it does.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { PassThrough } = require('node:stream');
const { App } = require('..');

// An App linked to streams: `say(line)` plays the launcher, `written()` is what the App wrote.
function linked() {
  const app = new App();
  const fromLauncher = new PassThrough();
  const toLauncher = new PassThrough();
  let out = '';
  toLauncher.setEncoding('utf8');
  toLauncher.on('data', (c) => (out += c));
  app.early = [];  // as while our own pipe waits for the launcher
  return {
    app,
    connect: () => app.connected(fromLauncher, toLauncher),
    say: (line) => fromLauncher.write(line + '\n'),
    written: () => out.split('\n').filter(Boolean),
    settle: () => new Promise((r) => setImmediate(() => setImmediate(r))),
    // Until `count` lines are written, with a deadline.
    lines: async (count) => {
      const deadline = Date.now() + 5000;
      while (out.split('\n').filter(Boolean).length < count && Date.now() < deadline) await new Promise((r) => setImmediate(r));
      return out.split('\n').filter(Boolean);
    },
  };
}

test('lines sent before the launcher connects are written once it does, in order', async () => {
  const l = linked();
  l.app.setTitle('one');
  l.app.setMenu([{ title: 'File', items: [{ id: 'a' }] }]);
  assert.deepEqual(l.written(), []);
  l.connect();
  l.app.setTitle('two');
  await l.settle();
  assert.deepEqual(l.written(), ['TITLE one', 'MENUBEGIN', 'MENU File', 'ITEM a\t\t\t', 'MENUEND', 'TITLE two']);
});

test('each answer settles its own request, by the id form of its command', async () => {
  const l = linked();
  l.connect();
  const dialog = l.app.confirm('Sure?');
  const query = l.app.windows();
  const find = l.app.find('word');
  await l.settle();
  const [dlg, get, fnd] = l.written();
  const dlgId = dlg.split(' ')[1];
  const getId = get.split(' ')[1];
  const findId = fnd.split(' ')[1];
  assert.match(dlgId, /^q\d+$/);
  assert.match(findId, /^q\d+$/);
  assert.match(getId, /^r\d+$/);
  // Routed answers come back as the digits alone; out of order is fine.
  l.say(`GOT ${findId.slice(1)} {"found":false}`);
  l.say(`GOT ${getId} ["main"]`);
  l.say(`GOT ${dlgId.slice(1)} true`);
  assert.deepEqual(await Promise.all([dialog, query, find]), [true, ['main'], { found: false }]);
  // An answer nobody waits for, or one that is not JSON, settles nothing else.
  const later = l.app.get('win');
  await l.settle();
  const laterId = l.written().pop().split(' ')[1];
  l.say('GOT r999 {}');
  l.say(`GOT ${laterId} {not json`);
  await assert.rejects(later, /not JSON/);
});

test('page calls are answered once each: a value, null for nothing, status 1 for throws and unknown methods', async () => {
  const l = linked();
  l.connect();
  l.app
    .handle('sum', ({ a, b }) => a + b)
    .handle('nothing', () => undefined)
    .handle('late', async () => {
      await new Promise((r) => setImmediate(r));
      return 'late';
    })
    .handle('boom', () => {
      throw new Error('no "way"');
    });
  const call = (id, method, params) => l.say(`CALL ${id} ${JSON.stringify([JSON.stringify({ method, params }), 'file://'])}`);
  call('ab12', 'sum', { a: 2, b: 3 });
  call('w1:40', 'late');
  call('w1:41', 'nothing');
  call('cd34', 'boom');
  call('ef56', 'missing');
  l.say(`CALL 0f ${JSON.stringify(['not a vorl call', 'null'])}`);
  assert.deepEqual((await l.lines(6)).sort(), [
    'RET 0f 1 {"error":"not a vorl call"}',
    'RET ab12 0 5',
    'RET cd34 1 {"error":"no \\"way\\""}',
    'RET ef56 1 {"error":"no such method: missing"}',
    'RET w1:40 0 "late"',
    'RET w1:41 0 null',
  ]);
});

test('navigation and popup questions are answered only when a policy says something', async () => {
  const l = linked();
  l.connect();
  l.say('NAVQ n1 main\thttps://a.test/\tmain');  // no policy yet: silence
  l.app.onNavigate((q) => (q.url.includes('bad') ? 'deny' : undefined));
  l.app.onPopup(async (q) => (q.window ? 'window' : 'external'));
  l.say('NAVQ n2 main\thttps://bad.test/\tmain');
  l.say('NAVQ n3 main\thttps://good.test/\tmain');
  l.say('POPUPQ p1 popup1\tmain\thttps://x.test/\twindow');
  l.say('POPUPQ p2 -\tmain\thttps://y.test/\texternal');
  l.app.onNavigate(() => {
    throw new Error('policy bug');
  });
  const failed = new Promise((r) => l.app.once('policyError', r));
  l.say('NAVQ n4 main\thttps://c.test/\tmain');
  assert.match((await failed).message, /policy bug/);
  await l.settle();
  assert.deepEqual(l.written(), ['NAVR n2 deny', 'POPUPR p1 window', 'POPUPR p2 external']);
});

test('an ended launcher rejects what is still waiting and what is asked later', async () => {
  const l = linked();
  l.connect();
  const pending = l.app.get('screens');
  l.app.finish(0);
  await assert.rejects(pending, /ended \(exit code 0\)/);
  await assert.rejects(l.app.windows(), /has ended/);
  assert.equal(l.app.setTitle('x'), false);
  assert.equal(await l.app.exited, 0);
});

test('start refuses options it cannot run with', () => {
  assert.throws(() => new App().start({ page: 'p.html' }), /launcher/);
  assert.throws(() => new App().start({ launcher: 'l.exe' }), /page/);
  if (process.platform !== 'win32') assert.throws(() => new App().start({ launcher: 'l.exe', page: 'p.html' }), /peer/);
});
