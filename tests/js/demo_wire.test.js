'use strict';
// The demo backend's wire module: what it reads from the launcher and what it writes.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { format, parseEvent, wireEscape, winePath } = require('../../testing/demo-app/backend/vorlix_wire');

// The launcher's wire unescape, as the EVAL row applies it.
function unescape(s) {
  let out = '';
  for (let i = 0; i < s.length; i++) {
    if (s[i] === '\\' && i + 1 < s.length) {
      const c = s[++i];
      out += { r: '\r', t: '\t', n: '\n' }[c] ?? c;
    } else {
      out += s[i];
    }
  }
  return out;
}

test('an EVAL script reaches the page unchanged after the wire unescape, and on one line', () => {
  const scripts = ['a\\nb', 'x = "line\\none";\nnext()', 'tab\there\r\n', '\\', 'ends with \\'];
  for (const script of scripts) {
    const line = format.eval(script);
    assert.ok(line.startsWith('EVAL '));
    assert.doesNotMatch(line, /[\r\n]/);
    assert.equal(unescape(line.slice(5)), script);
  }
  const data = { text: 'C:\\dir\n"quoted"', n: 1 };
  const line = format.eval(format.emitScript('notice', data), 'w1');
  assert.ok(line.startsWith('EVAL@w1 '));
  const script = unescape(line.slice('EVAL@w1 '.length));
  let seen;
  new Function('window', script)({ __emit: (m) => (seen = m) });
  assert.deepEqual(seen, { event: 'notice', data });
});

test('commands refuse what would change the line or its target', () => {
  assert.throws(() => format.title('a\nQUIT'));
  assert.throws(() => format.eval('x', 'w 1'));
  assert.throws(() => format.eval('x', ''));
  assert.throws(() => format.open('w1', 'page\t.html'));
  assert.throws(() => format.navAnswer('n1', 'maybe'));
  assert.equal(format.title('T', 'w1'), 'TITLE@w1 T');
  assert.equal(format.size(900.4, '600'), 'SIZE 900 600');
  assert.equal(format.open('w1', 'Z:\\p.html', { title: 'Two', width: 400, height: 300 }), 'WINOPEN w1\tZ:\\p.html\tTwo\t400x300');
  assert.equal(format.ret('ab', 0, undefined), 'RET ab 0 null');
  assert.equal(format.ret('w1:3', 1, { error: 'x' }), 'RET w1:3 1 {"error":"x"}');
  assert.equal(winePath('/tmp/a b/p.html'), 'Z:\\tmp\\a b\\p.html');
});

test('wire events parse into their fields; malformed ones are marked bad', () => {
  const payload = JSON.stringify({ method: 'dice.roll', params: { sides: 6 } });
  const call = parseEvent(`CALL 0123abcd ${JSON.stringify([payload, 'file://'])}`);
  assert.deepEqual(
    { id: call.id, window: call.window, method: call.method, params: call.params, origin: call.origin },
    { id: '0123abcd', window: 'main', method: 'dice.roll', params: { sides: 6 }, origin: 'file://' },
  );
  const second = parseEvent(`CALL w1:2 ${JSON.stringify(['not json', 'http://127.0.0.1:8080'])}`);
  assert.equal(second.window, 'w1');
  assert.equal(second.method, null);
  assert.equal(second.payload, 'not json');
  assert.deepEqual(parseEvent('NAVQ n4 main\thttps://example.test/\tmain'), {
    kind: 'NAVQ', question: 'n4', window: 'main', url: 'https://example.test/', frame: 'main',
  });
  const nav = parseEvent('NAV {"window":"main","kind":"fail","url":"http://x/","error":"timeout"}');
  assert.equal(nav.navKind, 'fail');
  assert.equal(nav.error, 'timeout');
  assert.deepEqual(parseEvent('GOT 7 null'), { kind: 'GOT', id: '7', value: null });
  assert.deepEqual(parseEvent('SYS theme dark'), { kind: 'SYS', words: ['theme', 'dark'] });
  for (const line of ['CALL', 'CALL x', 'CALL x {"a":1}', 'CALL x [', 'NAVQ', 'NAV nope', 'GOT 7']) {
    assert.equal(parseEvent(line).bad, true, line);
  }
  assert.deepEqual(parseEvent('WINSTATE main normal'), { kind: 'WINSTATE', rest: 'main normal' });
});
