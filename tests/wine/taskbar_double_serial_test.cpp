// The taskbar commands against a recording ITaskbarList3 registered in the prefix under
// the shell's TaskbarList class: progress values and states, the badge overlay's pixels,
// the decorations set again when the shell makes the button afresh, and a list that
// cannot be initialised.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "doubles_client.h"
#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::doubles::journal_file;
using vorlix::doubles::registered_class;
using vorlix::doubles::starting_with;

namespace {

constexpr wchar_t taskbar_list_clsid[] = L"{56FDF344-FD6D-11d0-958A-006097C9A090}";

std::string hwnd_text(HWND h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

// A launcher whose taskbar list is the double, with its journal.
struct taskbar_launch {
  registered_class registration{taskbar_list_clsid};
  journal_file journal{fresh_dir(L"taskbar") + L"\\journal.txt"};
  std::unique_ptr<normal_launcher> launcher;
  HWND main = nullptr;
  int syncs = 0;

  explicit taskbar_launch(env_list extra = {}) {
    EXPECT_TRUE(registration.ok());
    launch_options opts;
    opts.env = {journal.env()};
    for (auto& e : extra) opts.env.push_back(e);
    launcher = std::make_unique<normal_launcher>(opts);
    main = top_of(launcher->state_when(navigated));
    EXPECT_TRUE(IsWindow(main));
  }
  ~taskbar_launch() {
    if (launcher) EXPECT_EQ(launcher->quit(), 0u);
    for (const auto& line : journal.lines()) EXPECT_EQ(line.rfind("violation", 0), std::string::npos) << line;
  }
  // Sends the lines, then waits until the UI thread has handled them (a query behind them
  // has its answer), and returns the journal's taskbar lines that came with them.
  std::vector<std::string> run(const std::vector<std::string>& commands) {
    const std::size_t before = journal.lines().size();
    for (const auto& c : commands) launcher->send(c);
    const std::string id = "sync" + std::to_string(++syncs);
    launcher->send("GET " + id + " windows");
    EXPECT_TRUE(launcher->server.read_until("GOT " + id + " ", launch_wait).has_value());
    std::vector<std::string> all = journal.lines(), out;
    for (std::size_t i = before; i < all.size(); ++i)
      if (all[i].rfind("taskbar ", 0) == 0) out.push_back(all[i]);
    return out;
  }
  std::string state(const char* s) const { return "taskbar progress-state " + hwnd_text(main) + " " + s; }
  std::string value(int completed) const {
    return "taskbar progress-value " + hwnd_text(main) + " " + std::to_string(completed) + " 1000";
  }
};

// One overlay as the taskbar copied it.
struct overlay {
  std::string description;
  int width = 0, height = 0;
  std::vector<unsigned long> argb;  // top-down
  bool none = false;
};

std::optional<overlay> overlay_of(const std::string& line, HWND main) {
  const std::string head = "taskbar overlay " + hwnd_text(main) + " ";
  if (line.rfind(head, 0) != 0) return std::nullopt;
  overlay o;
  std::string rest = line.substr(head.size());
  if (rest.rfind("none ", 0) == 0) {
    o.none = true;
    o.description = rest.substr(std::string("none desc=").size());
    return o;
  }
  if (rest.rfind("desc=", 0) != 0) return std::nullopt;
  std::size_t space = rest.find(' ');
  o.description = rest.substr(5, space - 5);
  rest = rest.substr(space + 1);
  std::size_t x = rest.find('x'), sp = rest.find(' ');
  if (x == std::string::npos || sp == std::string::npos) return std::nullopt;
  o.width = std::atoi(rest.substr(0, x).c_str());
  o.height = std::atoi(rest.substr(x + 1, sp - x - 1).c_str());
  std::string hex = rest.substr(sp + 1);
  if (hex.size() != static_cast<std::size_t>(o.width) * o.height * 8) return std::nullopt;
  for (std::size_t i = 0; i < hex.size(); i += 8) o.argb.push_back(std::strtoul(hex.substr(i, 8).c_str(), nullptr, 16));
  return o;
}

// The white glyphs on the red disc: pixels whose green channel is far above the disc's.
struct glyph_box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int pixels = 0;
  int holes = 0;  // most runs of other pixels between glyph pixels on one row ("8": 1, "88": 2)
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

glyph_box glyphs_of(const overlay& o) {
  glyph_box g;
  auto glyph = [&](int x, int y) { return ((o.argb[static_cast<std::size_t>(y * o.width + x)] >> 8) & 0xFF) >= 160; };
  for (int y = 0; y < o.height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < o.width; ++x) {
      if (!glyph(x, y)) continue;
      ++g.pixels;
      if (first < 0) first = x;
      last = x;
      g.left = std::min(g.left, x), g.right = std::max(g.right, x);
      g.top = std::min(g.top, y), g.bottom = std::max(g.bottom, y);
    }
    int runs = 0;
    for (int x = first + 1; first >= 0 && x < last; ++x)
      if (!glyph(x, y) && glyph(x - 1, y)) ++runs;
    g.holes = std::max(g.holes, runs);
  }
  return g;
}

// The overlay as text, for failure messages: '.' transparent, 'r' disc, '#' glyph, '+' blend.
std::string picture(const overlay& o) {
  std::string out = "\n";
  for (int y = 0; y < o.height; ++y) {
    for (int x = 0; x < o.width; ++x) {
      unsigned long p = o.argb[static_cast<std::size_t>(y * o.width + x)];
      unsigned g = (p >> 8) & 0xFF;
      out += (p >> 24) == 0 ? '.' : p == 0xFFD64541u ? 'r' : g >= 160 ? '#' : '+';
    }
    out += "\n";
  }
  return out;
}

int small_icon_size() { return GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16; }

}  // namespace

