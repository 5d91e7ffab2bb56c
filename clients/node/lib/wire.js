'use strict';
// The pure half of the wire: escaping, command lines, and parsed events. No I/O here, so
// every rule can be tested without a launcher.

// Fields the launcher unescapes (scripts, clipboard data, paths of most services): the
// backslash first, then the three breaks a line cannot hold.
function escapeField(text) {
  return String(text).replace(/[\\\n\r\t]/g, (c) => ({ '\\': '\\\\', '\n': '\\n', '\r': '\\r', '\t': '\\t' })[c]);
}

// The launcher's own unescape, for the fields it escapes (a notification's reply text).
function unescapeField(text) {
  return String(text).replace(/\\(.)/gs, (_, c) => ({ n: '\n', r: '\r', t: '\t' })[c] ?? c);
}

// A field taken byte for byte: a TAB would start the next field, a line break a new command.
function plainField(text, what = 'field') {
  const s = text === undefined || text === null ? '' : String(text);
  if (/[\t\r\n]/.test(s)) throw new TypeError(`${what} cannot hold a tab or line break: ${JSON.stringify(s)}`);
  return s;
}

// The rest of a line (titles, pipe names): only line breaks are harmful.
function lineText(text, what = 'text') {
  const s = String(text);
  if (/[\r\n]/.test(s)) throw new TypeError(`${what} cannot hold a line break`);
  return s;
}

// A word inside a command (request ids, window ids, names): no space, "@", tab or break.
function word(text, what = 'id') {
  const s = String(text);
  if (s === '' || /[\s@]/.test(s)) throw new TypeError(`not a usable ${what}: ${JSON.stringify(text)}`);
  return s;
}

// "TOKEN " for the main window, "TOKEN@w " for another.
function targeted(token, window) {
  return window === undefined || window === null || window === 'main' ? `${token} ` : `${token}@${word(window, 'window id')} `;
}

const flag = (v) => (v === undefined || v === null ? '' : v ? '1' : '0');
const fields = (...list) => list.join('\t');

// Menu, tray and context-menu items from plain objects:
//   { id, label, accelerator, checked, disabled }   an item
//   { separator: true } or '-'                       a separator
//   { role: 'copy' }                                 a role item
//   { id, label, items: [...] }                      a submenu
function itemLines(items, out = []) {
  for (const item of items || []) {
    if (item === '-' || (item && item.separator)) {
      out.push('SEP');
    } else if (item && item.role) {
      out.push(`ROLEITEM ${plainField(item.role, 'role')}`);
    } else if (item && Array.isArray(item.items)) {
      out.push(`SUB ${fields(plainField(item.id ?? '', 'item id'), plainField(item.label ?? '', 'label'))}`);
      itemLines(item.items, out);
      out.push('SUBEND');
    } else if (item && item.id !== undefined) {
      const flags = (item.checked ? 'c' : '') + (item.disabled || item.enabled === false ? 'd' : '');
      out.push(
        `ITEM ${fields(
          plainField(item.id, 'item id'),
          plainField(item.label ?? '', 'label'),
          plainField(item.accelerator ?? '', 'accelerator'),
          flags,
        )}`,
      );
    } else {
      throw new TypeError(`not a menu item: ${JSON.stringify(item)}`);
    }
  }
  return out;
}

// Top-level menus: [{ title, items }] or [{ role: 'edit', items }].
function menuLines(menus, window) {
  const out = [window === undefined || window === null || window === '' ? 'MENUBEGIN' : `MENUBEGIN@${word(window, 'window id')}`];
  for (const menu of menus || []) {
    out.push(menu.role ? `MENUROLE ${plainField(menu.role, 'role')}` : `MENU ${lineText(menu.title ?? '', 'menu title')}`);
    itemLines(menu.items, out);
  }
  out.push('MENUEND');
  return out;
}

function trayLines({ title = '', icon = '', template, tooltip = '', primaryClick = false, items = [] } = {}) {
  const head = fields(plainField(title, 'title'), plainField(icon, 'icon'), template === false ? '0' : '1', plainField(tooltip, 'tooltip'), primaryClick ? '1' : '0');
  return [`TRAYBEGIN ${head}`, ...itemLines(items), 'TRAYEND'];
}

