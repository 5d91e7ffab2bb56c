// Toast XML, the action list, the click and action lines, the app identity and the
// balloon texts: byte for byte.
#include <gtest/gtest.h>

#include <memory>

#include "services/notifications/app_identity.h"
#include "services/notifications/balloon_text.h"
#include "services/notifications/notify_events.h"
#include "services/notifications/shown_toasts.h"
#include "services/notifications/toast_actions.h"
#include "services/notifications/toast_xml.h"
#include "text/text.h"

namespace vorlix::services::notifications {
namespace {

// Every expected document starts with this prefix. It leaves the visual and binding elements open,
// so each expectation supplies its own text elements and the closing tags.
const std::string head = "<toast><visual><binding template=\"ToastGeneric\">";
// Expected as the last element before the closing toast tag whenever the sound flag is false,
// after the actions block if there is one. With the flag true there is no audio element.
const std::string silent = "<audio silent=\"true\"/>";

TEST(ToastXml, TextsSoundAndActionsInTheirOrder) {
  struct row {
    const char* name;
    // Initialised in the order title, body, subtitle, sound, actions. The first row's {} therefore
    // also covers the defaults: sound is off, and a single empty text element is still written
    // when all texts are empty.
    toast_content in;
    std::string xml;
  };
  // In the two-reply row the shared input comes before action x, although x is listed first, and
  // it takes "Say" from r1. The "other" of r2 is lost because there is only one input.
  const row rows[] = {
      {"only an id", {}, head + "<text></text></binding></visual>" + silent + "</toast>"},
      {"all texts, sound", {"T", "B", "S", true, ""},
       head + "<text>T</text><text>B</text><text>S</text></binding></visual></toast>"},
      {"subtitle without body", {"T", "", "S", true, ""}, head + "<text>T</text><text>S</text></binding></visual></toast>"},
      {"plain actions; one without id dropped, one without title shows its id",
       {"T", "", "", true, R"([{"id":"a","title":"Open"},{"title":"no id"},{"id":"b"}])"},
       head + "<text>T</text></binding></visual><actions><action content=\"Open\" arguments=\"action:a\"/>"
              "<action content=\"b\" arguments=\"action:b\"/></actions></toast>"},
      {"two replies share one input, placed first",
       {"T", "", "", false,
        R"([{"id":"x"},{"id":"r1","title":"Send","reply":true,"placeholder":"Say"},{"id":"r2","reply": 	true,"placeholder":"other"}])"},
       head + "<text>T</text></binding></visual><actions>"
              "<input id=\"reply\" type=\"text\" placeHolderContent=\"Say\"/>"
              "<action content=\"x\" arguments=\"action:x\"/>"
              "<action content=\"Send\" arguments=\"action:r1\" hint-inputId=\"reply\"/>"
              "<action content=\"r2\" arguments=\"action:r2\" hint-inputId=\"reply\"/></actions>" +
           silent + "</toast>"},
      {"an empty list or no objects: no actions block", {"T", "", "", true, "[]"},
       head + "<text>T</text></binding></visual></toast>"},
  };
  for (const auto& r : rows) EXPECT_EQ(toast_xml(r.in), r.xml) << r.name;
}

TEST(ToastXml, HostileTextNeverChangesTheStructure) {
  // Holds the five characters XML reserves plus the start and end of a CDATA section. The same
  // string goes in as title and as body, so both must get the same escape.
  const char* hostile = R"(a<b>&c"d'e]]></text><audio/><![CDATA[x]]>)";
  const std::string esc = "a&lt;b&gt;&amp;c&quot;d&apos;e]]&gt;&lt;/text&gt;&lt;audio/&gt;&lt;![CDATA[x]]&gt;";
  EXPECT_EQ(toast_xml({hostile, hostile, "", true, ""}),
            head + "<text>" + esc + "</text><text>" + esc + "</text></binding></visual></toast>");
  // Through the action list: the JSON decoding comes first, then the escape.
  std::string actions = R"([{"id":"\"/><x a=\"","title":"<b>&amp;","placeholder":"\"'"}, {"id":"r","reply":true,"placeholder":"]]>\""}])";
  // The id \"/><x a=\" in JSON decodes to "/><x a=" and only then becomes &quot;/&gt;&lt;x
  // a=&quot;. The title's &amp; is plain text to JSON, so its ampersand is escaped again to
  // &amp;amp;. The first action's placeholder does not appear because that action is not a reply.
  EXPECT_EQ(toast_xml({"", "", "", true, actions}),
            head + "<text></text></binding></visual><actions>"
                   "<input id=\"reply\" type=\"text\" placeHolderContent=\"]]&gt;&quot;\"/>"
                   "<action content=\"&lt;b&gt;&amp;amp;\" arguments=\"action:&quot;/&gt;&lt;x a=&quot;\"/>"
                   "<action content=\"r\" arguments=\"action:r\" hint-inputId=\"reply\"/></actions></toast>");
}

