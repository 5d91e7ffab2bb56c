// GET: which query a text names, and every answer's text from its facts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "windows/queries/clipboard_answer.h"
#include "windows/queries/query_answers.h"
#include "windows/queries/query_parse.h"

using namespace vorlix::windows;

TEST(QueryParse, FixedOrderAndExactness) {
  using k = query_kind;
  // A default query is the answer for text that names none, and matching is exact: other case or a
  // trailing blank does not count. "win" means the main window, but "win:" keeps its empty name.
  // "item@w1:a:b" is split at the first colon after the window, so the item is "a:b". The last
  // flag records that a window was given, which an empty name alone could not tell.
  struct {
    const char* text;
    query want;
  } cases[] = {
      {"windows", {k::windows}},
      {"win", {k::window_state, "main"}},
      {"win:", {k::window_state, ""}},
      {"win:w1", {k::window_state, "w1"}},
      {"WIN", {}},
      {"win ", {}},
      {"clipboard", {k::clipboard}},
      {"clipboard:count", {k::clipboard_count}},
      {"clipboard:other", {}},
      {"mouse", {k::mouse, "main"}},
      {"mouse:nope", {k::mouse, "nope"}},
      {"screens", {k::screens}},
      {"fgscreen", {k::fgscreen}},
      {"idle", {k::idle}},
      {"battery", {k::battery}},
      {"frontmost", {k::frontmost}},
      {"traypos", {k::traypos}},
      {"item:save", {k::menu_item, "", "save"}},
      {"item:", {k::menu_item, "", ""}},
      {"item@main:save", {k::menu_item, "main", "save", true}},
      {"item@w1:a:b", {k::menu_item, "w1", "a:b", true}},
      {"item@w1", {k::menu_item, "w1", "", true}},
      {"", {}},
      {"screens ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_query(c.text), c.want) << c.text;
}

TEST(QueryAnswers, WindowList) {
  // The flag puts "main" in front of the other windows, whose order is kept.
  EXPECT_EQ(window_list_json(true, {"a\"b", "w2"}), R"(["main","a\"b","w2"])");
  EXPECT_EQ(window_list_json(false, {"w1", "w2"}), R"(["w1","w2"])");
  EXPECT_EQ(window_list_json(false, {}), "[]");
}

namespace {
// The second monitor is 2880 by 1620 device pixels at scale 1.5, so it measures 1920 by 1080 in
// page units. It starts at x 1920 in both systems because the first screen has scale 1. The tests
// below work out their expected numbers from this layout.
screen_list two_screens() {
  monitor_record a, b;
  a.monitor_rect = a.work_rect = {0, 0, 1920, 1080};
  a.primary = true;
  b.monitor_rect = b.work_rect = {1920, 0, 4800, 1620};
  b.scale = 1.5;
  return lay_out_screens({a, b});
}
}  // namespace

TEST(QueryAnswers, WindowStateOnA150PercentScreen) {
  screen_list s = two_screens();
  window_query_facts f;
  // The window starts 300, 150 pixels into the second screen, which is 200, 100 units, so x is
  // 1920 + 200 = 2120. The outer size 1200 by 960 becomes 800 by 640, and the client size 1176 by
  // 900 becomes 784 by 600. "pixels" repeats the local position and client size unscaled.
  f.window = {1920 + 300, 150, 1920 + 300 + 1200, 150 + 960};
  f.client_width = 1176;
  f.client_height = 900;
  f.window_scale = 1.5;
  f.monitor = s[1].monitor_rect;
  f.monitor_scale = 1.5;
  // Points into s, so the list must outlive the facts and must not be resized while they are in
  // use.
  f.on_screen = &s[1];
  f.screen_index = 1;
  f.visible = true;
  f.resizable = true;
  f.system_menu = f.minimize_box = f.maximize_box = true;
  EXPECT_EQ(window_query_json(f),
            R"({"x":2120,"y":100,"width":784,"height":600,"outer":{"width":800,"height":640},)"
            R"("fullscreen":false,"minimized":false,"visible":true,"focused":false,"alwaysOnTop":false,)"
            R"("resizable":true,"clickThrough":false,"level":"normal","allSpaces":false,"chrome":{"frame":true,)"
            R"("windowControls":["close","minimize","maximize"],"transparent":false,"vibrancy":null,)"
            R"("squareCorners":false,"acceptsFirstMouse":true},"screen":{"width":1920,"height":1080,)"
            R"("scale":1.50},"screenId":1,"local":{"x":200,"y":100},"pixels":{"x":300,"y":150,)"
            R"("width":1176,"height":900}})");
}

TEST(QueryAnswers, WindowStateWithoutScreensAndWithControlsCut) {
  // With no screen record, the position is divided by the window's own scale: -300 / 2 = -150. The
  // monitor's size is divided by it too, 1280 / 2 = 640, although the scale reported is the
  // monitor's 1.00. Both local positions stay at zero.
  window_query_facts f;
  f.window = {-300, 90, 500, 690};
  f.client_width = 800;
  f.client_height = 600;
  f.window_scale = 2.0;
  f.monitor = {0, 0, 1280, 1024};
  f.monitor_scale = 1.0;
  f.fullscreen = f.focused = f.always_on_top = f.click_through = f.square_corners = true;
  f.frame = false;
  f.level = "desktop";
  f.minimize_box = true;  // without the system menu there are no controls at all
  EXPECT_EQ(window_query_json(f),
            R"({"x":-150,"y":45,"width":400,"height":300,"outer":{"width":400,"height":300},)"
            R"("fullscreen":true,"minimized":false,"visible":false,"focused":true,"alwaysOnTop":true,)"
            R"("resizable":false,"clickThrough":true,"level":"desktop","allSpaces":false,"chrome":{"frame":false,)"
            R"("windowControls":[],"transparent":false,"vibrancy":null,"squareCorners":true,)"
            R"("acceptsFirstMouse":true},"screen":{"width":640,"height":512,"scale":1.00},"screenId":0,)"
            R"("local":{"x":0,"y":0},"pixels":{"x":0,"y":0,"width":800,"height":600}})");
  // The same facts with the system menu on: "close" comes with the menu itself, and the other two
  // controls follow their own flags.
  f.system_menu = true;
  f.minimize_box = false;
  f.maximize_box = true;
  EXPECT_NE(window_query_json(f).find(R"("windowControls":["close","maximize"])"), std::string::npos);
}

TEST(QueryAnswers, MouseInsideOutsideAndWithoutScreens) {
  screen_list s = two_screens();
  mouse_facts f;
  // The pointer is 2880 - 1920 = 960 pixels into the second screen, or 640 units, giving x 2560.
  f.x = 2880;
  f.y = 300;
  f.client_x = 30;
  f.client_y = 15;
  f.client_width = 100;
  f.client_height = 100;
  f.window_scale = 1.5;
  f.on_screen = &s[1];
  f.screen_index = 1;
  EXPECT_EQ(mouse_json(f), R"({"x":2560,"y":200,"window":{"x":20,"y":10,"inside":true},)"
                           R"("screen":{"id":1,"x":1920,"y":0,"width":1920,"height":1080,"scale":1.50}})");
  f.client_x = 100;  // the right edge is outside
  // The window-relative position is still divided by 1.5 and rounded, so 100 becomes 67 and -3
  // becomes -2. The screen position stays in device pixels because there is no screen to convert
  // through.
  f.client_y = -3;
  f.on_screen = nullptr;
  EXPECT_EQ(mouse_json(f), R"({"x":2880,"y":300,"window":{"x":67,"y":-2,"inside":false},)"
                           R"("screen":{"id":0,"x":0,"y":0,"width":0,"height":0,"scale":1.00}})");
}

TEST(QueryAnswers, SmallAnswers) {
  // A missing index is answered with 0, or with null when the second argument is set.
  EXPECT_EQ(fgscreen_json(1, false), "1");
  EXPECT_EQ(fgscreen_json(std::nullopt, false), "0");
  EXPECT_EQ(fgscreen_json(std::nullopt, true), "null");

  // The difference in milliseconds is printed as seconds with three decimals: 5000 - 3766 = 1234.
  EXPECT_EQ(idle_json(5000, 3766), R"({"seconds":1.234})");
  // 0xFFFFFF9C is 100 ticks before the 32-bit counter wraps, so unsigned subtraction gives 100 +
  // 100 = 200 ms.
  EXPECT_EQ(idle_json(100, 0xFFFFFF9Cu), R"({"seconds":0.200})");  // across the tick wrap

  EXPECT_EQ(battery_json({}), "null");
  // Bit 8 of the second value means charging, and 5400 seconds become 90 minutes. In the next case
  // 255 percent and 0xFFFFFFFF seconds mean unknown and turn into null.
  EXPECT_EQ(battery_json({1, 8, 57, 5400}), R"({"percent":57,"charging":true,"plugged":true,"minutesRemaining":90})");
  EXPECT_EQ(battery_json({0, 1, 255, 0xFFFFFFFFu}),
            R"({"percent":null,"charging":false,"plugged":false,"minutesRemaining":null})");
  // Bit 128 means there is no battery, so it makes the whole answer null even with the charging
  // bit set.
  EXPECT_EQ(battery_json({1, 128 | 8, 50, 60}), "null");

  // The name starts after the last slash of either kind and loses one ".exe" from its end.
  EXPECT_EQ(process_name_of("C:\\Program Files\\App\\Tool.exe"), "Tool");
  EXPECT_EQ(process_name_of("Z:/usr/bin/a.exe.b.exe"), "a.exe.b");
  EXPECT_EQ(process_name_of("C:\\x\\Upper.EXE"), "Upper.EXE");  // case-sensitive
  EXPECT_EQ(process_name_of("plain"), "plain");
  EXPECT_EQ(frontmost_json(std::string("Tool \"x\""), 42), R"({"name":"Tool \"x\"","bundleId":null,"pid":42})");
  EXPECT_EQ(frontmost_json(std::nullopt, 7), R"({"name":null,"bundleId":null,"pid":7})");

  EXPECT_EQ(menu_item_json(std::nullopt), R"({"exists":false})");
  EXPECT_EQ(menu_item_json(menu_item_state{"Save \"all\"", true, false}),
            R"({"exists":true,"label":"Save \"all\"","checked":true,"enabled":false})");
}