TEST(TaskbarDouble, ProgressValuesAndStates) {
  taskbar_launch t;
  struct row {
    const char* command;
    std::vector<std::string> expected;
  };
  const std::vector<row> rows = {
      {"PROGRESS 0.25", {t.state("normal"), t.value(250)}},
      {"PROGRESS 0", {t.state("normal"), t.value(0)}},
      {"PROGRESS 0.9999", {t.state("normal"), t.value(999)}},
      {"PROGRESS 1.7", {t.state("normal"), t.value(1000)}},
      {"PROGRESS -1", {t.state("none")}},
      {"PROGRESS 0.5", {t.state("normal"), t.value(500)}},
      {"PROGRESS", {t.state("none")}},
      {"PROGRESS nan", {t.state("none")}},
  };
  bool first = true;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    std::vector<std::string> seen = t.run({r.command});
    // The list is made and initialised once, on first use.
    if (first) {
      ASSERT_GE(seen.size(), 2u);
      EXPECT_EQ(seen[0], "taskbar created");
      EXPECT_EQ(seen[1], "taskbar HrInit");
      seen.erase(seen.begin(), seen.begin() + 2);
      first = false;
    }
    EXPECT_EQ(seen, r.expected);
  }
  EXPECT_EQ(starting_with(t.journal.lines(), "taskbar HrInit").size(), 1u);
}

TEST(TaskbarDouble, BadgeOverlayCarriesTheGlyphs) {
  taskbar_launch t;
  const int size = small_icon_size();
  auto badge = [&](const std::string& text) {
    std::vector<std::string> seen = starting_with(t.run({"BADGE " + text}), "taskbar overlay");
    EXPECT_EQ(seen.size(), 1u) << text;
    std::optional<overlay> o = seen.empty() ? std::nullopt : overlay_of(seen.back(), t.main);
    EXPECT_TRUE(o.has_value()) << (seen.empty() ? "" : seen.back());
    return o.value_or(overlay{});
  };

  overlay one = badge("8"), narrow = badge("1"), two = badge("88"), three = badge("123");
  for (const overlay* o : {&one, &narrow, &two, &three}) {
    ASSERT_EQ(o->width, size);
    ASSERT_EQ(o->height, size);
    EXPECT_EQ(o->description, "badge");
    // Transparent outside the disc, opaque badge red on its rim, alpha all or nothing.
    EXPECT_EQ(o->argb[0], 0u);
    EXPECT_EQ(o->argb[static_cast<std::size_t>(size * size - 1)], 0u);
    EXPECT_EQ(o->argb[static_cast<std::size_t>(size / 2 * size + 1)], 0xFFD64541u);
    for (unsigned long p : o->argb) EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 0xFF);
  }

  SCOPED_TRACE(picture(one) + picture(narrow) + picture(two) + picture(three));
  glyph_box g1 = glyphs_of(one), gn = glyphs_of(narrow), g2 = glyphs_of(two), g3 = glyphs_of(three);
  for (const glyph_box* g : {&g1, &gn, &g2, &g3}) {
    ASSERT_GT(g->pixels, 0);
    // Centred both ways (within a pixel and a half of rounding).
    EXPECT_LE(std::abs((g->left + g->right) - (size - 1)), 3) << g->left << ".." << g->right;
    EXPECT_LE(std::abs((g->top + g->bottom) - (size - 1)), 3) << g->top << ".." << g->bottom;
  }
  // One glyph at 70 % of the edge stands taller than each of two at 50 %.
  EXPECT_GE(g1.height(), size * 4 / 10);
  EXPECT_GT(g1.height(), g2.height());
  EXPECT_EQ(g1.holes, 1);  // an eight's loops
  EXPECT_EQ(gn.holes, 0);  // a one has none, and less ink
  EXPECT_LT(gn.pixels, g1.pixels);
  EXPECT_EQ(g2.holes, 2);  // two eights side by side
  EXPECT_GT(g2.width(), g1.width() * 5 / 4);
  // Three characters: one small bullet, about as wide as it is tall.
  EXPECT_EQ(g3.holes, 0);
  EXPECT_LE(std::abs(g3.width() - g3.height()), 1);
  EXPECT_LT(g3.height(), g1.height());

  // The word alone removes the overlay.
  std::vector<std::string> cleared = t.run({"BADGE"});
  ASSERT_EQ(cleared.size(), 1u);
  std::optional<overlay> none = overlay_of(cleared[0], t.main);
  ASSERT_TRUE(none.has_value()) << cleared[0];
  EXPECT_TRUE(none->none);
  EXPECT_EQ(none->description, "");
}

