import { EventEmitter } from 'node:events';
import { ChildProcess } from 'node:child_process';

export interface StartOptions {
  /** vorlix-launcher.exe (a Linux path under Wine). */
  launcher: string;
  /** An http(s) URL or an HTML file path. */
  page: string;
  /** vorlix-peer.exe: needed under Wine, where a Linux process cannot open the pipe. */
  peer?: string;
  /** The wine64 binary (default $WINE64 or /usr/lib/wine/wine64). */
  wine?: string;
  title?: string;
  width?: number;
  height?: number;
  version?: string;
  /** VORLIX_NO_MAIN_WINDOW=1. */
  headless?: boolean;
  /** VORLIX_PIPE_TOKEN: the launcher greets with HELLO <token>. */
  token?: string;
  /** VORLIX_POLICY: the page rules in force from the first page on. */
  policy?: PolicyRules;
  env?: Record<string, string>;
  /** ms the relay keeps reading after the backend ends (Wine only). */
  linger?: number;
  cwd?: string;
  stderr?: 'inherit' | 'ignore' | 'pipe';
}

/** One rule: an origin pattern ("file://", an exact origin, or "https://*.example.com") and what its pages get. */
export interface PolicyRule {
  origin: string;
  /** true: every page call reaches the backend; a list: only methods starting with one of these prefixes. */
  calls?: boolean | string[];
  /** Loaded without a navigation question; navigations to origins without it are refused at once. */
  navigate?: boolean;
  /** May open popups (asked with POPUPQ); other pages' popups are denied at once. */
  popups?: boolean;
  /** May read share files by script. */
  shares?: boolean;
}
/** A non-empty list of rules, or their text as the launcher reads it. */
export type PolicyRules = PolicyRule[] | string;

export interface Call {
  kind: 'CALL';
  id: string;
  window: string;
  method: string | null;
  params: unknown;
  origin: string;
  payload: unknown;
}

export interface NavigationQuestion { kind: 'NAVQ'; question: string; window: string; url: string; frame: string; external: boolean }
export interface PopupQuestion { kind: 'POPUPQ'; question: string; window: string | null; opener: string; url: string; default: string }

export interface MenuItem {
  id?: string;
  label?: string;
  accelerator?: string;
  checked?: boolean;
  disabled?: boolean;
  enabled?: boolean;
  separator?: boolean;
  role?: string;
  items?: MenuItemSpec[];
}
export type MenuItemSpec = MenuItem | '-';
export interface Menu { title?: string; role?: 'edit'; items: MenuItemSpec[] }
export interface TraySpec { title?: string; icon?: string; template?: boolean; tooltip?: string; primaryClick?: boolean; items?: MenuItemSpec[] }

export interface WindowOptions {
  id: string;
  page: string;
  title?: string;
  width?: number;
  height?: number;
  frame?: boolean;
  transparent?: boolean;
  squareCorners?: boolean;
  x?: number;
  y?: number;
  menuBar?: boolean;
  owner?: string;
}
export interface ChromeOptions {
  window?: string;
  frame?: boolean;
  controls?: 'all' | 'none' | string | string[];
  transparent?: boolean;
  backdrop?: string;
  squareCorners?: boolean;
  menuBar?: boolean;
}
export interface Target { window?: string }
export interface NotifyAction { id: string; title?: string; reply?: boolean; placeholder?: string }

export class App extends EventEmitter {
  readonly exited: Promise<number>;
  exitCode: number | null;
  child: ChildProcess;
  start(options: StartOptions): this;
  handle(method: string, fn: (params: any, call: Call) => unknown): this;
  onNavigate(fn: (q: NavigationQuestion) => 'allow' | 'deny' | 'external' | void | Promise<'allow' | 'deny' | 'external' | void>): this;
  onPopup(fn: (q: PopupQuestion) => 'window' | 'external' | 'deny' | void | Promise<'window' | 'external' | 'deny' | void>): this;
  /** POLICY (the process's rules) or, with a window, POLICY@<window> (a list that narrows them for that window; send it before openWindow). null takes the rules away. */
  setPolicy(rules: PolicyRules | null, target?: Target): boolean;
  clearPolicy(target?: Target): boolean;
  send(...lines: string[]): boolean;
  /** A raw request: make(id) builds its line; routed ids (q<n>) are for commands answered like page calls. */
  request(make: (id: string) => string, options?: { routed?: boolean; what?: string }): Promise<any>;
  next(event: string, test?: (e: any) => boolean): Promise<any>;
  quit(): Promise<number>;
  kill(): void;

  eval(script: string, target?: Target): boolean;
  emitToPage(event: string, data?: unknown, target?: Target): boolean;
  setTitle(title: string, target?: Target): boolean;
  setSize(width: number, height: number, target?: Target): boolean;
  openWindow(options: WindowOptions): boolean;
  closeWindow(id: string): boolean;
  windowOp(op: string, target?: Target): boolean;
  show(options?: Target & { activate?: boolean }): boolean;
  hide(target?: Target): boolean;
  geometryReports(on: boolean): boolean;
  setChrome(options: ChromeOptions): boolean;
  dragWindow(target?: Target): boolean;
  resizeWindow(edge: string, target?: Target): boolean;
  reload(): boolean;
  print(target?: Target): boolean;
  pipeLock(name: string): boolean;

