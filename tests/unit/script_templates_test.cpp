/*
 * Checks the JavaScript source text that a set of C++ builders return, character by character
 * where a wrong quote would change what runs. Outside values such as window ids, method names,
 * results and search text go into string literals, and the tests feed quotes and script fragments
 * to show that they stay there. Templates are checked twice over: the filled-in line must appear,
 * and the placeholder must be gone. Sequence numbers go in bare, so they are checked for refusal
 * instead of escaping.
 */
#include "text/script_templates.h"

#include <gtest/gtest.h>

#include "page_scripts.h"

namespace vs = vorlix::scripts;

TEST(JsString, EscapesEverythingThatCouldEndOrBreakTheLiteral) {
  struct Case {
    std::string in;
    char quote;
    std::string out;
  };
  // Only the quote that delimits the literal is escaped, so it's is unchanged between double
  // quotes. Non-ASCII text is decoded to code points first: F0 9F 98 80 is U+1F600, too big for
  // one 16-bit unit, hence the pair D83D DE00. The NUL row passes a length because a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"plain", '"', "\"plain\""},
      {"", '"', "\"\""},
      {"say \"hi\" it's", '"', "\"say \\\"hi\\\" it's\""},
      {"it's", '\'', "'it\\'s'"},
      {"a\\b", '\'', "'a\\\\b'"},
      {"l1\nl2\r\t\b\f", '"', "\"l1\\nl2\\r\\t\\b\\f\""},
      {std::string("nul\0x", 5), '"', "\"nul\\u0000x\""},
      {"\x1f\x7f", '"', "\"\\u001F\\u007F\""},
      {"</script>", '"', "\"</script>\""},
      {"caf\xC3\xA9", '"', "\"caf\\u00E9\""},
      {"\xE2\x80\xA8", '"', "\"\\u2028\""},                    // a line break inside JS source
      {"\xF0\x9F\x98\x80", '"', "\"\\uD83D\\uDE00\""},          // surrogate pair
      {"bad\xFF", '"', "\"bad\\uFFFD\""},                        // malformed UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(vs::js_string(c.in, c.quote), c.out) << c.out;
}

TEST(BridgeShim, PlainIdReadsAsBeforeAndOddIdsStayInsideTheirString) {
  const std::string plain = vs::bridge_shim_for("settings", true);
  EXPECT_NE(plain.find("window.__VORL_WIN = 'settings';"), std::string::npos);
  EXPECT_NE(plain.find("window.__VORL_FRAMELESS = true;"), std::string::npos);
  EXPECT_EQ(plain.find('@'), std::string::npos);

  // The id itself contains placeholder text. It must come through untouched while the template's
  // own placeholder becomes false, so inserted text must not be scanned again.
  const std::string odd = vs::bridge_shim_for("x';alert(1);//@FRAMELESS@", false);
  EXPECT_NE(odd.find("window.__VORL_WIN = 'x\\';alert(1);//@FRAMELESS@';"), std::string::npos);
  EXPECT_NE(odd.find("window.__VORL_FRAMELESS = false;"), std::string::npos);
}

TEST(BindScript, AnnouncesNamesInOrder) {
  EXPECT_EQ(vs::bind_script_for({"__invoke"}),
            "(function() {\n  'use strict';\n  var methods = [\"__invoke\"];\n  methods.forEach(function(name) "
            "{\n    window.__webview__.onBind(name);\n  });\n})()");
  EXPECT_NE(vs::bind_script_for({"__invoke", "b\"x"}).find("[\"__invoke\",\"b\\\"x\"]"), std::string::npos);
  EXPECT_EQ(vs::bind_eval_for("__invoke"), "if (window.__webview__) {\nwindow.__webview__.onBind(\"__invoke\")\n}");
}

TEST(PageObject, UsesTheGivenPostFunction) {
  const std::string s = vs::page_object_for(vs::main_post_function());
  EXPECT_NE(s.find("var post = function(message) {\n  return window.__vorlixPost(message);\n};"), std::string::npos);
  EXPECT_EQ(s.find("@POST_FUNCTION@"), std::string::npos);
}

TEST(ReplyScripts, QuoteResultsAndRefuseBadSequences) {
  // An empty result becomes the bare word undefined, not an empty string literal.
  EXPECT_EQ(vs::reply_eval_for("ab12", 0, ""), "window.__webview__.onReply(\"ab12\", 0, undefined)");
  EXPECT_EQ(vs::reply_eval_for("ab12", 1, "{\"a\":\"x\"}"),
            "window.__webview__.onReply(\"ab12\", 1, \"{\\\"a\\\":\\\"x\\\"}\")");
  // The flag is inverted on its way into the script: false gives true.
  EXPECT_EQ(vs::resolve_eval_for("12", false, "true"), "window.__vorlResolve(12,true,\"true\")");
  // Leading zeros are dropped because JavaScript can read 007 as octal or reject it.
  EXPECT_EQ(vs::resolve_eval_for("007", true, "null"), "window.__vorlResolve(7,false,\"null\")");
  EXPECT_EQ(vs::resolve_eval_for("000", false, "1"), "window.__vorlResolve(0,true,\"1\")");
  EXPECT_EQ(vs::resolve_eval_for("", false, "1"), "");
  EXPECT_EQ(vs::resolve_eval_for("1);alert(1", false, "1"), "");
}

TEST(FindScript, IsCalledWithTextCaseAndDirection) {
  const std::string s = vs::find_eval_for("a\"b", true, false);
  // Searching backwards from position 0 can match only there, so this is a starts-with test. It is
  // an ASSERT because the substr below relies on that prefix.
  ASSERT_EQ(s.rfind(vs::find(), 0), 0u);
  EXPECT_EQ(s.substr(vs::find().size()), "(\"a\\\"b\",true,false)");
}

TEST(EmbeddedScripts, FixedTextsAreExactAndAllScriptsAscii) {
  EXPECT_EQ(vs::post_alias(), "window.__vorlixPost = window.chrome.webview.postMessage.bind(window.chrome.webview);");
  EXPECT_EQ(vs::main_window_id(), "window.__VORL_WIN = 'main';");
  EXPECT_EQ(vs::drop(),
            "(() => {const wv = window.chrome && window.chrome.webview;const postObjs = wv && "
            "wv.postMessageWithAdditionalObjects  && wv.postMessageWithAdditionalObjects.bind(wv);"
            "window.addEventListener('dragover', (e) => e.preventDefault());window.addEventListener('drop', (e) => "
            "{  e.preventDefault();  if (postObjs && e.dataTransfer && e.dataTransfer.files.length)    "
            "postObjs('vorlix-drop', e.dataTransfer.files);});})();");
  for (const std::string* s : {&vs::client_shim(), &vs::bridge_shim(), &vs::page_object(), &vs::bind(), &vs::find()}) {
    EXPECT_GT(s->size(), 100u);
    // Without the cast, a signed char holding 0x80 or more would be negative and pass.
    for (char c : *s) ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80);
  }
}