TEST(QueryAnswers, TrayRectangleThroughItsScreen) {
  screen_list s = two_screens();
  // The left edge is 4500 - 1920 = 2580 pixels into the screen, or 1720 units, so x is 1920 + 1720
  // = 3640. The 48-pixel sides become 32. Without a screen the rectangle is passed on unscaled.
  EXPECT_EQ(traypos_json({4500, 1560, 4548, 1608}, &s[1]), R"({"x":3640,"y":1040,"width":32,"height":32})");
  EXPECT_EQ(traypos_json({10, 20, 34, 44}, nullptr), R"({"x":10,"y":20,"width":24,"height":24})");
}

TEST(ClipboardAnswer, ContentsByteForByte) {
  clipboard_contents c;
  c.change_count = 12;
  // These fields are the same in each full answer below, whatever the clipboard holds.
  const std::string tail = R"(,"color":null,"concealed":false,"sourceApp":null,"sourceURL":null})";
  EXPECT_EQ(clipboard_json(c), R"({"kind":"empty","changeCount":12,"text":null,"html":null,"paths":[],)"
                               R"("image":null,"imageSize":null)" + tail);
  c.text = "hi\n";
  c.html = "<b>hi</b>";
  EXPECT_EQ(clipboard_json(c), R"({"kind":"text","changeCount":12,"text":"hi\n","html":"<b>hi</b>","paths":[],)"
                               R"("image":null,"imageSize":null)" + tail);
  // A file list decides the kind even when text and HTML are present, and both of those are still
  // reported.
  c.paths = std::vector<std::string>{"C:\\a b\\1.txt", "C:\\2.txt"};
  EXPECT_EQ(clipboard_json(c), R"({"kind":"files","changeCount":12,"text":"hi\n","html":"<b>hi</b>",)"
                               R"("paths":["C:\\a b\\1.txt","C:\\2.txt"],"image":null,"imageSize":null)" + tail);
  c.paths->clear();  // a file list with no files is still files
  EXPECT_NE(clipboard_json(c).find(R"("kind":"files")"), std::string::npos);

  clipboard_contents img;
  img.change_count = 3;
  img.image_path = "C:\\Temp\\vorlix-clip-9-3.png";
  img.image_width = 640;
  img.image_height = 480;
  EXPECT_EQ(clipboard_json(img), R"({"kind":"image","changeCount":3,"text":null,"html":null,"paths":[],)"
                                 R"("image":"C:\\Temp\\vorlix-clip-9-3.png","imageSize":{"width":640,"height":480})" +
                                     tail);
  // The count is unsigned; printed as a signed 32-bit number it would read -1. This shorter answer
  // has only the kind and the count.
  EXPECT_EQ(clipboard_unavailable_json(4294967295u), R"({"kind":"empty","changeCount":4294967295})");
  EXPECT_EQ(clipboard_count_json(8), R"({"changeCount":8})");
}