// A control character in any text keeps the document well-formed: it is replaced in the
// texts, and line breaks in attribute values survive as character references.
TEST(ToastXml, ControlCharactersCannotBreakTheDocument) {
  // UTF-8 bytes of U+FFFD, the replacement character. XML 1.0 forbids most control characters even
  // as references, so escaping alone could not keep them.
  const std::string fffd = "\xEF\xBF\xBD";
  // Mixes two cases: \x01 and \x1b are raw bytes in the JSON, while \\n and \\t are JSON escapes
  // that turn into a real line break and tab only on decoding.
  std::string actions =
      "[{\"id\":\"a\x01\",\"title\":\"Two\\nlines\x1b\"},{\"id\":\"r\",\"reply\":true,\"placeholder\":\"tab\\there\"}]";
  // A line break stays literal in element text but must be &#10; in an attribute, since an XML
  // parser normalises a literal one there to a space.
  EXPECT_EQ(toast_xml({"Esc\x1b", "line\nbreak\x07", "", true, actions}),
            head + "<text>Esc" + fffd + "</text><text>line\nbreak" + fffd + "</text></binding></visual><actions>"
                   "<input id=\"reply\" type=\"text\" placeHolderContent=\"tab&#9;here\"/>"
                   "<action content=\"Two&#10;lines" + fffd + "\" arguments=\"action:a" + fffd + "\"/>"
                   "<action content=\"r\" arguments=\"action:r\" hint-inputId=\"reply\"/></actions></toast>");
}

TEST(ToastActions, ObjectsAreCutAtTopLevelBracesOutsideStrings) {
  // The braces in "a{" and "}\"}" do not count, and the escaped quote does not end its string. The
  // inner object stays part of its parent, c is found although it follows the closing bracket, and
  // the stray } and the unclosed { at the end yield nothing.
  auto objects = action_objects(R"(x[{"id":"a{","t":"}\"}"},{"n":{"id":"inner"}}] {"id":"c"} } {)");
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], R"({"id":"a{","t":"}\"}"})");
  EXPECT_EQ(objects[1], R"({"n":{"id":"inner"}})");
  EXPECT_EQ(objects[2], R"({"id":"c"})");
  EXPECT_TRUE(action_objects(R"([{"id":"open)").empty());  // never closed
}

TEST(ToastActions, StringFieldReader) {
  struct row {
    const char* object;
    const char* key;
    std::optional<std::string> value;
  };
  const row rows[] = {
      {R"({"id":"a"})", "id", "a"},
      {R"({"id" :	 "a b"})", "id", "a b"},
      {R"({"id":"q\"q\\b\n\t\r\u0041\/"})", "id", "q\"q\\b\n\t\ru0041/"},
      {R"({"id":7})", "id", std::nullopt},
      {R"({"id":null})", "id", std::nullopt},
      {R"({"title":"x"})", "id", std::nullopt},
      {R"({"id")", "id", std::nullopt},
      {R"({"id":"unterminated)", "id", "unterminated"},
      {R"({"id":"")", "id", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(string_field(r.object, r.key), r.value) << r.object;
  // The value must begin with a bare true. What follows it is not checked, so trueish counts,
  // while the quoted "true" does not. The last case has reply as a value, not as a key.
  EXPECT_TRUE(is_reply_action(R"({"id":"a","reply": true})"));
  EXPECT_TRUE(is_reply_action(R"({"reply":trueish})"));
  EXPECT_FALSE(is_reply_action(R"({"reply":"true"})"));
  EXPECT_FALSE(is_reply_action(R"({"reply":false})"));
  EXPECT_FALSE(is_reply_action(R"({"id":"reply"})"));
}

