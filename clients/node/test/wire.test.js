'use strict';
// The library's pure half: what it writes for each command and what it reads from the
// launcher's lines.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { wire, winePath } = require('..');

// The launcher's unescape of the fields it unescapes (EVAL scripts, clipboard data, ...).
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

// Splits a builder line at TAB the way the launcher does.
const tabs = (line) => line.slice(line.indexOf(' ') + 1).split('\t');

test('an escaped field reaches the launcher unchanged after its unescape, and on one line', () => {
  for (const text of ['a\\nb', 'x = "line\\none";\nnext()', 'tab\there\r\n', '\\', 'ends with \\', '\\\\t']) {
    const escaped = wire.escapeField(text);
    assert.doesNotMatch(escaped, /[\r\n\t]/);
    assert.equal(unescape(escaped), text);
    assert.equal(wire.unescapeField(escaped), text);
  }
  const data = { text: 'C:\\dir\n"quoted"\t</script>', n: 1 };
  const script = unescape(wire.escapeField(wire.emitScript('notice', data)));
  let seen;
  new Function('window', script)({ __emit: (m) => (seen = m) });
  assert.deepEqual(seen, { event: 'notice', data });
});

test('fields that would change the line, its fields or its target are refused', () => {
  const refused = [
    () => wire.plainField('a\tb'),
    () => wire.plainField('a\nQUIT'),
    () => wire.lineText('a\rb'),
    () => wire.word('w 1'),
    () => wire.word('w@1'),
    () => wire.word(''),
    () => wire.targeted('EVAL', 'bad id'),
    () => wire.winopenLine({ id: 'w1', page: 'page\t.html' }),
    () => wire.winopenLine({ id: '', page: 'p.html' }),
    () => wire.menuLines([{ title: 'File', items: [{ id: 'a\tb' }] }]),
    () => wire.menuLines([{ title: 'File\nQUIT', items: [] }]),
    () => wire.trayLines({ tooltip: 'two\tfields' }),
    () => wire.itemLines([{ label: 'no id' }]),
  ];
  for (const f of refused) assert.throws(f, TypeError, String(f));
  assert.equal(wire.targeted('TITLE', 'w1'), 'TITLE@w1 ');
  assert.equal(wire.targeted('TITLE', 'main'), 'TITLE ');
  assert.equal(winePath('/tmp/a b/p.html'), 'Z:\\tmp\\a b\\p.html');
});

test('menus, tray and context menus are built from plain objects', () => {
  const menus = [
    { title: 'File', items: [{ id: 'save', label: 'Save', accelerator: 'cmd+s' }, '-', { id: 'recent', label: 'Recent', items: [{ id: 'r1', label: 'One', checked: true }] }, { id: 'quit', label: 'Quit', disabled: true }] },
    { role: 'edit', items: [{ role: 'standard' }] },
  ];
  assert.deepEqual(wire.menuLines(menus, 'w2'), [
    'MENUBEGIN@w2',
    'MENU File',
    'ITEM save\tSave\tcmd+s\t',
    'SEP',
    'SUB recent\tRecent',
    'ITEM r1\tOne\t\tc',
    'SUBEND',
    'ITEM quit\tQuit\t\td',
    'MENUROLE edit',
    'ROLEITEM standard',
    'MENUEND',
  ]);
  assert.equal(wire.menuLines([])[0], 'MENUBEGIN');
  const tray = wire.trayLines({ title: 'Notes', icon: 'emoji:N', tooltip: 'tip', primaryClick: true, items: [{ id: 'show', label: 'Show' }] });
  assert.deepEqual(tabs(tray[0]), ['Notes', 'emoji:N', '1', 'tip', '1']);
  assert.deepEqual(tray.slice(1), ['ITEM show\tShow\t\t', 'TRAYEND']);
  assert.deepEqual(tabs(wire.trayLines({ template: false })[0]), ['', '', '0', '', '0']);
  assert.deepEqual(wire.contextLines([{ id: 'a' }, { separator: true }]), ['CTXBEGIN', 'ITEM a\t\t\t', 'SEP', 'CTXEND']);
});