function contextLines(items) {
  return ['CTXBEGIN', ...itemLines(items), 'CTXEND'];
}

// WINOPEN with every field; reserved fields stay empty.
function winopenLine(o) {
  const size = o.width !== undefined || o.height !== undefined ? `${Math.round(o.width ?? 600)}x${Math.round(o.height ?? 400)}` : '';
  const f = [
    word(o.id, 'window id'),
    plainField(o.page ?? '', 'page'),
    plainField(o.title ?? '', 'title'),
    size,
    o.frame === false ? '0' : '',
    '',
    o.transparent ? '1' : '',
    '',
    o.squareCorners ? '1' : '',
    '',
    o.x !== undefined && o.y !== undefined ? String(Math.round(o.x)) : '',
    o.x !== undefined && o.y !== undefined ? String(Math.round(o.y)) : '',
    o.menuBar === false ? '0' : '',
    '',
    o.owner ? word(o.owner, 'owner window id') : '',
  ];
  return `WINOPEN ${f.join('\t')}`;
}

function chromeLine(o = {}) {
  const controls = Array.isArray(o.controls) ? (o.controls.length ? o.controls.join(',') : 'none') : o.controls ?? '';
  return (
    targeted('CHROME', o.window) +
    fields(flag(o.frame), plainField(controls, 'controls'), flag(o.transparent), plainField(o.backdrop ?? '', 'backdrop'), flag(o.squareCorners), '', flag(o.menuBar))
  );
}

// The page rules of POLICY and VORLIX_POLICY from plain objects:
//   [{ origin: 'file://', calls: true, navigate: true, popups: true, shares: true },
//    { origin: 'https://remote.example', calls: ['public.'], navigate: true }]
// or the rule text itself. null takes the rules away (''); an empty list is refused, as
// the launcher would read it as "no rules" and let every page do everything.
function policyText(rules) {
  if (rules === null || rules === undefined) return '';
  if (typeof rules === 'string') return lineText(rules, 'policy');
  if (!Array.isArray(rules)) throw new TypeError('policy: a list of rules, their text, or null');
  if (rules.length === 0) throw new TypeError('policy: no rules would allow everything; pass null to take the rules away');
  const token = (text, what) => {
    const s = String(text ?? '');
    if (s === '' || /[\s;,]/.test(s)) throw new TypeError(`policy: not a usable ${what}: ${JSON.stringify(text)}`);
    return s;
  };
  return rules
    .map((rule) => {
      if (!rule || typeof rule !== 'object') throw new TypeError(`policy: not a rule: ${JSON.stringify(rule)}`);
      const words = [token(rule.origin, 'origin pattern')];
      if (rule.calls === true) words.push('calls');
      else if (Array.isArray(rule.calls)) {
        if (rule.calls.length === 0) throw new TypeError(`policy: calls of ${rule.origin}: true or method-name prefixes`);
        words.push('calls:' + rule.calls.map((p) => token(p, 'method prefix')).join(','));
      } else if (rule.calls !== undefined && rule.calls !== false) throw new TypeError(`policy: calls of ${rule.origin}: true or method-name prefixes`);
      for (const capability of ['navigate', 'popups', 'shares']) if (rule[capability]) words.push(capability);
      return words.join(' ');
    })
    .join('; ');
}

// POLICY for the process, POLICY@<window> for one window's narrowing list ("main" too:
// it is a window here, not the process). The space after the target is part of the
// command even when the rules are blank.
function policyLine(rules, window) {
  const head = window === undefined || window === null ? 'POLICY ' : `POLICY@${word(window, 'window id')} `;
  return head + policyText(rules);
}

// The script that raises a page event: JSON text, never pasted strings.
function emitScript(event, data) {
  return `window.__emit(${JSON.stringify({ event: String(event), data: data === undefined ? null : data })})`;
}

