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

// A short mono 16-bit PCM WAV.
function wav(samples = 800, rate = 8000) {
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i++) data.writeInt16LE(Math.round(Math.sin(i / 5) * 8000), i * 2);
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36);
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]).toString('base64');
}

// Numbers each buffer source when it starts and records how it is stopped: the delay
// from now (a fade) or null (cut at once). Also records every glide.
const AUDIO_LOG = `(() => {
  const log = (window.__audioLog = { starts: 0, stops: [], glides: [] });
  const proto = AudioBufferSourceNode.prototype;
  const start = proto.start;
  const stop = proto.stop;
  proto.start = function (...a) { this.__n = ++log.starts; return start.apply(this, a); };
  proto.stop = function (...a) {
    log.stops.push([this.__n, a.length ? Math.round((a[0] - this.context.currentTime) * 1000) / 1000 : null]);
    return stop.apply(this, a);
  };
  const glide = AudioParam.prototype.setTargetAtTime;
  AudioParam.prototype.setTargetAtTime = function (v, t, tc) { log.glides.push([v, tc]); return glide.call(this, v, t, tc); };
})();`;

async function samplerPage(answers) {
  const page = await h.openPage(browser, { before: [AUDIO_LOG], answers: { 'sampler.hostResult': null, ...answers } });
  return page;
}

async function loaded(page, name, path) {
  await page.evaluate(([n, p]) => window.__vorlSampler.load(n, p), [name, path]);
  return (await h.calls(page)).filter((c) => c.method === 'sampler.hostResult').pop().params;
}

test('sampler host: loads through the backend when the file fetch fails, reports failures', async () => {
  const page = await samplerPage({ 'sampler.bytes': { bytesB64: wav() } });
  assert.deepEqual(await loaded(page, 'kick', 'C:\\samples\\kick.wav'), { name: 'kick', ok: true });
  assert.deepEqual((await h.calls(page)).find((c) => c.method === 'sampler.bytes').params, { name: 'kick' });
  await page.evaluate((b64) => (window.__test.answers['sampler.bytes'] = b64), Buffer.from('not audio').toString('base64'));
  const bad = await loaded(page, 'junk', 'C:\\junk.wav');
  assert.equal(bad.ok, false);
  assert.equal(typeof bad.error, 'string');
  await page.evaluate(() => (window.__test.answers['sampler.bytes'] = { reject: 'unknown sample' }));
  assert.equal((await loaded(page, 'gone', 'C:\\gone.wav')).ok, false);
  await page.close();
});

test('sampler host: a 33rd voice fades out the oldest; stop, set, stopAll and unload', async () => {
  const page = await samplerPage({ 'sampler.bytes': wav() });
  await loaded(page, 's', 'C:\\s.wav');
  const log = await page.evaluate(() => {
    const s = window.__vorlSampler;
    const L = window.__audioLog;
    const snap = () => JSON.parse(JSON.stringify(L.stops));
    const out = {};
    for (let i = 1; i <= 32; i++) s.play('v' + i, 's', 1, 0, 1, true);
    out.at32 = snap();
    s.play('v33', 's', 1, 0, 1, true);
    out.at33 = snap();
    s.play('v34', 's', 1, 0, 1, true);
    out.at34 = snap();
    s.play('nothing', 'not-loaded', 1, 0, 1, true);
    out.starts = L.starts;
    L.glides.length = 0;
    s.set('v5', 0.5, -0.25, 2);
    out.glides = L.glides.slice();
    L.stops.length = 0;
    s.stop('v5');
    s.stop('v5'); // already gone
    out.stopped = snap();
    L.stops.length = 0;
    s.play('v1', 's', 1, 0, 1, true); // voice 35
    s.unload('s');
    out.unloaded = snap().length;
    out.cutVoice = snap().find((x) => x[0] === 35);
    s.play('again', 's', 1, 0, 1, true);
    out.startsAfterUnload = L.starts;
    return out;
  });
  assert.deepEqual(log.at32, []);
  assert.deepEqual(log.at33, [[1, 0.05]]);
  assert.deepEqual(log.at34, [[1, 0.05], [2, 0.05]]);
  assert.equal(log.starts, 34);
  assert.deepEqual(log.glides, [[0.5, 0.005], [-0.25, 0.005]]);
  assert.deepEqual(log.stopped, [[5, 0.05]]);
  // 31 voices left (3..34 minus 5) plus voice 35: all cut at once.
  assert.equal(log.unloaded, 32);
  assert.deepEqual(log.cutVoice, [35, null]);
  assert.equal(log.startsAfterUnload, 35);

  const all = await page.evaluate(async () => {
    const s = window.__vorlSampler;
    await s.load('t', 'C:\\t.wav');
    window.__audioLog.stops.length = 0;
    s.play('a', 't', 1, 0, 1, true);
    s.play('a', 't', 1, 0, 1, true); // same id again replaces the voice
    s.play('b', 't', 1, 0, 1, true);
    s.stopAll();
    return window.__audioLog.stops;
  });
  assert.deepEqual(all, [[36, 0.05], [37, 0.05], [38, 0.05]]);
  await page.close();
});

test('pageChain: filters, retuning and balance shape a rendered signal', async () => {
  const page = await h.openPage(browser);
  // [steps applied to the chain, expected left and right level of a mono DC input]
  const cases = [
    ['', [1, 1]],
    ['c.filters([{type: "gain", gain: 0.5}]); c.balance(0.5)', [0.25, 0.5]],
    ['c.filters([{type: "gain", gain: 0.5}]); c.balance(-3)', [0.5, 0]],
    ['c.filters([{type: "gain"}, {type: "gain", gain: 2}]); c.balance(0.25)', [1.5, 2]],
    ['c.filters([{type: "lowpass", freq: 200}])', [1, 1]],
    ['c.filters([{type: "lowpass", freq: 200}]); c.filter(0, {type: "gain", gain: 0.25})', [0.25, 0.25]],
    ['c.filters([{type: "gain", gain: 0.25}]); c.filter(0, {gain: 0.1}); c.filter(5, {gain: 9})', [0.1, 0.1]],
    ['c.filters([{type: "gain", gain: 0.25}]); c.filters()', [1, 1]],
  ];
  for (const [steps, want] of cases) {
    const got = await page.evaluate(async (code) => {
      const ctx = new OfflineAudioContext(2, 4096, 48000);
      const c = window.vorl.audio.pageChain(ctx);
      const src = ctx.createConstantSource();
      src.channelCount = 1;
      src.connect(c.input);
      c.output.connect(ctx.destination);
      new Function('c', code)(c);
      src.start();
      const out = await ctx.startRendering();
      return [out.getChannelData(0)[4000], out.getChannelData(1)[4000]];
    }, steps);
    assert.ok(Math.abs(got[0] - want[0]) < 0.01 && Math.abs(got[1] - want[1]) < 0.01, `${steps}: got ${got}`);
  }
  const kinds = await page.evaluate(() => {
    const c = window.vorl.audio.pageChain(new OfflineAudioContext(2, 128, 48000));
    c.filters([{ type: 'gain' }, {}, { type: 'highshelf', freq: 3000, q: 0.7, gain: -6 }]);
    return c.nodes.map((n) => [n.constructor.name, n.type || null, n.frequency ? Math.round(n.frequency.value) : null, n.gain.value]);
  });
  assert.deepEqual(kinds, [
    ['GainNode', null, null, 1],
    ['BiquadFilterNode', 'peaking', 1000, 0],
    ['BiquadFilterNode', 'highshelf', 3000, -6],
  ]);
  await page.close();
});
