// DLG in a normal launch (stand-in runtime): unattended answering runs there too, and a
// page call's id settles the page's promise instead of becoming a GOT line.
#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

using standin::json::value;

std::string executed_with(const value& s, const std::string& needle) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str().find(needle) != std::string::npos) return s["executed"][i].str();
  return {};
}

TEST(DialogsPage, PageCallIdsSettleThePagePromiseAndBackendIdsGetAGotLine) {
  launch_options opts;
  opts.env = {{L"VORLIX_TEST_AUTODLG", L"ok"}};
  normal_launcher l(opts);
  l.state_when(navigated);
  const std::string id = "0123456789abcdef0123456789abcdef";
  l.send("DLG " + id + " confirm\tSure?");
  l.send("DLG q7 prompt\tName?\tJo");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 7 \"Jo\"");  // the page's answer made no GOT line
  value s = l.state_when([&](const value& v) { return !executed_with(v, id).empty(); });
  const std::string reply = executed_with(s, id);
  EXPECT_NE(reply.find("true"), std::string::npos) << reply;
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
