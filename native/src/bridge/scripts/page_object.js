(function() {
  'use strict';
  // Builds window.__webview__: bound globals call() through it, the engine settles them with onReply().
  var post = @POST_FUNCTION@;
  var pending = Object.create(null);

  function generateId() {
    var crypto = window.crypto || window.msCrypto;
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    var id = '';
    for (var i = 0; i < bytes.length; i++) {
      var hex = bytes[i].toString(16);
      id += hex.length % 2 ? '0' + hex : hex;
    }
    return id;
  }

  var webview = {
    post: function(message) {
      return post(message);
    },
    call: function(method) {
      var params = Array.prototype.slice.call(arguments, 1);
      var id = generateId();
      var promise = new Promise(function(resolve, reject) {
        pending[id] = { resolve: resolve, reject: reject };
      });
      try {
        webview.post(JSON.stringify({ id: id, method: method, params: params }));
      } catch (err) {
        delete pending[id];
        return Promise.reject(err);
      }
      return promise;
    },
    onReply: function(id, status, result) {
      var entry = pending[id];
      // A reply for a call this document never made (or already settled) has nobody to tell.
      if (!entry) return;
      delete pending[id];
      if (result !== undefined) {
        try {
          result = JSON.parse(result);
        } catch (err) {
          entry.reject(new Error('Failed to parse binding result as JSON'));
          return;
        }
      }
      if (status === 0) entry.resolve(result);
      else entry.reject(result);
    },
    onBind: function(name) {
      if (Object.prototype.hasOwnProperty.call(window, name)) {
        throw new Error('Property "' + name + '" already exists');
      }
      window[name] = function() {
        var args = Array.prototype.slice.call(arguments);
        return webview.call.apply(webview, [name].concat(args));
      };
    },
    onUnbind: function(name) {
      if (!Object.prototype.hasOwnProperty.call(window, name)) {
        throw new Error('Property "' + name + '" does not exist');
      }
      delete window[name];
    }
  };

  window.__webview__ = webview;
})();