TEST(NotifyEvents, ClickAndActionLines) {
  // Anything without the complete "action:" prefix is a click, and its reply text is dropped. The
  // bare prefix is still an action, with an empty id. Only the leading prefix is removed, so a:b
  // keeps its colon.
  EXPECT_EQ(activation_line("n1", "", "ignored"), "NOTIFYCLICK n1");
  EXPECT_EQ(activation_line("n1", "actio", ""), "NOTIFYCLICK n1");
  EXPECT_EQ(activation_line("n1", "action:", ""), "NOTIFYACTION n1\t\t");
  EXPECT_EQ(activation_line("n1", "action:yes", ""), "NOTIFYACTION n1\tyes\t");
  EXPECT_EQ(activation_line("n1", "action:a:b", "x"), "NOTIFYACTION n1\ta:b\tx");
  // The reply stays one field of one line.
  EXPECT_EQ(notifyaction_line("n", "r", "l1\nl2\tt\r\\n\"\xC3\xA9"), "NOTIFYACTION n\tr\tl1\\nl2\\tt\\r\\\\n\"\xC3\xA9");
}

TEST(AppIdentity, IdAndShortcutName) {
  struct row {
    const char* title;
    const char* id;
  };
  // Spaces, slashes, backslashes, colons and non-ASCII bytes are dropped, while dots, hyphens and
  // underscores stay. If nothing is left, "app" stands in, so the id never ends at the bare
  // prefix; ".." is not empty and is kept.
  const row rows[] = {
      {"My App", "vorlix.MyApp"},
      {"a-b.c_d/e\\f:g", "vorlix.a-b.c_defg"},
      {"\xC3\xA9t\xC3\xA9", "vorlix.t"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "vorlix.app"},
      {"", "vorlix.app"},
      {"..", "vorlix..."},
  };
  for (const auto& r : rows) EXPECT_EQ(app_user_model_id(r.title), r.id) << r.title;
  EXPECT_EQ(shortcut_name("vorlix.app"), "app");
  EXPECT_EQ(shortcut_name("vorlix.MyApp"), "MyApp");
}

TEST(BalloonText, CutsAndComposition) {
  auto t = balloon_texts_of("Title", "Body", "");
  EXPECT_EQ(t.title, L"Title");
  EXPECT_EQ(t.text, L"Body");
  // The subtitle goes on its own line ahead of the body. That line break remains even when there
  // is no body, as "Sub\n" below shows.
  EXPECT_EQ(balloon_texts_of("", "Body", "Sub").text, L"Sub\nBody");
  // No body and no subtitle: the title is the text, cut to the text's size, not the title's.
  t = balloon_texts_of(std::string(100, 't'), "", "");
  EXPECT_EQ(t.title, L"");
  EXPECT_EQ(t.text, std::wstring(100, L't'));
  t = balloon_texts_of("Download complete", "", "Sub");
  EXPECT_EQ(t.title, L"Download complete");
  EXPECT_EQ(t.text, L"Sub\n");
  EXPECT_EQ(balloon_texts_of(std::string(100, 'x'), std::string(300, 'y'), "").title.size(), 63u);
  EXPECT_EQ(balloon_texts_of("", std::string(300, 'y'), "").text.size(), 255u);
  std::wstring pairs;
  // Each pass adds one character made of a surrogate pair. A cut at 63 would split the 32nd pair,
  // so it falls back to 62; 64 lies between pairs and is used in full.
  for (int i = 0; i < 40; ++i) pairs += L"\xD83D\xDE00";  // 80 units
  EXPECT_EQ(vorlix::text::cut_utf16(pairs, 63).size(), 62u);
  EXPECT_EQ(vorlix::text::cut_utf16(pairs, 64).size(), 64u);
  EXPECT_EQ(vorlix::text::cut_utf16(L"ab", 63), L"ab");
}

TEST(ShownToasts, The33rdReleasesTheFirst) {
  shown_toasts<std::shared_ptr<int>> list;
  // Weak pointers observe without owning. Once a loop pass ends, the list holds the only strong
  // reference, so expiry shows that the list itself let go of the entry.
  std::weak_ptr<int> first, second;
  for (int i = 0; i < 33; ++i) {
    auto p = std::make_shared<int>(i);
    if (i == 0) first = p;
    if (i == 1) second = p;
    list.add(std::move(p));
  }
  // Adding entry 32 to a list holding 0 to 31 pushes out 0, leaving 1 as the oldest and 32 as the
  // newest.
  EXPECT_EQ(list.size(), 32u);
  EXPECT_TRUE(first.expired());
  EXPECT_FALSE(second.expired());
  EXPECT_EQ(*list.oldest(), 1);
  EXPECT_EQ(*list.newest(), 32);
}

}  // namespace
}  // namespace vorlix::services::notifications
