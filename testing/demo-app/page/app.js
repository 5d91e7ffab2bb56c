'use strict';
// The notes page: every native action is a vorl.api.call the backend answers; what the
// backend sees happen (menus, tray, hotkey, guards) comes back as vorl.api.on events.

const $ = (id) => document.getElementById(id);
const call = (method, params) => window.vorl.api.call(method, params);

function log(text) {
  const li = document.createElement('li');
  const when = document.createElement('span');
  when.className = 'when';
  when.textContent = new Date().toLocaleTimeString('en-GB');
  li.append(when, text);
  const list = $('log');
  list.prepend(li);
  while (list.children.length > 9) list.lastChild.remove();
}

function status(text, kind) {
  const pill = $('status');
  pill.textContent = text;
  pill.className = 'pill ' + kind;
}

function showFile(path, dirty) {
  $('file').textContent = (path || 'untitled') + (dirty ? ' •' : '');
}

let path = null;
let dirty = false;
let sync = null;
// The backend keeps the latest text (it saves on quit): told on every change, a little late.
function markDirty(value) {
  dirty = value;
  showFile(path, dirty);
  clearTimeout(sync);
  sync = setTimeout(() => call('notes.changed', { dirty, text: $('note').value }).catch(() => {}), 150);
}

// Errors come back as the backend's {error} answer.
const reason = (err) => (err && err.error) || String(err);

async function save() {
  try {
    const answer = await call('notes.save', { text: $('note').value });
    if (!answer) return log('save cancelled');
    path = answer.path;
    markDirty(false);
    showFile(path, false);
    log('saved ' + answer.path);
  } catch (err) {
    log('save failed: ' + reason(err));
  }
}

async function open() {
  try {
    const answer = await call('notes.open', {});
    if (!answer) return log('open cancelled');
    $('note').value = answer.text;
    path = answer.path;
    markDirty(false);
    log('opened ' + answer.path);
  } catch (err) {
    log('open failed: ' + reason(err));
  }
}

function htmlOf(text) {
  const escaped = text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
  return '<pre>' + escaped + '</pre>';
}

function wire() {
  const api = window.vorl.api;
  $('note').addEventListener('input', () => markDirty(true));
  $('save').addEventListener('click', save);
  $('open').addEventListener('click', open);
  $('about').addEventListener('click', () => call('notes.about', {}));
  $('copy').addEventListener('click', async () => {
    const text = $('note').value;
    const seen = await call('notes.copy', { text, html: htmlOf(text) });
    $('clipboard').textContent = `${seen.kind}, ${seen.text ? seen.text.length : 0} chars, html ${seen.html ? 'yes' : 'no'}`;
    log('copied; the clipboard reads back as ' + seen.kind);
  });
  $('paste').addEventListener('click', async () => {
    const seen = await call('notes.paste', {});
    if (seen.text) {
      $('note').value += seen.text;
      markDirty(true);
    }
    log('pasted ' + (seen.text ? seen.text.length : 0) + ' chars');
  });

  api.on('note', (data) => {
    $('note').value = data.text;
    path = data.path;
    markDirty(!!data.dirty);
    showFile(path, dirty);
  });
  api.on('command', (data) => {
    if (data.id === 'save') save();
    else if (data.id === 'open') open();
    log(`${data.source} chose "${data.id}"`);
  });
  api.on('state', (data) => ($('state').textContent = data.text));
  api.on('hotkey', (data) => {
    $('hotkey').textContent = `${data.combo} pressed ${data.count}×`;
    log('hotkey ' + data.combo);
  });
  api.on('guard', (data) => log(`${data.kind} to ${data.url}: ${data.action}`));
  api.on('notice', (data) => log(data.text));
}

async function start() {
  try {
    const info = await call('notes.ready', { width: innerWidth, height: innerHeight });
    $('runtime').textContent = info.runtime;
    $('state').textContent = info.state;
    $('hotkey').textContent = info.hotkey + ' (not pressed yet)';
    $('note').value = info.text;
    path = info.path;
    showFile(path, false);
    status('connected', 'live');
    log('backend ready');
  } catch (err) {
    status('the backend did not answer', 'broken');
    log('notes.ready failed: ' + reason(err));
  }
}

if (window.vorl && window.vorl.api) {
  wire();
  start();
} else {
  status('no window.vorl: not running in the launcher', 'broken');
}
