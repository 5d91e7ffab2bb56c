'use strict';
// The library keeps up with the launcher: every row of the launcher's command table is
// written by some function here, and every event the protocol reference lists is either
// emitted under its own name or answered by the library itself. (Runs in the repository,
// where the command table and the reference are; skipped in an installed copy.)
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { eventNames } = require('../lib/app');

const root = path.resolve(__dirname, '../../..');
const table = path.join(root, 'native/src/core/command_table.cpp');
const reference = path.join(root, 'docs/protocol.md');
const inRepo = fs.existsSync(table) && fs.existsSync(reference);
const library = ['lib/app.js', 'lib/wire.js'].map((f) => fs.readFileSync(path.join(__dirname, '..', f), 'utf8')).join('\n');

test('every command-table row has a function that writes it', { skip: !inRepo && 'not in the repository' }, () => {
  const tokens = [...fs.readFileSync(table, 'utf8').matchAll(/^\s*\{"([^"]+)"/gm)].map((m) => m[1].replace(/[ @]+$/, ''));
  assert.ok(tokens.length > 50, 'rows read from the command table');
  const missing = [...new Set(tokens)].filter((t) => !new RegExp(`[\`'"]${t}[\\s'"\`@$]`).test(library));
  assert.deepEqual(missing, []);
});

test('every event of the reference is emitted by name or handled by the library', { skip: !inRepo && 'not in the repository' }, () => {
  const text = fs.readFileSync(reference, 'utf8');
  const events = text.slice(text.indexOf('\n## Events'), text.indexOf('\n## ', text.indexOf('\n## Events') + 5));
  const names = [...events.matchAll(/^### `([A-Z]+)`/gm)].map((m) => m[1]);
  assert.ok(names.length > 15, 'events read from the reference');
  const handled = new Set(['CALL', 'GOT', 'NAVQ', 'POPUPQ', 'SYS']);
  assert.deepEqual(names.filter((n) => !handled.has(n) && !eventNames[n]), []);
});
