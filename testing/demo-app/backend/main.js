#!/usr/bin/env node
'use strict';
// The demo application's backend: what a framework user writes. It starts the launcher on
// the demo page (through vorlix-peer.exe under Wine), answers the page's calls, pushes a
// clock into the page, retitles and resizes the window, and quits.
//
//   node main.js [--browser HOST:PORT] [--screenshot FILE] [--seconds N] [--quiet]
//                [--peer vorlix-peer.exe] [--launcher vorlix-launcher.exe]
//
// Run inside a Wine session (scripts/demo.sh sets one up). --browser makes the stand-in
// runtime show the page in that Chromium (real-browser mode). Exit code: the launcher's,
// or 3 when the page never called the backend.

const path = require('node:path');
const os = require('node:os');
const { execFile } = require('node:child_process');
const { Backend } = require('./vorlix_wire');

const root = path.resolve(__dirname, '../../..');
const pageFile = path.resolve(__dirname, '../page/index.html');
const TITLE = 'vorlix demo';
const LIVE_TITLE = 'vorlix demo - talking to Node';
const NO_CALL = 3;

function options(argv) {
  const o = {
    peer: path.join(root, 'build/win64/bin/vorlix-peer.exe'),
    launcher: path.join(root, 'build/demo/app/vorlix-launcher.exe'),
    browser: '',
    screenshot: '',
    seconds: 6,
    quiet: false,
  };
  for (let i = 2; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--peer') o.peer = path.resolve(value());
    else if (a === '--launcher') o.launcher = path.resolve(value());
    else if (a === '--browser') o.browser = value();
    else if (a === '--screenshot') o.screenshot = path.resolve(value());
    else if (a === '--seconds') o.seconds = Number(value());
    else if (a === '--quiet') o.quiet = true;
    else throw new Error(`unknown option ${a}`);
  }
  return o;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function trace(arrow, line) {
  const shown = line.length > 150 ? line.slice(0, 147) + '...' : line;
  process.stdout.write(`  ${arrow} : ${shown}\n`);
}

// The launcher's window, found by its title on the X display (Wine names X windows after
// their captions); the whole screen when that fails.
function screenshot(file, title) {
  return new Promise((resolve) => {
    execFile('import', ['-window', title, file], (err) => {
      if (!err) return resolve(true);
      execFile('import', ['-window', 'root', file], (err2) => resolve(!err2));
    });
  });
}

async function main() {
  const o = options(process.argv);
  const app = new Backend();
  const state = { pageCalled: false, rendered: null, rolls: 0, clock: null, tick: 0 };

  if (!o.quiet) {
    app.on('sent', (line) => trace('backend  -> launcher', line));
    app.on('line', (e) => trace('launcher -> backend ', e.line));
  }

  const rendered = new Promise((resolve) => {
    app
      .handle('client.hello', () => null)
      .handle('app.hello', (params, call) => {
        state.pageCalled = true;
        setImmediate(() => liven());
        return {
          greeting: 'Hello from the Node backend',
          runtime: `Node ${process.version}`,
          platform: `${os.type()} ${os.release().split("-")[0]} (${process.arch})`,
          origin: call.origin,
        };
      })
      .handle('page.rendered', (params) => {
        state.rendered = params;
        resolve(params);
        return null;
      })
      .handle('dice.roll', (params) => {
        const sides = Number.isInteger(params && params.sides) && params.sides > 1 ? params.sides : 6;
        state.rolls++;
        return { value: 1 + Math.floor(Math.random() * sides) };
      })
      .handle('demo.fail', () => {
        throw new Error('the backend refused, as the page asked');
      })
      .handle('demo.rename', () => {
        const title = `${TITLE} - renamed at ${new Date().toLocaleTimeString()}`;
        app.title(title);
        return { title };
      })
      .handle('quit', () => {
        setImmediate(() => app.quit());
        return null;
      });
  });

  // Once the page has said hello: retitle, resize, and start the clock.
  function liven() {
    app.title(LIVE_TITLE);
    app.size(900, 600);
    app.push('notice', { text: 'window retitled and resized by the backend' });
    const tick = () => {
      state.tick++;
      app.push('clock', { time: new Date().toLocaleTimeString('en-GB'), tick: state.tick });
    };
    tick();
    state.clock = setInterval(tick, 1000);
  }

  app.start({
    peer: o.peer,
    launcher: o.launcher,
    page: pageFile,
    title: TITLE,
    width: 960,
    height: 640,
    version: '1.0.0',
    env: o.browser ? { VORLIX_STANDIN_BROWSER: o.browser } : {},
  });

  let code;
  const page = await Promise.race([rendered, sleep(30000).then(() => null), app.exited.then(() => null)]);
  if (page) {
    await sleep(2500);  // a few clock ticks
    // A user pressing the page's buttons: each click runs in the page and makes its own call,
    // the first one answered with an error.
    app.eval("document.getElementById('fail').click()");
    await sleep(500);
    app.eval("document.getElementById('roll').click()");
    await sleep(1000);
    if (o.screenshot) {
      const ok = await screenshot(o.screenshot, LIVE_TITLE);
      process.stderr.write(ok ? `demo-app: screenshot saved to ${o.screenshot}\n` : 'demo-app: the screenshot failed\n');
    }
    await sleep(Math.max(0, o.seconds * 1000 - 4000));
    clearInterval(state.clock);
    code = await app.quit();
  } else {
    process.stderr.write('demo-app: the page never called the backend\n');
    if (o.screenshot) await screenshot(o.screenshot, TITLE);
    clearInterval(state.clock);
    await Promise.race([app.quit(), sleep(15000)]);
    app.kill();
    code = NO_CALL;
  }
  process.stderr.write(
    `demo-app: page called the backend: ${state.pageCalled ? 'yes' : 'no'}; dice rolls: ${state.rolls}; ` +
      `clock ticks pushed: ${state.tick}; launcher exit code: ${await app.exited}\n`,
  );
  return state.pageCalled ? code : NO_CALL;
}

main().then(
  (code) => process.exit(code),
  (err) => {
    process.stderr.write(`demo-app: ${err.message}\n`);
    process.exit(1);
  },
);
