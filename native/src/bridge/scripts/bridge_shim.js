(function() {
  'use strict';
  // Runs once per document even when injected again.
  if (window.__vorlShim) return;
  window.__vorlShim = true;
  window.__VORL_WIN = @WINDOW_ID@;
  window.__VORL_FRAMELESS = @FRAMELESS@;
  var wv = window.chrome.webview;
  var post = wv.postMessage.bind(wv);
  var seq = 0;
  var pending = new Map();

  window.__invoke = function(payload) {
    var s = ++seq;
    return new Promise(function(res, rej) {
      pending.set(s, { res: res, rej: rej });
      try {
        post(String(s) + ':' + String(payload));
      } catch (err) {
        pending.delete(s);
        rej(err);
      }
    });
  };

  window.__vorlResolve = function(s, ok, jsonText) {
    var entry = pending.get(Number(s));
    if (!entry) return;
    pending.delete(Number(s));
    var value;
    try {
      value = JSON.parse(jsonText);
    } catch (err) {
      value = null;
    }
    if (ok) entry.res(value);
    else entry.rej(value);
  };
})();
