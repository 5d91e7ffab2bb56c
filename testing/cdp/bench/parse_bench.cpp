// How long a large browser message takes to become a value: a 10 MB base64 string in a
// Page.screencastFrame-shaped event, parsed and its data decoded. Prints medians; host only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cdp/base64.h"
#include "json_lite.h"

namespace json = vorlix::standin::json;

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 10;
  // Base64 turns 3 bytes into 4 characters, so raw is three quarters of the target: for 10,
  // 7864320 bytes encode to 10485760 characters.
  std::string raw(megabytes * 1024 * 1024 * 3 / 4, '\0');
  // A fixed multiplicative pattern gives varied bytes that are identical on each run, so timings
  // stay comparable.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char>(i * 2654435761u >> 13);
  std::string data = vorlix::cdp::base64_encode(raw);
  std::string text = "{\"method\":\"Page.screencastFrame\",\"params\":{\"data\":\"" + data +
                     "\",\"metadata\":{\"offsetTop\":0,\"pageScaleFactor\":1,\"deviceWidth\":960,"
                     "\"deviceHeight\":640,\"scrollOffsetX\":0,\"scrollOffsetY\":0,\"timestamp\":1.5},"
                     "\"sessionId\":1},\"sessionId\":\"ABCDEF\"}";
  std::vector<double> parse_ms, decode_ms;
  for (int round = 0; round < 15; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    json::value v = json::parse(text, &ok);
    auto t1 = std::chrono::steady_clock::now();
    std::string bytes;
    // The decode time also includes the two member lookups and str().
    bool decoded = vorlix::cdp::base64_decode(v["params"]["data"].str(), &bytes);
    auto t2 = std::chrono::steady_clock::now();
    // Comparing with raw happens after t2, so it costs no measured time; a wrong result ends the
    // run before any median is printed.
    if (!ok || !decoded || bytes != raw) {
      std::fprintf(stderr, "parse or decode failed\n");
      return 1;
    }
    parse_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    decode_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  // Sorting puts the median in the middle: with 15 rounds, index 7 has seven values on either
  // side, so a few slow rounds barely affect it.
  std::sort(parse_ms.begin(), parse_ms.end());
  std::sort(decode_ms.begin(), decode_ms.end());
  std::printf("%.1f MB message: parse median %.1f ms, base64 decode median %.1f ms\n", text.size() / 1048576.0,
              parse_ms[parse_ms.size() / 2], decode_ms[decode_ms.size() / 2]);
  return 0;
}
