// The command table's order: where tokens share a prefix, the longer one must come
// first, or its lines would be taken by the shorter row and it could never match.
#include <gtest/gtest.h>

#include <string>

#include "core/command_table.h"
#include "core/pending_rows.h"

namespace vorlix::core {
namespace {

using wire::test;

// Could a line that starts with `longer` be decided by the earlier row `r`?
bool takes_lines_of(const wire::row& r, std::string_view longer) {
  if (!longer.starts_with(r.token) || longer == r.token) return false;
  switch (r.kind) {
    case test::exact:
      return false;
    case test::prefix:
      return true;
    case test::prefix_sep:
      return longer[r.token.size()] == ' ' || longer[r.token.size()] == '@';
  }
  return false;
}

TEST(CommandTable, NoRowIsShadowedByAnEarlierRow) {
  auto rows = command_table();
  for (std::size_t j = 0; j < rows.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      // Rows behind different block guards never compete for a line outside the block.
      if (rows[i].when != rows[j].when && rows[i].when != wire::guard::none) continue;
      EXPECT_FALSE(takes_lines_of(rows[i], rows[j].token))
          << "\"" << rows[j].token << "\" is unreachable behind \"" << rows[i].token << "\"";
    }
  }
}

TEST(CommandTable, SharedPrefixesAreDecidedByTheLongerToken) {
  // Pairs that share a prefix, each line recognised by the row of its own token.
  struct pair_case {
    const char* line;
    const char* token;
  };
  const pair_case cases[] = {
      {"AUDIOTAP STOP", "AUDIOTAP STOP"}, {"AUDIOTAP q1 system", "AUDIOTAP "},
      {"TITLE@w1 x", "TITLE@"},           {"TITLE x", "TITLE "},
      {"SIZE@w1 1 2", "SIZE@"},           {"SIZE 1 2", "SIZE "},
      {"DRAGWIN", "DRAGWIN"},             {"DRAGWIN@w1", "DRAGWIN@"},
      {"PDF@w1 q1 a.pdf", "PDF@"},        {"PDF q1 a.pdf", "PDF "},
      {"PRINT", "PRINT"},                 {"PRINT@w1", "PRINT@"},
      {"SOUND", "SOUND"},                 {"SOUND beep", "SOUND "},
      {"BADGE", "BADGE"},                 {"BADGE 3", "BADGE "},
      {"APPICON", "APPICON"},             {"APPICON a.png", "APPICON "},
      {"MENUBEGIN", "MENUBEGIN"},         {"MENUBEGIN@w1", "MENUBEGIN@"},
  };
  for (const auto& c : cases) {
    const wire::row* decided = nullptr;
    wire::builder blocks;
    for (const auto& r : command_table()) {
      std::string_view line = c.line;
      bool passes = r.when == wire::guard::none &&
                    (r.kind == test::exact ? line == r.token
                     : r.kind == test::prefix
                         ? line.starts_with(r.token)
                         : line.size() > r.token.size() && line.starts_with(r.token) &&
                               (line[r.token.size()] == ' ' || line[r.token.size()] == '@'));
      if (passes) {
        decided = &r;
        break;
      }
    }
    ASSERT_NE(decided, nullptr) << c.line;
    EXPECT_EQ(decided->token, c.token) << c.line;
  }
}

TEST(CommandTable, PendingListNamesOnlyRowsThatExist) {
  for (std::string_view token : pending_rows()) {
    bool found = false;
    for (const auto& r : command_table()) found = found || r.token == token;
    EXPECT_TRUE(found) << "pending \"" << token << "\" is no row of the table";
  }
}

}  // namespace
}  // namespace vorlix::core
