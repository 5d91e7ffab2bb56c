(function() {
  'use strict';
  // The backend declared which pages may call it: a page whose own URL no list gives
  // calls gets no window.vorl. Each list is [file, scheme, host, port, subdomains]
  // patterns; null where no list applies. The launcher checks every call itself too.
  var lists = @LISTS@;
  function matches(list, u) {
    for (var i = 0; i < list.length; i++) {
      var p = list[i];
      if (p[0]) {
        if (u.protocol === 'file:') return true;
        continue;
      }
      if (u.protocol !== p[1] + ':' || u.port !== p[3]) continue;
      var host = u.hostname.toLowerCase();
      if (p[4] ? host.length > p[2].length + 1 && host.slice(-(p[2].length + 1)) === '.' + p[2] : host === p[2])
        return true;
    }
    return false;
  }
  var u;
  try {
    u = new URL(location.href);
  } catch (err) {
    return;
  }
  for (var k = 0; k < lists.length; k++)
    if (lists[k] && !matches(lists[k], u)) return;
@SHIM@
})();