TEST(ClipboardAnswer, HtmlFragmentIsBoundedByItsBlock) {
  // 85 header bytes, then the fragment at 85..94.
  const std::string header = "Version:0.9\r\nStartHTML:0\r\nEndHTML:0\r\nStartFragment:000000085\r\n"
                             "EndFragment:000000094\r\n";
  // The offsets in the header are typed by hand, so the test stops here if the header's length no
  // longer matches them. The fragment is 9 bytes, 85 + 9 = 94, which leaves the "!" outside.
  ASSERT_EQ(header.size(), 85u);
  std::string block = header + "<b>hi</b>!";
  EXPECT_EQ(html_fragment(block.data(), block.size()), "<b>hi</b>");

  // No NUL at the end: the text ends with the block; an end past it is refused.
  std::string cut = header + "<b>hi";
  // The block has only 85 + 5 = 90 bytes, but the header claims an end at 94.
  EXPECT_EQ(html_fragment(cut.data(), cut.size()), std::nullopt);
  // A NUL inside ends the text there.
  std::string nul = block;
  nul[88] = '\0';
  EXPECT_EQ(html_fragment(nul.data(), nul.size()), std::nullopt);
  // A heap block of exactly its bytes, no NUL anywhere (the sanitizer build sees any
  // read past it).
  std::vector<char> exact(block.begin(), block.end());
  EXPECT_EQ(html_fragment(exact.data(), exact.size()), "<b>hi</b>");
  // Dropping the final \r\n leaves the number's digits as the last bytes, so a parser that waits
  // for a non-digit would run out of the block.
  std::vector<char> digits_to_the_end(header.begin(), header.end() - 2);  // ends in "...094"
  EXPECT_EQ(html_fragment(digits_to_the_end.data(), digits_to_the_end.size()), std::nullopt);

  // Offsets count from the start of the block and the end is exclusive, so 2 to 4 of
  // "StartFragment" is "ar". An empty span, a negative or overflowing number, or a missing marker
  // gives no fragment.
  struct {
    const char* text;
    std::optional<std::string> want;
  } cases[] = {
      {"StartFragment:2 EndFragment:4", "ar"},
      {"StartFragment:4 EndFragment:4", std::nullopt},
      {"StartFragment:-1 EndFragment:4", std::nullopt},
      {"StartFragment:99999999999999999999999 EndFragment:4", std::nullopt},
      {"EndFragment:5", std::nullopt},
      {"StartFragment:0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(html_fragment(t.data(), t.size()), c.want) << c.text;
  }
  EXPECT_EQ(html_fragment(nullptr, 10), std::nullopt);
}

TEST(ClipboardAnswer, ImageFileIsReusedUntilTheClipboardChanges) {
  EXPECT_EQ(clipboard_image_name(9, 3), "vorlix-clip-9-3.png");
  // The arguments are the last file written, the file wanted now, and whether that file is still
  // there. With no last file there is nothing to delete.
  auto plan = plan_image_file(L"", L"C:\\t\\a-3.png", false);
  EXPECT_TRUE(plan.save);
  EXPECT_FALSE(plan.delete_last);
  plan = plan_image_file(L"C:\\t\\a-3.png", L"C:\\t\\a-3.png", true);
  EXPECT_FALSE(plan.save);
  EXPECT_FALSE(plan.delete_last);
  plan = plan_image_file(L"C:\\t\\a-3.png", L"C:\\t\\a-3.png", false);  // deleted behind our back
  // The name is unchanged, so the image is written again to the same path; deleting the last file
  // would remove the one just wanted.
  EXPECT_TRUE(plan.save);
  EXPECT_FALSE(plan.delete_last);
  // A new name means the clipboard changed, so the old file goes and the new one is written.
  plan = plan_image_file(L"C:\\t\\a-3.png", L"C:\\t\\a-4.png", false);
  EXPECT_TRUE(plan.save);
  EXPECT_TRUE(plan.delete_last);
}

namespace {
// A file-drop block: the 20-byte header, then the name bytes as given.
std::vector<unsigned char> drop_block(std::uint32_t names_at, bool wide, const std::string& names) {
  // The block follows the Windows DROPFILES layout: the offset of the names in the first 4 bytes
  // and the wide-character flag at byte 16. The names are appended at byte 20 whatever names_at
  // says, which lets a case point the offset somewhere else.
  std::vector<unsigned char> b(20, 0);
  std::memcpy(b.data(), &names_at, 4);
  const std::int32_t w = wide ? 1 : 0;
  std::memcpy(b.data() + 16, &w, 4);
  b.insert(b.end(), names.begin(), names.end());
  return b;
}
std::string wide(const std::string& ascii) {
  std::string out;
  // Each character is followed by a zero byte, which is UTF-16 little-endian for ASCII only. The
  // braces make a string of these two characters; parentheses would be read as a count and a fill
  // character.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}
}  // namespace

TEST(ClipboardAnswer, DropListMustLieInsideItsBlock) {
  using namespace std::string_literals;
  // The names end with an empty one, so a complete list closes with two NULs, each two bytes long
  // when wide. The s suffix keeps the NULs that a plain literal would lose at the first one. An
  // offset of 24 skips the four filler bytes after the header, while 22 points just past a block
  // of 20 + 2 bytes and leaves nothing to read.
  struct {
    const char* name;
    std::vector<unsigned char> block;
    bool fits;
  } cases[] = {
      {"two wide names", drop_block(20, true, wide("a.txt\0b\0\0"s)), true},
      {"two ANSI names", drop_block(20, false, "a.txt\0b\0\0"s), true},
      {"an empty list", drop_block(20, true, wide("\0"s)), true},
      {"names further on", drop_block(24, true, "xxxx"s + wide("a\0\0"s)), true},
      {"no closing empty name", drop_block(20, true, wide("a.txt\0b\0"s)), false},
      {"a name cut by the block's end", drop_block(20, true, wide("a.t"s)), false},
      {"half a wide NUL at the end", drop_block(20, true, wide("a\0"s) + "\0"s), false},
      {"names past the block", drop_block(0x7FFFFFF0u, true, wide("\0"s)), false},
      {"names exactly at the end", drop_block(22, true, wide("\0"s)), false},
      {"no names at all", drop_block(20, true, ""), false},
  };
  for (const auto& c : cases) {
    // An exact heap copy: the sanitizer build sees any read past it.
    std::vector<unsigned char> exact(c.block);
    EXPECT_EQ(drop_list_fits(exact.data(), exact.size()), c.fits) << c.name;
  }
  // One byte short of the 20-byte header, so the flag at bytes 16 to 19 cannot be read whole.
  std::vector<unsigned char> header_only(19, 0);
  EXPECT_FALSE(drop_list_fits(header_only.data(), header_only.size()));
  EXPECT_FALSE(drop_list_fits(nullptr, 40));
}