// One launcher line as an object with `kind` (its first word) and the fields of that kind.
function parseEvent(line) {
  const space = line.indexOf(' ');
  const kind = space < 0 ? line : line.slice(0, space);
  const rest = space < 0 ? '' : line.slice(space + 1);
  const bad = { kind, rest, bad: true };
  const json = (text) => {
    try {
      return { ok: true, value: JSON.parse(text) };
    } catch {
      return { ok: false };
    }
  };
  const idAndRest = () => {
    const cut = rest.indexOf(' ');
    return cut <= 0 ? null : [rest.slice(0, cut), rest.slice(cut + 1)];
  };
  switch (kind) {
    case 'CALL': {
      const parts = idAndRest();
      const args = parts && json(parts[1]);
      if (!args || !args.ok || !Array.isArray(args.value)) return bad;
      const [id] = parts;
      const [payload, origin] = args.value;
      const colon = id.indexOf(':');
      const call = { kind, id, window: colon < 0 ? 'main' : id.slice(0, colon), payload, origin, method: null, params: undefined };
      const body = typeof payload === 'string' ? json(payload) : { ok: false };
      if (body.ok && body.value && typeof body.value.method === 'string') {
        call.method = body.value.method;
        call.params = body.value.params;
      }
      return call;
    }
    case 'GOT': {
      const parts = idAndRest();
      if (!parts) return bad;
      const v = json(parts[1]);
      return { kind, id: parts[0], value: v.ok ? v.value : undefined, text: parts[1] };
    }
    case 'NAVQ': {
      const parts = idAndRest();
      if (!parts) return bad;
      const [window, url = '', frame = ''] = parts[1].split('\t');
      return { kind, question: parts[0], window, url, frame, external: frame === '' };
    }
    case 'POPUPQ': {
      const parts = idAndRest();
      if (!parts) return bad;
      const [target, opener = '', url = '', fallback = ''] = parts[1].split('\t');
      return { kind, question: parts[0], window: target === '-' ? null : target, opener, url, default: fallback };
    }
    case 'NAV':
    case 'POPUP':
    case 'DOWNLOAD':
    case 'DROP': {
      const v = json(rest);
      if (!v.ok || v.value === null) return bad;
      if (kind === 'DROP') return { kind, paths: v.value };
      // NAV's own "kind" (start, commit, ...) is navKind: kind stays the line's word.
      return kind === 'NAV' ? { ...v.value, kind, navKind: v.value.kind } : { ...v.value, kind };
    }
    case 'WINSTATE': {
      const parts = idAndRest();
      const v = parts && json(parts[1]);
      if (!v || !v.ok) return bad;
      return { kind, window: parts[0], state: v.value };
    }
    case 'WINGEOM':
    case 'WINCLOSED':
      return { kind, window: rest };
    case 'MENU':
    case 'CTX':
    case 'TRAY':
    case 'NOTIFYCLICK':
      return { kind, id: rest };
    case 'HOTKEY':
      return { kind, name: rest };
    case 'TRAYCLICK':
      return { kind };
    case 'HELLO':
      return { kind, token: rest };
    case 'SYS': {
      const words = rest.split(' ');
      return { kind, notice: words[0], words, dark: words[0] === 'theme' ? words[1] === 'dark' : undefined };
    }
    case 'CLIPCHANGE': {
      const [count, own] = rest.split(' ');
      return { kind, count: Number(count), own: own === '1' };
    }
    case 'NOTIFYACTION': {
      const [id, action = '', reply = ''] = rest.split('\t');
      return { kind, id, action, reply: unescapeField(reply) };
    }
    case 'AUDIOTAP': {
      const [data, rate, channels, frames, tick] = rest.split('\t');
      return { kind, data, sampleRate: Number(rate), channels: Number(channels), frames: Number(frames), tick: Number(tick) };
    }
    default:
      return { kind, rest };
  }
}

module.exports = {
  escapeField,
  unescapeField,
  plainField,
  lineText,
  word,
  targeted,
  itemLines,
  menuLines,
  trayLines,
  contextLines,
  winopenLine,
  chromeLine,
  policyText,
  policyLine,
  emitScript,
  parseEvent,
};
