(function() {
  'use strict';
  var methods = @METHODS@;
  methods.forEach(function(name) {
    window.__webview__.onBind(name);
  });
})()