test('a window is opened with every field in its place', () => {
  const cases = [
    [{ id: 'w1', page: 'p.html' }, ['w1', 'p.html', '', '', '', '', '', '', '', '', '', '', '', '', '']],
    [
      { id: 'about', page: 'https://x.test/', title: 'About', width: 420.4, height: 300, frame: false, transparent: true, squareCorners: true, x: 10, y: 20, menuBar: false, owner: 'main' },
      ['about', 'https://x.test/', 'About', '420x300', '0', '', '1', '', '1', '', '10', '20', '0', '', 'main'],
    ],
    // A position needs both coordinates.
    [{ id: 'w1', page: 'p', x: 5 }, ['w1', 'p', '', '', '', '', '', '', '', '', '', '', '', '', '']],
  ];
  for (const [options, fieldsExpected] of cases) {
    const line = wire.winopenLine(options);
    assert.ok(line.startsWith('WINOPEN '));
    assert.deepEqual(tabs(line), fieldsExpected, JSON.stringify(options));
  }
  assert.deepEqual(tabs(wire.chromeLine({ window: 'w1', frame: false, controls: ['close'], menuBar: true })), ['0', 'close', '', '', '', '', '1']);
  assert.ok(wire.chromeLine({ window: 'w1' }).startsWith('CHROME@w1 '));
  assert.equal(tabs(wire.chromeLine({ controls: [] }))[1], 'none');
});

test('page rules are written as the launcher reads them, and rule lists that would mean something else are refused', () => {
  const own = { origin: 'file://', calls: true, navigate: true, popups: true, shares: true };
  const cases = [
    [[own], undefined, 'POLICY file:// calls navigate popups shares'],
    [[{ origin: 'file://', calls: true, navigate: true }, { origin: 'https://remote.example', calls: ['public.'], navigate: true }], undefined,
      'POLICY file:// calls navigate; https://remote.example calls:public. navigate'],
    [[{ origin: 'https://*.app.example', calls: ['notes.', 'app.'] }, { origin: 'https://cdn.example' }], 'w1',
      'POLICY@w1 https://*.app.example calls:notes.,app.; https://cdn.example'],
    [[{ origin: 'file://', calls: false, shares: true }], 'main', 'POLICY@main file:// shares'],
    ['file:// calls', undefined, 'POLICY file:// calls'],
    // Taking the rules away: the space stays, the rules are blank.
    [null, undefined, 'POLICY '],
    [null, 'w1', 'POLICY@w1 '],
  ];
  for (const [rules, window, line] of cases) assert.equal(wire.policyLine(rules, window), line, JSON.stringify(rules));
  const refused = [
    [],  // the launcher would read no rules as "nothing declared": everything allowed
    {},
    [{ calls: true }],
    [{ origin: 'https://a.example calls' }],
    [{ origin: 'https://a.example;file://', calls: true }],
    [{ origin: 'file://', calls: [] }],
    [{ origin: 'file://', calls: 'notes.' }],
    [{ origin: 'file://', calls: ['notes.,app.'] }],
    [{ origin: 'file://', calls: ['a b'] }],
    'file:// calls\nQUIT',
  ];
  for (const rules of refused) assert.throws(() => wire.policyLine(rules), TypeError, JSON.stringify(rules));
  assert.throws(() => wire.policyLine(null, 'w 1'), TypeError);
});

