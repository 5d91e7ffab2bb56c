// Cutting the pipe stream into lines: across reads, CR kept, overlong lines skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/line_assembler.h"

namespace vorlix::wire {
namespace {

struct sink {
  std::vector<std::string> lines;
  std::vector<std::size_t> dropped;
  void feed(line_assembler& a, std::string_view bytes) {
    a.feed(bytes, [&](std::string_view l) { lines.emplace_back(l); },
           [&](std::size_t n) { dropped.push_back(n); });
  }
};

TEST(LineAssembly, ChunkingNeverChangesTheLines) {
  const std::string stream = "TITLE a\nQUIT\r\n\nSIZE 1 2\npartial";
  const std::vector<std::string> want = {"TITLE a", "QUIT\r", "", "SIZE 1 2"};
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
    SCOPED_TRACE(chunk);
    line_assembler a;
    sink s;
    for (std::size_t i = 0; i < stream.size(); i += chunk) s.feed(a, std::string_view(stream).substr(i, chunk));
    EXPECT_EQ(s.lines, want);
    EXPECT_EQ(a.pending(), 7u);  // "partial" waits for its LF
  }
}

TEST(LineAssembly, OverlongLineIsDroppedUpToItsLfAndReadingGoesOn) {
  line_assembler a(8);
  sink s;
  s.feed(a, "12345678\n");         // exactly the bound: kept
  s.feed(a, "123456");
  s.feed(a, "789");                // now over: dropped, nothing kept
  EXPECT_EQ(a.pending(), 0u);
  EXPECT_TRUE(a.skipping());
  s.feed(a, std::string(100, 'x'));
  EXPECT_EQ(a.pending(), 0u);
  s.feed(a, "yy\nQUIT\n");
  s.feed(a, "abcdefghijk\nok\n");  // overlong inside one read
  EXPECT_EQ(s.lines, (std::vector<std::string>{"12345678", "QUIT", "ok"}));
  EXPECT_EQ(s.dropped, (std::vector<std::size_t>{9, 11}));
}

}  // namespace
}  // namespace vorlix::wire
