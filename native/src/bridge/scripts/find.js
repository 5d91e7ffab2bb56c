(function(term, matchCase, forward) {
  // Selects the next match, then counts every match in the visible text to say which one it is.
  if (!window.find(term, !!matchCase, !forward, true, false, false, false)) {
    return { found: false, matches: 0, activeMatch: 0 };
  }
  try {
    var sel = window.getSelection();
    var range = sel && sel.rangeCount ? sel.getRangeAt(0) : null;
    var startNode = range ? range.startContainer : null;
    var startOffset = range ? range.startOffset : 0;
    var text = '';
    var position = -1;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      var parent = node.parentElement ? node.parentElement.tagName : '';
      if (parent === 'SCRIPT' || parent === 'STYLE' || parent === 'NOSCRIPT') continue;
      if (node === startNode) position = text.length + startOffset;
      text += node.data;
    }
    var needle = String(term);
    if (!matchCase) {
      needle = needle.toLowerCase();
      text = text.toLowerCase();
    }
    var matches = 0;
    var active = 0;
    // An empty needle would match everywhere and never advance.
    if (needle.length) {
      for (var at = text.indexOf(needle); at !== -1; at = text.indexOf(needle, at + needle.length)) {
        matches++;
        if (position >= 0 && at <= position) active = matches;
      }
    }
    return { found: true, matches: matches, activeMatch: active };
  } catch (err) {
    return { found: true };
  }
})