  setMenu(menus: Menu[], target?: Target): boolean;
  resetMenu(window: string): boolean;
  updateMenuItem(id: string, patch: { label?: string; checked?: boolean; enabled?: boolean; window?: string }): boolean;
  setTray(spec: TraySpec): boolean;
  removeTray(): boolean;
  setContextMenu(items: MenuItemSpec[]): boolean;
  clearContextMenu(): boolean;
  suppressContextMenu(on: boolean): boolean;

  alert(message: string, options?: { detail?: string; ok?: string }): Promise<true>;
  confirm(message: string, options?: { detail?: string; ok?: string; cancel?: string }): Promise<boolean>;
  prompt(message: string, options?: { value?: string; ok?: string; cancel?: string }): Promise<string | null>;
  openFile(options?: { types?: string[] }): Promise<string | null>;
  openFiles(options?: { types?: string[] }): Promise<string[] | null>;
  saveFile(options?: { types?: string[]; name?: string }): Promise<string | null>;
  pickFolder(): Promise<string | null>;
  find(text: string, options?: { forward?: boolean; matchCase?: boolean }): Promise<{ found: boolean; matches?: number; activeMatch?: number }>;
  stopFind(): Promise<true>;

  get(query: string): Promise<any>;
  windows(): Promise<string[]>;
  windowState(window?: string): Promise<any>;
  readClipboard(): Promise<any>;
  screens(): Promise<any[]>;
  menuItem(id: string, target?: Target): Promise<{ exists: boolean; label?: string; checked?: boolean; enabled?: boolean }>;
  registerHotkey(name: string, combo: string): Promise<{ ok: boolean; error?: string }>;
  unregisterHotkey(name: string): boolean;
  keystroke(combo: string): Promise<{ ok: boolean; trusted: boolean }>;

  notify(options: { id?: string; title?: string; body?: string; subtitle?: string; sound?: boolean; actions?: NotifyAction[] }): boolean;
  writeClipboard(data: { text?: string; html?: string; image?: string; fallbackText?: string; paths?: string[] }): boolean;
  watchClipboard(intervalMs: number): boolean;
  checkPermission(name: string): Promise<{ status: string }>;
  requestPermission(name: string): Promise<{ status: string }>;
  shell(op: 'open' | 'reveal' | 'trash', target: string): Promise<{ ok: boolean; error?: string }>;
  openExternal(target: string): Promise<{ ok: boolean; error?: string }>;
  keepAwake(on: boolean, options?: { display?: boolean }): Promise<{ ok: boolean }>;
  beep(): Promise<{ ok: boolean }>;
  playSound(name?: string): Promise<{ ok: boolean }>;
  getSecret(service: string, account: string): Promise<{ ok: boolean; value?: string | null; error?: string }>;
  setSecret(service: string, account: string, value: string): Promise<{ ok: boolean; error?: string }>;
  deleteSecret(service: string, account: string): Promise<{ ok: boolean; error?: string }>;
  getCookies(url?: string): Promise<{ ok: boolean; cookies?: any[]; error?: string }>;
  setCookie(cookie: { name: string; value?: string; domain?: string; path?: string; expires?: number; secure?: boolean; httpOnly?: boolean; sameSite?: string }): Promise<{ ok: boolean; error?: string }>;
  deleteCookie(cookie: { name: string; domain?: string; path?: string }): Promise<{ ok: boolean; removed?: number; error?: string }>;
  attention(repeat?: number): boolean;
  badge(text?: string): boolean;
  progress(value?: number | null): boolean;
  appIcon(file?: string): boolean;
  launchAtLogin(op: 'get' | boolean, exePath: string): Promise<{ status: 'enabled' | 'disabled' | 'unsupported' }>;
  voices(): Promise<{ ok: boolean; voices: any[] }>;
  say(text: string, options?: { voice?: string; rate?: number }): Promise<{ ok: boolean; error?: string }>;
  stopSpeaking(): boolean;
  printToPdf(file: string, target?: Target): Promise<{ ok: boolean; path?: string; error?: string }>;
  capture(screen?: number): Promise<{ ok: boolean; path?: string; width?: number; height?: number; error?: string }>;
  thumbnail(file: string, size?: number): Promise<{ ok: boolean; path?: string; width?: number; height?: number; error?: string }>;
  dragOut(paths: string[], target?: Target): boolean;
  authenticate(reason?: string): Promise<{ ok: boolean }>;
  unsupported(token: 'OSA' | 'OCR' | 'RECORD' | 'WINCTRL' | 'PICKCOLOR' | 'SPOTLIGHT'): Promise<{ ok: false; error: string }>;
  ai(sub?: string): Promise<any>;
  startAudioTap(options?: { scope?: 'system' | 'app'; excludeSelf?: boolean; intervalMs?: number }): Promise<{ ok: boolean; sampleRate?: number; channels?: number; code?: string; message?: string }>;
  stopAudioTap(): boolean;
}

export function launch(options: StartOptions): App;
export function winePath(linuxPath: string): string;
export function parseEvent(line: string): { kind: string; [field: string]: any };
export const wire: {
  escapeField(text: string): string;
  unescapeField(text: string): string;
  parseEvent(line: string): { kind: string; [field: string]: any };
  menuLines(menus: Menu[], window?: string): string[];
  trayLines(spec: TraySpec): string[];
  contextLines(items: MenuItemSpec[]): string[];
  winopenLine(options: WindowOptions): string;
  chromeLine(options: ChromeOptions): string;
  policyText(rules: PolicyRules | null): string;
  policyLine(rules: PolicyRules | null, window?: string): string;
  emitScript(event: string, data?: unknown): string;
};