test('launcher lines parse into their fields; malformed ones are marked bad', () => {
  const payload = JSON.stringify({ method: 'dice.roll', params: { sides: 6 } });
  const call = wire.parseEvent(`CALL 0123abcd ${JSON.stringify([payload, 'file://'])}`);
  assert.deepEqual(
    { id: call.id, window: call.window, method: call.method, params: call.params, origin: call.origin },
    { id: '0123abcd', window: 'main', method: 'dice.roll', params: { sides: 6 }, origin: 'file://' },
  );
  const second = wire.parseEvent(`CALL w1:982 ${JSON.stringify(['not json', 'http://127.0.0.1:8080'])}`);
  assert.deepEqual([second.id, second.window, second.method, second.payload], ['w1:982', 'w1', null, 'not json']);
  const cases = [
    ['NAVQ n4 main\thttps://example.test/\tmain', { kind: 'NAVQ', question: 'n4', window: 'main', url: 'https://example.test/', frame: 'main', external: false }],
    ['NAVQ n5 w1\tmailto:a@b\t', { kind: 'NAVQ', question: 'n5', window: 'w1', url: 'mailto:a@b', frame: '', external: true }],
    ['POPUPQ p1 -\tmain\thttps://x/\texternal', { kind: 'POPUPQ', question: 'p1', window: null, opener: 'main', url: 'https://x/', default: 'external' }],
    ['POPUPQ p2 popup1\tmain\thttps://x/\twindow', { kind: 'POPUPQ', question: 'p2', window: 'popup1', opener: 'main', url: 'https://x/', default: 'window' }],
    ['NAV {"window":"main","kind":"fail","url":"http://x/","error":"timeout"}', { kind: 'NAV', navKind: 'fail', window: 'main', url: 'http://x/', error: 'timeout' }],
    ['POPUP {"window":null,"url":"https://x/","action":"deny"}', { kind: 'POPUP', window: null, url: 'https://x/', action: 'deny' }],
    ['GOT 7 null', { kind: 'GOT', id: '7', value: null, text: 'null' }],
    ['GOT r3 {"ok":true}', { kind: 'GOT', id: 'r3', value: { ok: true }, text: '{"ok":true}' }],
    ['SYS theme dark', { kind: 'SYS', notice: 'theme', words: ['theme', 'dark'], dark: true }],
    ['SYS screens', { kind: 'SYS', notice: 'screens', words: ['screens'], dark: undefined }],
    ['WINSTATE w1 {"fullscreen":false,"maximized":true,"minimized":false,"focused":true,"screenId":0}', { kind: 'WINSTATE', window: 'w1', state: { fullscreen: false, maximized: true, minimized: false, focused: true, screenId: 0 } }],
    ['WINCLOSED about', { kind: 'WINCLOSED', window: 'about' }],
    ['MENU save', { kind: 'MENU', id: 'save' }],
    ['CTX copy-link', { kind: 'CTX', id: 'copy-link' }],
    ['TRAY show', { kind: 'TRAY', id: 'show' }],
    ['TRAYCLICK', { kind: 'TRAYCLICK' }],
    ['HOTKEY boss', { kind: 'HOTKEY', name: 'boss' }],
    ['CLIPCHANGE 42 1', { kind: 'CLIPCHANGE', count: 42, own: true }],
    ['NOTIFYACTION n1\treply\tline one\\nline two\\\\', { kind: 'NOTIFYACTION', id: 'n1', action: 'reply', reply: 'line one\nline two\\' }],
    ['DOWNLOAD {"id":3,"url":"u","filename":"f","path":null,"state":"denied","kind":"x"}', { kind: 'DOWNLOAD', id: 3, state: 'denied' }],
    ['DROP ["C:\\\\a.txt"]', { kind: 'DROP', paths: ['C:\\a.txt'] }],
    ['AUDIOTAP AAAA\t48000\t2\t1\t99', { kind: 'AUDIOTAP', data: 'AAAA', sampleRate: 48000, channels: 2, frames: 1, tick: 99 }],
    ['HELLO tok', { kind: 'HELLO', token: 'tok' }],
  ];
  for (const [line, expected] of cases) {
    const e = wire.parseEvent(line);
    for (const [k, v] of Object.entries(expected)) assert.deepEqual(e[k], v, `${line}: ${k}`);
  }
  for (const line of ['CALL', 'CALL x', 'CALL x {"a":1}', 'CALL x [', 'NAVQ', 'NAV nope', 'GOT 7', 'WINSTATE main normal', 'DROP null']) {
    assert.equal(wire.parseEvent(line).bad, true, line);
  }
});
