(function() {
  'use strict';
  // The page API window.vorl. Every call is one __invoke with {method, params}; what a
  // method does is the backend's business, this file only fixes what is sent.

  function noop() {}

  function call(method, params) {
    try {
      return Promise.resolve(window.__invoke(JSON.stringify({ method: method, params: params })));
    } catch (err) {
      // No bridge yet, or params that JSON cannot carry: fail the call, not the caller.
      return Promise.reject(err);
    }
  }

  // ---- events pushed by the backend through window.__emit ----

  var handlers = Object.create(null);

  function off(event, fn) {
    var list = handlers[event];
    if (!list) return;
    var i = list.indexOf(fn);
    if (i >= 0) list.splice(i, 1);
  }

  function on(event, fn) {
    (handlers[event] || (handlers[event] = [])).push(fn);
    return function() {
      off(event, fn);
    };
  }

  function listener(event) {
    return function(fn) {
      return on(event, fn);
    };
  }

  function reportLater(err) {
    if (typeof window.reportError === 'function') {
      window.reportError(err);
    } else {
      setTimeout(function() {
        throw err;
      }, 0);
    }
  }

  window.__emit = function(message) {
    if (!message) return;
    var list = handlers[message.event];
    if (!list) return;
    // A copy, so handlers that unsubscribe themselves do not skip their neighbours.
    list.slice().forEach(function(fn) {
      try {
        fn(message.data);
      } catch (err) {
        reportLater(err);
      }
    });
  };

  // ---- bytes and Base64 ----

  function bytesOf(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  }

  function isBlob(value) {
    return typeof Blob !== 'undefined' && value instanceof Blob;
  }

  function toBase64(bytes) {
    // fromCharCode.apply has an argument limit, so the bytes go in pieces.
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function fromBase64(b64) {
    var text = atob(b64 || '');
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // ---- fetch run by the backend ----

  var fetchCounter = new Uint32Array(1);

  function encodeBody(body) {
    if (body === undefined || body === null) return Promise.resolve({});
    if (typeof body === 'string') return Promise.resolve({ bodyText: body });
    if (typeof URLSearchParams !== 'undefined' && body instanceof URLSearchParams) {
      return Promise.resolve({ bodyText: String(body) });
    }
    var bytes = bytesOf(body);
    if (bytes) return Promise.resolve({ bodyB64: toBase64(bytes) });
    if (isBlob(body)) {
      return body.arrayBuffer().then(function(buffer) {
        return { bodyB64: toBase64(new Uint8Array(buffer)) };
      });
    }
    return Promise.resolve({ bodyText: String(body) });
  }

  function plainHeaders(headers) {
    if (!headers) return undefined;
    // No prototype, so a header named like an Object property is kept as a header.
    var out = Object.create(null);
    var add = function(value, key) {
      out[key] = key in out ? out[key] + ', ' + value : String(value);
    };
    if (typeof Headers !== 'undefined' && headers instanceof Headers) {
      headers.forEach(add);
      return out;
    }
    if (Array.isArray(headers)) {
      headers.forEach(function(pair) {
        add(pair[1], String(pair[0]));
      });
      return out;
    }
    return headers;
  }

  function urlOf(input) {
    if (typeof Request !== 'undefined' && input instanceof Request) return input.url;
    return String(input);
  }

  function makeResponse(id, stream, head) {
    var status = head.status === undefined ? 200 : head.status;
    var body = null;
    // A Response with one of these statuses must not have a body at all.
    if (status !== 204 && status !== 205 && status !== 304) {
      if (stream) {
        body = new ReadableStream({
          pull: function(controller) {
            return call('fetch.pull', { id: id }).then(function(chunk) {
              if (!chunk || chunk.done) controller.close();
              else controller.enqueue(fromBase64(chunk.bodyB64));
            });
          },
          cancel: function() {
            return call('fetch.cancel', { id: id }).then(noop, noop);
          }
        });
      } else if (head.bodyB64 !== undefined && head.bodyB64 !== null) {
        body = fromBase64(head.bodyB64);
      }
    }
    var response = new Response(body, {
      status: status,
      statusText: head.statusText || '',
      headers: head.headers || {}
    });
    try {
      Object.defineProperty(response, 'url', { value: head.url, enumerable: true });
      Object.defineProperty(response, 'redirected', { value: !!head.redirected, enumerable: true });
    } catch (err) {
      // The Response still works without them.
    }
    return response;
  }

  function vorlFetch(url, init) {
    init = init || {};
    fetchCounter[0] += 1;
    var id = 'f' + fetchCounter[0];
    var stream = init.stream === true;
    return encodeBody(init.body)
      .then(function(body) {
        return call('fetch', {
          url: urlOf(url),
          id: id,
          stream: stream,
          method: init.method,
          headers: plainHeaders(init.headers),
          redirect: init.redirect,
          bodyText: body.bodyText,
          bodyB64: body.bodyB64
        });
      })
      .then(function(head) {
        return makeResponse(id, stream, head || {});
      });
  }

  // ---- file URLs ----

  function fileURL(path) {
    var p = String(path);
    if (/^[A-Za-z]:[\\/]/.test(p) || p.slice(0, 2) === '\\\\') p = p.replace(/\\/g, '/');
    var unc = p.slice(0, 2) === '//';
    if (!unc && p.charAt(0) !== '/') p = '/' + p;
    var encoded = p
      .split('/')
      .map(function(segment) {
        return encodeURIComponent(segment).replace(/%3A/gi, ':');
      })
      .join('/');
    // For UNC the server becomes the URL host: file://server/share/...
    return unc ? 'file:' + encoded : 'file://' + encoded;
  }

  // ---- small shapes shared by several namespaces ----

  function withFields(base, extra) {
    return Object.assign(base, extra || {});
  }

  function screenId(screen) {
    return screen && typeof screen === 'object' ? screen.id : screen;
  }

  function typesOf(arg) {
    return arg && typeof arg === 'object' && !Array.isArray(arg) ? arg.types : arg;
  }

  function checkedStart(method, label, opts) {
    return call(method, opts).then(function(reply) {
      if (reply && reply.ok !== false) return reply;
      var code = (reply && reply.code) || 'failed';
      var err = new Error((reply && reply.message) || label + ': ' + code);
      err.code = code;
      throw err;
    });
  }

  // ---- system ----

  function os() {
    var ua = navigator.userAgent;
    if (/Windows/i.test(ua)) return 'windows';
    if (/Linux|X11/i.test(ua)) return 'linux';
    return 'macos';
  }

  function requirementList(reply) {
    if (Array.isArray(reply)) return reply;
    if (reply && typeof reply === 'object') {
      return Object.keys(reply).map(function(key) {
        var entry = reply[key];
        return entry && typeof entry === 'object' && entry.id === undefined ? withFields({ id: key }, entry) : entry;
      });
    }
    return [];
  }

  function requirements(ids, opts) {
    return call('system.requirements', { ids: ids || null, refresh: !!(opts && opts.refresh) }).then(requirementList);
  }

  function missing(ids) {
    return requirements(ids).then(function(list) {
      return list.filter(function(entry) {
        return entry && entry.ok === false;
      });
    });
  }

  function featureOf(entry) {
    return entry.feature || entry.label || entry.name || entry.id;
  }

  function installCommand(list) {
    var first = null;
    var packages = [];
    list.forEach(function(entry) {
      var own = Array.isArray(entry.packages) ? entry.packages : [];
      if (!first && typeof entry.command === 'string' && own.length && entry.command.indexOf(own[0]) >= 0) first = entry;
      own.forEach(function(name) {
        if (packages.indexOf(name) < 0) packages.push(name);
      });
    });
    if (!first) return '';
    var command = first.command;
    var tail = first.packages.join(' ');
    // "sudo apt install a b": everything before the package list is the installer part.
    var cut = command.slice(-tail.length) === tail ? command.length - tail.length : command.indexOf(first.packages[0]);
    return command.slice(0, cut) + packages.join(' ');
  }

  function promptMissing(ids, opts) {
    opts = opts || {};
    return missing(ids).then(function(list) {
      if (!list.length) return { missing: list, copied: false };
      var features = list.map(featureOf).filter(Boolean);
      var title =
        opts.title ||
        (list.length === 1 && features.length === 1
          ? features[0] + ' needs a system package'
          : 'Some features need system packages');
      var message = features.join(', ');
      var command = installCommand(list);
      if (!command) {
        return call('dialog.alert', { message: message, title: title }).then(function() {
          return { missing: list, copied: false };
        });
      }
      return call('dialog.confirm', {
        message: message,
        title: title,
        detail: command,
        ok: opts.ok || 'Copy install command',
        cancel: opts.cancel || 'Not now'
      }).then(function(confirmed) {
        if (confirmed !== true) return { missing: list, copied: false };
        return call('clip.write', { text: command }).then(function() {
          return { missing: list, copied: true };
        });
      });
    });
  }

  // ---- dialogs ----

  function dialogOptions(name, opts, stringField) {
    if (opts === undefined || opts === null) return {};
    if (typeof opts === 'string' && stringField) {
      var wrapped = {};
      wrapped[stringField] = opts;
      return wrapped;
    }
    if (typeof opts === 'object' && !Array.isArray(opts)) return opts;
    throw new TypeError(
      'vorl.dialog.' + name + '(message, opts): opts must be an object' +
        (stringField ? ' or a ' + stringField + ' string' : '') +
        ', got ' + (Array.isArray(opts) ? 'an array' : typeof opts)
    );
  }

  function messageDialog(name, stringField) {
    return function(message, opts) {
      return call('dialog.' + name, withFields({ message: message }, dialogOptions(name, opts, stringField)));
    };
  }

  // ---- clipboard ----

  var clipWatching = false;

  function clipWatch(intervalMs) {
    clipWatching = true;
    return call('clip.watch', { intervalMs: intervalMs });
  }

  function clipUnwatch() {
    clipWatching = false;
    return call('clip.unwatch');
  }

  // ---- Web Audio chain inside the page ----

  function setParam(param, value, now, smooth) {
    if (smooth) param.setTargetAtTime(value, now, 0.015);
    else param.value = value;
  }

  function filterKind(spec) {
    return spec.type === 'gain' ? 'gain' : spec.type || 'peaking';
  }

  function tuneFilter(node, spec, now, smooth) {
    if (filterKind(spec) === 'gain') {
      setParam(node.gain, spec.gain === undefined ? 1 : spec.gain, now, smooth);
      return;
    }
    setParam(node.frequency, spec.freq === undefined ? 1000 : spec.freq, now, smooth);
    setParam(node.Q, spec.q === undefined ? 1 : spec.q, now, smooth);
    setParam(node.gain, spec.gain === undefined ? 0 : spec.gain, now, smooth);
  }

  function pageChain(ctx) {
    var input = ctx.createGain();
    // A mono source would otherwise reach the balance stage on the left channel only.
    input.channelCount = 2;
    input.channelCountMode = 'explicit';
    input.channelInterpretation = 'speakers';
    var splitter = ctx.createChannelSplitter(2);
    var left = ctx.createGain();
    var right = ctx.createGain();
    var merger = ctx.createChannelMerger(2);
    var output = ctx.createGain();
    splitter.connect(left, 0);
    splitter.connect(right, 1);
    left.connect(merger, 0, 0);
    right.connect(merger, 0, 1);
    merger.connect(output);
    var specs = [];
    var nodes = [];

    function rebuild() {
      input.disconnect();
      nodes.forEach(function(node) {
        node.disconnect();
      });
      nodes = specs.map(function(spec) {
        var node = filterKind(spec) === 'gain' ? ctx.createGain() : ctx.createBiquadFilter();
        if (node.type !== undefined) node.type = filterKind(spec);
        tuneFilter(node, spec, ctx.currentTime, false);
        return node;
      });
      var last = input;
      nodes.forEach(function(node) {
        last.connect(node);
        last = node;
      });
      last.connect(splitter);
    }

    rebuild();
    return {
      input: input,
      output: output,
      get nodes() {
        return nodes.slice();
      },
      filters: function(list) {
        specs = (Array.isArray(list) ? list : []).map(function(spec) {
          return withFields({}, spec);
        });
        rebuild();
      },
      filter: function(index, patch) {
        if (index < 0 || index >= specs.length) return;
        var spec = withFields(withFields({}, specs[index]), patch);
        var changed = filterKind(spec) !== filterKind(specs[index]);
        specs[index] = spec;
        if (changed) rebuild();
        else tuneFilter(nodes[index], spec, ctx.currentTime, true);
      },
      balance: function(value) {
        var v = Math.max(-1, Math.min(1, Number(value) || 0));
        left.gain.value = v > 0 ? 1 - v : 1;
        right.gain.value = v < 0 ? 1 + v : 1;
      }
    };
  }

  // ---- sampler host, driven by the backend ----

  var MAX_VOICES = 32;
  var FADE_SECONDS = 0.05;

  window.__vorlSampler = (function() {
    var ctx = null;
    var masterGain = null;
    var masterValue = 1;
    var buffers = Object.create(null);
    var voices = new Map();
    var started = 0;

    function audio() {
      if (!ctx) {
        ctx = new AudioContext();
        masterGain = ctx.createGain();
        masterGain.gain.value = masterValue;
        masterGain.connect(ctx.destination);
      }
      return ctx;
    }

    function report(name, error) {
      var result = error === undefined ? { name: name, ok: true } : { name: name, ok: false, error: error };
      call('sampler.hostResult', result).catch(noop);
    }

    function fadeOut(id, voice) {
      voices.delete(id);
      var now = ctx.currentTime;
      var gain = voice.gain.gain;
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(gain.value, now);
      gain.linearRampToValueAtTime(0, now + FADE_SECONDS);
      try {
        voice.source.stop(now + FADE_SECONDS);
      } catch (err) {
        // Already stopped.
      }
    }

    function cut(id, voice) {
      voices.delete(id);
      try {
        voice.source.stop();
      } catch (err) {
        // Already stopped.
      }
      voice.panner.disconnect();
    }

    function oldest() {
      var found = null;
      voices.forEach(function(voice, id) {
        if (!found || voice.seq < found.voice.seq) found = { id: id, voice: voice };
      });
      return found;
    }

    function fetchBytes(name, path) {
      return fetch(fileURL(path))
        .then(function(response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        })
        .catch(function() {
          // file: fetches are refused in most pages; the backend can hand the bytes over instead.
          return call('sampler.bytes', { name: name }).then(function(reply) {
            var b64 = typeof reply === 'string' ? reply : reply && reply.bytesB64;
            if (!b64) throw new Error('no bytes for ' + name);
            return fromBase64(b64).buffer;
          });
        });
    }

    return {
      load: function(name, path) {
        return fetchBytes(name, path)
          .then(function(buffer) {
            return audio().decodeAudioData(buffer);
          })
          .then(
            function(decoded) {
              buffers[name] = decoded;
              report(name);
            },
            function(err) {
              report(name, String((err && err.message) || err));
            }
          );
      },
      play: function(id, name, vol, pan, rate, loop) {
        var buffer = buffers[name];
        if (!buffer) return;
        // A context made before any user gesture starts suspended; each play asks again.
        if (audio().state === 'suspended') ctx.resume().catch(noop);
        var previous = voices.get(id);
        if (previous) fadeOut(id, previous);
        while (voices.size >= MAX_VOICES) {
          var old = oldest();
          fadeOut(old.id, old.voice);
        }
        var source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.playbackRate.value = rate === undefined || rate === null ? 1 : rate;
        var gain = ctx.createGain();
        gain.gain.value = vol === undefined || vol === null ? 1 : vol;
        var panner = ctx.createStereoPanner();
        panner.pan.value = pan === undefined || pan === null ? 0 : pan;
        source.connect(gain);
        gain.connect(panner);
        panner.connect(masterGain);
        var voice = { source: source, gain: gain, panner: panner, name: name, seq: ++started };
        voices.set(id, voice);
        source.onended = function() {
          if (voices.get(id) === voice) voices.delete(id);
          panner.disconnect();
        };
        source.start();
      },
      set: function(id, vol, pan, rate) {
        var voice = voices.get(id);
        if (!voice) return;
        var now = ctx.currentTime;
        if (vol !== undefined && vol !== null) voice.gain.gain.setTargetAtTime(vol, now, 0.005);
        if (pan !== undefined && pan !== null) voice.panner.pan.setTargetAtTime(pan, now, 0.005);
        if (rate !== undefined && rate !== null) voice.source.playbackRate.value = rate;
      },
      stop: function(id) {
        var voice = voices.get(id);
        if (voice) fadeOut(id, voice);
      },
      stopAll: function() {
        voices.forEach(function(voice, id) {
          fadeOut(id, voice);
        });
      },
      master: function(value) {
        masterValue = value;
        if (masterGain) masterGain.gain.value = value;
      },
      unload: function(name) {
        delete buffers[name];
        voices.forEach(function(voice, id) {
          if (voice.name === name) cut(id, voice);
        });
      }
    };
  })();

  // ---- the page API ----

  var vorl = {
    api: { call: call, on: on, off: off },
    log: function(msg) {
      return call('log', { msg: msg });
    },
    quit: function() {
      return call('quit');
    },
    notify: function(title, body, opts) {
      return call('notify', withFields({ title: title, body: body }, opts));
    },
    fetch: vorlFetch,
    proxyURL: function(url) {
      return 'vorl-media://proxy/?u=' + encodeURIComponent(url);
    },
    fileURL: fileURL,
    system: {
      os: os,
      isMacOS: function() {
        return os() === 'macos';
      },
      isWindows: function() {
        return os() === 'windows';
      },
      isLinux: function() {
        return os() === 'linux';
      },
      architecture: function() {
        return call('system.info').then(function(info) {
          return info && info.arch;
        });
      },
      info: function() {
        return call('system.info');
      },
      capabilities: function() {
        return call('system.capabilities');
      },
      locale: function() {
        return call('system.locale');
      },
      battery: function() {
        return call('system.battery');
      },
      wifi: function() {
        return call('system.wifi');
      },
      idleTime: function() {
        return call('system.idleTime');
      },
      requirements: requirements,
      missing: missing,
      promptMissing: promptMissing
    },
    win: {
      get id() {
        return window.__VORL_WIN || 'main';
      },
      open: function(id, opts) {
        return call('win.open', withFields({ id: id }, opts));
      },
      close: function(id) {
        return call('win.close', id === undefined ? {} : { id: id });
      },
      windows: function() {
        return call('win.windows');
      },
      setTitle: function(title) {
        return call('win.setTitle', { title: title });
      },
      setSize: function(width, height, opts) {
        return call('win.setSize', { width: width, height: height, units: (opts || {}).units });
      },
      hide: function(opts) {
        return call('win.hide', opts || {});
      },
      show: function(opts) {
        return call('win.show', opts || {});
      },
      center: function() {
        return call('win.center');
      },
      minimize: function() {
        return call('win.minimize');
      },
      fullscreen: function() {
        return call('win.fullscreen');
      },
      setAlwaysOnTop: function(enabled) {
        return call('win.setAlwaysOnTop', { enabled: enabled });
      },
      setResizable: function(enabled) {
        return call('win.setResizable', { enabled: enabled });
      },
      setClickThrough: function(enabled) {
        return call('win.setClickThrough', { enabled: enabled });
      },
      setAllSpaces: function(enabled) {
        return call('win.setAllSpaces', { enabled: enabled });
      },
      setHideOnClose: function(enabled) {
        return call('win.setHideOnClose', { enabled: enabled });
      },
      setMinSize: function(width, height) {
        return call('win.setMinSize', { width: width, height: height });
      },
      setZoom: function(factor) {
        return call('win.setZoom', { factor: factor });
      },
      setLevel: function(level) {
        return call('win.setLevel', { level: level });
      },
      setPosition: function(x, y, opts) {
        opts = opts || {};
        return call('win.setPosition', { x: x, y: y, screen: screenId(opts.screen), units: opts.units });
      },
      ensureOnScreen: function() {
        return call('win.ensureOnScreen');
      },
      restore: function() {
        return call('win.restore');
      },
      setFullscreen: function(enabled, opts) {
        return call('win.setFullscreen', { enabled: enabled, screen: screenId((opts || {}).screen) });
      },
      getState: function() {
        return call('win.getState');
      },
      onState: listener('window-state'),
      setChrome: function(opts) {
        return call('win.setChrome', opts);
      },
      startDrag: function(opts) {
        return opts && opts.files ? call('win.dragOut', opts) : call('win.startDrag', opts);
      },
      startResize: function(edge) {
        return call('win.startResize', { edge: edge });
      },
      dragOut: function(opts) {
        return call('win.dragOut', opts);
      },
      zoom: function() {
        return call('win.zoom');
      },
      print: function() {
        return call('win.print');
      },
      printToPDF: function(path) {
        return call('win.printToPDF', { path: path });
      },
      find: function(term, opts) {
        opts = opts || {};
        return call('win.find', { term: term, forward: opts.forward !== false, matchCase: !!opts.matchCase });
      },
      stopFind: function() {
        return call('win.stopFind');
      },
      menu: {
        set: function(menus) {
          return call('win.menu.set', { menus: menus });
        },
        reset: function() {
          return call('win.menu.reset');
        },
        update: function(id, patch) {
          return call('win.menu.update', withFields({ id: id }, patch));
        },
        get: function(id) {
          return call('win.menu.get', { id: id });
        }
      },
      onDrop: listener('drop'),
      share: function(opts) {
        return call('win.share', opts || {});
      }
    },
    menu: {
      set: function(menus) {
        return call('menu.set', { menus: menus });
      },
      update: function(id, patch) {
        return call('menu.update', withFields({ id: id }, patch));
      },
      get: function(id) {
        return call('menu.get', { id: id });
      },
      setContext: function(items) {
        return call('menu.setContext', { items: items });
      },
      on: listener('menu'),
      onContext: listener('contextmenu')
    },
    store: {
      get: function(key) {
        return call('store.get', { key: key });
      },
      set: function(key, value) {
        return call('store.set', { key: key, value: value });
      },
      delete: function(key) {
        return call('store.delete', { key: key });
      },
      all: function() {
        return call('store.all');
      }
    },
    hotkey: {
      register: function(id, combo) {
        return call('hotkey.register', { id: id, combo: combo });
      },
      unregister: function(id) {
        return call('hotkey.unregister', { id: id });
      },
      on: listener('hotkey')
    },
    audio: {
      filters: function(list) {
        return call('audio.filters', { filters: list || [] });
      },
      filter: function(index, patch) {
        return call('audio.filterSet', { index: index, filter: patch });
      },
      balance: function(value) {
        return call('audio.balance', { value: value });
      },
      clear: function() {
        return Promise.all([call('audio.balance', { value: 0 }), call('audio.filters', { filters: [] })]);
      },
      pageChain: pageChain,
      sampler: {
        load: function(name, source) {
          if (typeof source === 'string') return call('sampler.load', { name: name, path: source });
          var bytes = bytesOf(source);
          if (bytes) return call('sampler.load', { name: name, bytesB64: toBase64(bytes) });
          if (isBlob(source)) {
            return source.arrayBuffer().then(function(buffer) {
              return call('sampler.load', { name: name, bytesB64: toBase64(new Uint8Array(buffer)) });
            });
          }
          throw new Error('sampler.load: pass a path or an ArrayBuffer');
        },
        play: function(name, opts) {
          return call('sampler.play', withFields({ name: name }, opts)).then(function(reply) {
            var id = reply && reply.id;
            return {
              id: id,
              set: function(patch) {
                return call('sampler.set', withFields({ id: id }, patch));
              },
              stop: function() {
                return call('sampler.stop', { id: id });
              }
            };
          });
        },
        stopAll: function() {
          return call('sampler.stopAll');
        },
        master: function(value) {
          return call('sampler.master', { value: value });
        },
        unload: function(name) {
          return call('sampler.unload', { name: name });
        }
      }
    },
    audioTap: {
      start: function(opts) {
        return checkedStart('audioTap.start', 'audioTap', opts);
      },
      stop: function() {
        return call('audioTap.stop');
      },
      on: listener('audio-tap')
    },
    clipboard: {
      read: function() {
        return call('clip.read');
      },
      write: function(data) {
        return call('clip.write', data);
      },
      changeCount: function() {
        return call('clip.changeCount');
      },
      watch: clipWatch,
      unwatch: clipUnwatch,
      onChange: function(fn) {
        if (!clipWatching) clipWatch().catch(noop);
        return on('clipboard-change', fn);
      }
    },
    macos: {
      applescript: function(source) {
        return call('macos.applescript', { source: source });
      },
      quickLook: function(paths) {
        return call('macos.quickLook', { paths: paths });
      },
      ocr: function(path) {
        return call('macos.ocr', { path: path });
      },
      recorder: {
        start: function() {
          return call('macos.recorder.start');
        },
        stop: function() {
          return call('macos.recorder.stop');
        }
      },
      ai: {
        availability: function() {
          return call('macos.ai.availability');
        },
        generate: function(prompt, instructions) {
          return call('macos.ai.generate', { prompt: prompt, instructions: instructions });
        }
      },
      selectedText: function() {
        return call('macos.selectedText');
      },
      otherWindows: function() {
        return call('macos.otherWindows');
      },
      moveWindow: function(pid, rect) {
        return call('macos.moveWindow', withFields({ pid: pid }, rect));
      }
    },
    dialog: {
      openFile: function(types) {
        return call('dialog.openFile', { types: typesOf(types) });
      },
      openFiles: function(types) {
        return call('dialog.openFiles', { types: typesOf(types) });
      },
      pickFolder: function() {
        return call('dialog.pickFolder');
      },
      saveFile: function(types, name) {
        if (types && typeof types === 'object' && !Array.isArray(types)) {
          return call('dialog.saveFile', { types: types.types, name: types.name });
        }
        return call('dialog.saveFile', { types: types, name: name });
      },
      alert: messageDialog('alert', 'detail'),
      confirm: messageDialog('confirm', 'detail'),
      prompt: messageDialog('prompt', null)
    },
    theme: {
      get: function() {
        return call('theme.get');
      },
      on: listener('theme')
    },
    app: {
      info: function() {
        return call('app.info');
      },
      onOpenUrl: listener('open-url'),
      onOpenFiles: listener('open-files'),
      onNotificationClick: listener('notification-click'),
      onNotificationAction: listener('notification-action'),
      update: {
        check: function() {
          return call('update.check');
        },
        install: function() {
          return call('update.install');
        }
      },
      keystroke: function(combo) {
        return call('app.keystroke', { combo: combo });
      },
      paste: function() {
        return call('app.paste');
      },
      permissions: {
        check: function(name) {
          return call('perm.check', { name: name });
        },
        request: function(name) {
          return call('perm.request', { name: name });
        }
      },
      mousePosition: function() {
        return call('app.mouse');
      },
      mouseTracking: {
        start: function(opts) {
          return checkedStart('app.mouseTracking.start', 'mouseTracking', opts);
        },
        stop: function() {
          return call('app.mouseTracking.stop');
        }
      },
      screens: function() {
        return call('app.screens');
      },
      screenAt: function(x, y) {
        return call('app.screenAt', { x: x, y: y });
      },
      screenFor: function(rect) {
        return call('app.screenFor', { rect: rect });
      },
      foregroundScreen: function() {
        return call('app.foregroundScreen');
      },
      matchScreen: function(saved) {
        return call('app.matchScreen', { saved: saved });
      },
      onScreensChanged: listener('screens-changed'),
      paths: function() {
        return call('app.paths');
      },
      setAsDefaultHandler: function(ext) {
        return call('app.setAsDefaultHandler', { ext: ext });
      },
      shell: {
        open: function(target) {
          return call('shell.open', { target: target });
        },
        reveal: function(path) {
          return call('shell.reveal', { path: path });
        },
        trash: function(path) {
          return call('shell.trash', { path: path });
        }
      },
      launchAtLogin: {
        get: function() {
          return call('login.get');
        },
        set: function(enabled) {
          return call('login.set', { enabled: enabled });
        }
      },
      badge: function(text) {
        return call('app.badge', { text: text });
      },
      attention: function(opts) {
        return call('app.attention', opts || {});
      },
      icon: function(path) {
        return call('app.icon', { path: path });
      },
      progress: function(value) {
        return call('app.progress', { value: value });
      },
      presence: function(mode) {
        return call('app.presence', { mode: mode });
      },
      power: {
        prevent: function(reason, opts) {
          return call('power.prevent', withFields({ reason: reason }, opts));
        },
        allow: function() {
          return call('power.allow');
        }
      },
      frontmostApp: function() {
        return call('app.frontmost');
      },
      spotlight: function(query) {
        return call('app.spotlight', { query: query });
      },
      beep: function() {
        return call('sound.play', {});
      },
      playSound: function(target) {
        return call('sound.play', { target: target });
      },
      captureScreen: function(screen) {
        return call('app.captureScreen', { screenId: screen });
      },
      pickColor: function() {
        return call('app.pickColor');
      },
      thumbnail: function(path, size) {
        return call('app.thumbnail', { path: path, size: size });
      },
      secrets: {
        get: function(key) {
          return call('secrets.get', { key: key });
        },
        set: function(key, value) {
          return call('secrets.set', { key: key, value: value });
        },
        delete: function(key) {
          return call('secrets.delete', { key: key });
        }
      },
      authenticate: function(reason) {
        return call('app.authenticate', { reason: reason });
      },
      nowPlaying: {
        set: function(info) {
          return call('nowplaying.set', info || {});
        },
        clear: function() {
          return call('nowplaying.clear');
        }
      },
      onMediaKey: listener('media-key'),
      say: function(text, opts) {
        return call('app.say', withFields({ text: text }, opts));
      },
      stopSpeaking: function() {
        return call('app.stopSpeaking');
      },
      voices: function() {
        return call('app.voices');
      }
    },
    tray: {
      set: function(spec) {
        return call('tray.set', spec);
      },
      remove: function() {
        return call('tray.remove');
      },
      position: function() {
        return call('tray.position');
      },
      on: listener('tray'),
      onClick: listener('trayclick')
    }
  };

  window.vorl = vorl;

  // ---- drag regions ----

  var NO_DRAG = 'button, a, input, textarea, select, [data-vorl-nodrag]';

  function elementOf(target) {
    return target && target.nodeType === 1 ? target : target && target.parentElement;
  }

  window.addEventListener('mousedown', function(e) {
    if (e.button !== 0) return;
    var el = elementOf(e.target);
    if (!el || !el.closest || !el.closest('[data-vorl-drag]')) return;
    if (el.closest(NO_DRAG) || el.isContentEditable) return;
    call(e.detail === 2 ? 'win.zoom' : 'win.startDrag').catch(noop);
  });

  // ---- resize grips for frameless secondary windows ----

  var GRIPS = [
    ['nw', 'top:0;left:0;width:5px;height:5px;cursor:nwse-resize'],
    ['ne', 'top:0;right:0;width:5px;height:5px;cursor:nesw-resize'],
    ['sw', 'bottom:0;left:0;width:5px;height:5px;cursor:nesw-resize'],
    ['se', 'bottom:0;right:0;width:5px;height:5px;cursor:nwse-resize'],
    ['n', 'top:0;left:5px;right:5px;height:5px;cursor:ns-resize'],
    ['s', 'bottom:0;left:5px;right:5px;height:5px;cursor:ns-resize'],
    ['w', 'left:0;top:5px;bottom:5px;width:5px;cursor:ew-resize'],
    ['e', 'right:0;top:5px;bottom:5px;width:5px;cursor:ew-resize']
  ];

  function mountGrips() {
    var body = document.body;
    if (!body || document.getElementById('__vorlGrips')) return;
    if (document.documentElement.hasAttribute('data-vorl-noresize') || body.hasAttribute('data-vorl-noresize')) return;
    var host = document.createElement('div');
    host.id = '__vorlGrips';
    host.style.cssText = 'position:fixed;inset:0;z-index:2147483647;pointer-events:none;';
    GRIPS.forEach(function(grip) {
      var strip = document.createElement('div');
      strip.setAttribute('data-edge', grip[0]);
      strip.style.cssText = 'position:absolute;pointer-events:auto;background:transparent;' + grip[1];
      strip.addEventListener('mousedown', function(e) {
        if (e.button !== 0) return;
        e.preventDefault();
        e.stopPropagation();
        call('win.startResize', { edge: grip[0] }).catch(noop);
      });
      host.appendChild(strip);
    });
    body.appendChild(host);
  }

  if (typeof window.__VORL_FRAMELESS === 'boolean') {
    call('win.getState').then(function(state) {
      if (!state || !state.chrome || state.chrome.frame !== false || state.resizable === false) return;
      if (document.body) mountGrips();
      else document.addEventListener('DOMContentLoaded', mountGrips);
    }, noop);
  }

  call('client.hello').catch(noop);
})();