// Windows sends "TaskbarButtonCreated" when it has made the window's button, which is
// after a launcher may already have set progress, and again after Explorer restarts:
// the button shows nothing until its decorations are set again.
TEST(TaskbarDouble, DecorationsAreSetAgainWhenTheButtonIsMadeAfresh) {
  taskbar_launch t;
  const UINT created = RegisterWindowMessageW(L"TaskbarButtonCreated");
  auto shell_makes_button = [&] {
    const std::size_t before = t.journal.lines().size();
    t.journal.mark("button created");
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(t.main, created, 0, 0, SMTO_NORMAL, 5000, &result));
    t.run({});  // the message is handled as it is sent; anything late shows here too
    std::vector<std::string> all = t.journal.lines(), out;
    EXPECT_GT(all.size(), before);
    if (all.size() > before) EXPECT_EQ(all[before], "test button created");
    for (std::size_t i = before + 1; i < all.size(); ++i)
      if (all[i].rfind("taskbar ", 0) == 0) out.push_back(all[i]);
    return out;
  };

  // Nothing set yet: nothing to set again.
  EXPECT_EQ(shell_makes_button(), std::vector<std::string>{});

  std::vector<std::string> set = t.run({"PROGRESS 0.4", "BADGE 5"});
  ASSERT_EQ(set.size(), 5u);  // created, HrInit, state, value, overlay
  const std::string badge_line = set[4];
  ASSERT_TRUE(overlay_of(badge_line, t.main).has_value()) << badge_line;
  EXPECT_EQ(shell_makes_button(), (std::vector<std::string>{t.state("normal"), t.value(400), badge_line}));

  // Only what is still set comes back.
  t.run({"PROGRESS"});
  EXPECT_EQ(shell_makes_button(), std::vector<std::string>{badge_line});
  t.run({"BADGE", "PROGRESS 1"});
  EXPECT_EQ(shell_makes_button(), (std::vector<std::string>{t.state("normal"), t.value(1000)}));
  t.run({"PROGRESS -2"});
  EXPECT_EQ(shell_makes_button(), std::vector<std::string>{});
}

// A taskbar list that cannot be made or initialised is tried once; the commands then do
// nothing, and the launcher carries on.
TEST(TaskbarDouble, AListThatFailsIsNotUsedOrRetried) {
  struct row {
    const wchar_t* script;
    std::vector<std::string> journal;
  };
  const row rows[] = {
      {L"taskbar.create=0x80004005", {"taskbar create failed 80004005"}},
      {L"taskbar.HrInit=0x80070005", {"taskbar created", "taskbar HrInit failed 80070005", "taskbar released"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(utf8_of(r.script));
    taskbar_launch t(env_list{{L"VORLIX_DOUBLES_FAIL", r.script}});
    t.run({"PROGRESS 0.5", "BADGE 1", "PROGRESS", "BADGE"});
    t.run({"PROGRESS 0.7"});
    EXPECT_EQ(starting_with(t.journal.lines(), "taskbar "), r.journal);
  }
}

// FlashWindowEx for the main window, caption and button together at the default rate:
// until the window comes to the front (3 flashes) for 0 or no value, 20 flashes otherwise.
TEST(TaskbarDouble, AttentionFlashesTheMainWindow) {
  taskbar_launch t;
  t.run({"PROGRESS"});  // the taskbar double is loaded with the first taskbar command
  struct row {
    const char* command;
    const char* flags;  // FLASHW_ALL | FLASHW_TIMERNOFG, or FLASHW_ALL | FLASHW_TIMER
    int count;
  };
  const row rows[] = {
      {"ATTENTION", "0000000f", 3}, {"ATTENTION 0", "0000000f", 3}, {"ATTENTION 1", "00000007", 20},
      {"ATTENTION -4", "00000007", 20}, {"ATTENTION x", "0000000f", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    const std::size_t before = t.journal.lines().size();
    t.run({r.command});
    std::vector<std::string> all = t.journal.lines(), mine(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(starting_with(mine, "flash "),
              std::vector<std::string>{"flash " + hwnd_text(t.main) + " flags=" + r.flags +
                                       " count=" + std::to_string(r.count) + " timeout=0"});
  }
}
