'use strict';
// The demo page: every backend call goes through window.vorl, the API the launcher injects.

const $ = (id) => document.getElementById(id);

function log(text) {
  const li = document.createElement('li');
  const when = document.createElement('span');
  when.className = 'when';
  when.textContent = new Date().toLocaleTimeString();
  li.append(when, text);
  const list = $('log');
  list.prepend(li);
  while (list.children.length > 7) list.lastChild.remove();
}

function status(text, kind) {
  const pill = $('status');
  pill.textContent = text;
  pill.className = 'pill ' + kind;
}

// One call with its round-trip time.
async function ask(method, params) {
  const started = performance.now();
  const value = await window.vorl.api.call(method, params);
  return { value, ms: performance.now() - started };
}

async function hello() {
  try {
    const { value, ms } = await ask('app.hello', { userAgent: navigator.userAgent, href: location.href });
    $('greeting').textContent = value.greeting;
    $('runtime').textContent = value.runtime;
    $('platform').textContent = value.platform;
    $('origin').textContent = value.origin;
    $('hello-ms').textContent = ms.toFixed(1) + ' ms';
    status('connected', 'live');
    log('app.hello answered');
    // Tell the backend the answer is on screen.
    window.vorl.api.call('page.rendered', { width: innerWidth, height: innerHeight }).catch(() => {});
  } catch (err) {
    status('the backend did not answer', 'broken');
    log('app.hello failed: ' + (err && err.error ? err.error : err));
  }
}

function wire() {
  const api = window.vorl.api;
  api.on('clock', (data) => {
    $('clock').textContent = data.time;
    $('ticks').textContent = String(data.tick);
    $('meter-bar').style.width = ((data.tick % 10) + 1) * 10 + '%';
  });
  api.on('notice', (data) => log(data.text));

  $('roll').addEventListener('click', async () => {
    const die = $('die');
    try {
      const { value, ms } = await ask('dice.roll', { sides: 6 });
      die.textContent = String(value.value);
      die.classList.remove('spin');
      void die.offsetWidth;  // restart the animation
      die.classList.add('spin');
      $('answer').textContent = `dice.roll → ${value.value} in ${ms.toFixed(1)} ms`;
      $('answer').className = 'ok';
      log('dice.roll answered ' + value.value);
    } catch (err) {
      $('answer').textContent = 'dice.roll failed: ' + JSON.stringify(err);
      $('answer').className = 'error';
    }
  });
  $('fail').addEventListener('click', async () => {
    try {
      await ask('demo.fail', {});
      $('answer').textContent = 'demo.fail succeeded?';
    } catch (err) {
      $('answer').textContent = 'rejected as asked: ' + (err && err.error ? err.error : JSON.stringify(err));
      $('answer').className = 'error';
      log('demo.fail rejected, as asked');
    }
  });
  $('rename').addEventListener('click', async () => {
    const { value } = await ask('demo.rename', {});
    log('window renamed to "' + value.title + '"');
  });
}

if (window.vorl && window.vorl.api) {
  wire();
  hello();
} else {
  status('no window.vorl: not running in the launcher', 'broken');
}
