// AUDIOTAP against a render endpoint double registered in the prefix under the system's
// MMDeviceEnumerator class: the loopback stream's known samples in each mix format as
// 16-bit frames, silence once the device falls silent, interval clamping, a new start
// ending the running tap, and the answer of each failing start-up step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_pattern.h"
#include "doubles_client.h"
#include "headless_fixture.h"
#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::doubles::journal_file;
using vorlix::doubles::registered_class;
using vorlix::doubles::starting_with;
namespace pattern = vorlix::doubles::audio;

namespace {

constexpr wchar_t device_enumerator_clsid[] = L"{BCDE0395-E52F-467C-8E3D-C4579291692E}";

std::vector<std::int16_t> samples_of_base64(const std::string& b64) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::vector<unsigned char> bytes;
  unsigned bits = 0;
  int have = 0;
  for (char c : b64) {
    int v = value(c);
    if (v < 0) break;  // "=" fill
    bits = (bits << 6) | static_cast<unsigned>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      bytes.push_back(static_cast<unsigned char>(bits >> have));
    }
  }
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

struct chunk {
  std::vector<std::int16_t> samples;
  int rate = 0, channels = 0, frames = 0;
};

std::optional<chunk> chunk_of(const std::string& line) {
  if (line.rfind("AUDIOTAP ", 0) != 0) return std::nullopt;
  std::vector<std::string> f;
  std::size_t start = 9;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (f.size() != 5) return std::nullopt;
  chunk c;
  c.samples = samples_of_base64(f[0]);
  c.rate = std::atoi(f[1].c_str());
  c.channels = std::atoi(f[2].c_str());
  c.frames = std::atoi(f[3].c_str());
  return c;
}

struct audio_launch {
  registered_class registration{device_enumerator_clsid, L"Both"};
  journal_file journal{fresh_dir(L"audio") + L"\\journal.txt"};
  std::unique_ptr<headless_launcher> launcher;

  explicit audio_launch(const std::wstring& script) {
    EXPECT_TRUE(registration.ok());
    env_list env = {journal.env()};
    if (!script.empty()) env.push_back({L"VORLIX_DOUBLES_FAIL", script});
    launcher = std::make_unique<headless_launcher>(env);
  }
  ~audio_launch() {
    EXPECT_EQ(launcher->quit(), 0u);
    for (const auto& line : journal.lines()) EXPECT_EQ(line.rfind("violation", 0), std::string::npos) << line;
  }
  void send(const std::string& line) { launcher->send(line); }
  std::string got(const std::string& id) { return launcher->server.read_until("GOT " + id + " ", 15000).value_or("none"); }
  chunk next_chunk() {
    auto line = launcher->server.read_until("AUDIOTAP ", 15000);
    EXPECT_TRUE(line.has_value());
    auto c = line ? chunk_of(*line) : std::nullopt;
    EXPECT_TRUE(c.has_value()) << line.value_or("");
    if (c) EXPECT_EQ(c->samples.size(), static_cast<std::size_t>(c->frames * c->channels));
    return c.value_or(chunk{});
  }
};

const std::string started_48k_stereo = "{\"ok\":true,\"sampleRate\":48000,\"channels\":2}";

}  // namespace

// The device plays 200 ms (9600 frames) of known samples, then nothing: the chunks carry
// exactly those samples as 16-bit values, then whole intervals of silence.
TEST(AudioDouble, FramesAreTheDevicesSamplesThenSilence) {
  struct row {
    pattern::format format;
    const wchar_t* script;
  };
  const row rows[] = {
      {pattern::format::float_extensible, L"audio.format=0;audio.play-ms=200"},
      {pattern::format::float_tag, L"audio.format=1;audio.play-ms=200"},
      {pattern::format::pcm16, L"audio.format=2;audio.play-ms=200"},
      {pattern::format::pcm24_extensible, L"audio.format=3;audio.play-ms=200"},
      {pattern::format::pcm32_extensible, L"audio.format=4;audio.play-ms=200"},
  };
  constexpr std::size_t played = 9600 * 2;
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.format));
    audio_launch a(r.script);
    a.send("AUDIOTAP t1 system\t0\t80");
    EXPECT_EQ(a.got("t1"), "GOT t1 " + started_48k_stereo);
    std::vector<std::int16_t> stream;
    int silent_chunks = 0;
    while (silent_chunks < 2) {
      chunk c = a.next_chunk();
      ASSERT_EQ(c.rate, 48000);
      ASSERT_EQ(c.channels, 2);
      ASSERT_GT(c.frames, 0);
      const bool after_play = stream.size() >= played;
      stream.insert(stream.end(), c.samples.begin(), c.samples.end());
      if (after_play) {
        EXPECT_EQ(c.frames, 3840);  // 80 ms at 48 kHz
        ++silent_chunks;
      }
      ASSERT_LT(stream.size(), played + 20 * 3840 * 2) << "the stream never fell silent";
    }
    std::size_t wrong = 0;
    for (std::size_t s = 0; s < stream.size(); ++s) {
      const std::int16_t expected = s < played ? pattern::tap_value(r.format, s) : 0;
      if (stream[s] != expected && wrong++ < 5) ADD_FAILURE() << "sample " << s << ": " << stream[s] << " not " << expected;
    }
    EXPECT_EQ(wrong, 0u);
    // Stopping stops the stream and releases all of it.
    a.send("AUDIOTAP STOP");
    std::vector<std::string> lines = a.journal.wait_for(
        [](const std::vector<std::string>& l) { return !starting_with(l, "audio-enumerator released").empty(); });
    for (const char* line : {"audio stopped after 20 packets", "audio-capture released", "audio-client released",
                             "audio-device released", "audio-enumerator released"})
      EXPECT_EQ(starting_with(lines, line).size(), 1u) << line;
    EXPECT_EQ(starting_with(lines, "audio initialized ").at(0), "audio initialized flags=00020000 duration=10000000");
  }
}

TEST(AudioDouble, SilentPacketsAndTheIntervalsLimits) {
  {
    // Packets flagged silent are silence whatever their bytes hold.
    audio_launch a(L"audio.silent-flag=1;audio.play-ms=100");
    a.send("AUDIOTAP s1 system\t0\t40");
    EXPECT_EQ(a.got("s1"), "GOT s1 " + started_48k_stereo);
    std::size_t frames = 0;
    while (frames < 4800 + 1920) {
      chunk c = a.next_chunk();
      for (std::int16_t v : c.samples) ASSERT_EQ(v, 0);
      frames += static_cast<std::size_t>(c.frames);
    }
  }
  // Nothing plays: each chunk is one interval of silence, the interval kept to 20..500 ms.
  audio_launch a(L"audio.play-ms=0");
  struct row {
    std::string command;
    int frames;
  };
  const row rows[] = {
      {"AUDIOTAP i1 system\t0\t5", 960},       // 5 ms is raised to 20
      {"AUDIOTAP i2 app\t1\t10000", 24000},    // "app" is the whole system's; 500 ms at most
      {"AUDIOTAP i3 system", 3840},            // 80 by default
      {"AUDIOTAP i4 system\t0\t120", 5760},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    const std::string id = r.command.substr(9, 2);
    a.send(r.command);
    EXPECT_EQ(a.got(id), "GOT " + id + " " + started_48k_stereo);
    for (int i = 0; i < 2; ++i) {
      chunk c = a.next_chunk();
      EXPECT_EQ(c.frames, r.frames);
      for (std::int16_t v : c.samples) ASSERT_EQ(v, 0);
    }
  }
  a.send("AUDIOTAP w1 window\t0\t80");
  EXPECT_EQ(a.got("w1"), "GOT w1 {\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
}

// A second start ends the first tap (its client stopped and released) before it answers,
// and its stream starts afresh.
TEST(AudioDouble, ANewStartEndsTheRunningTap) {
  audio_launch a(L"audio.play-ms=2000");
  a.send("AUDIOTAP a1 system\t0\t40");
  EXPECT_EQ(a.got("a1"), "GOT a1 " + started_48k_stereo);
  a.next_chunk();
  a.next_chunk();
  a.send("AUDIOTAP a2 system\t0\t40");
  EXPECT_EQ(a.got("a2"), "GOT a2 " + started_48k_stereo);
  std::vector<std::string> lines = a.journal.lines();
  std::vector<std::string> order;
  for (const auto& l : lines)
    if (l.rfind("audio started", 0) == 0 || l.rfind("audio stopped", 0) == 0 || l.rfind("audio-client released", 0) == 0)
      order.push_back(l.substr(0, l.find(" after")));
  EXPECT_EQ(order, (std::vector<std::string>{"audio started", "audio stopped", "audio-client released", "audio started"}));
  // Chunks read from here on are the second tap's: the known samples from the start.
  chunk c = a.next_chunk();
  ASSERT_GT(c.samples.size(), pattern::pattern_length);
  for (std::size_t s = 0; s < c.samples.size(); ++s) ASSERT_EQ(c.samples[s], pattern::float_as_tap(s)) << s;
}

TEST(AudioDouble, EachFailingStartUpStepAnswersItsMessage) {
  struct row {
    const wchar_t* script;
    const char* message;
  };
  const row rows[] = {
      {L"audio.create=0x80040154", "MMDeviceEnumerator unavailable"},
      {L"audio.GetDefaultAudioEndpoint=0x80070490", "no default render device"},
      {L"audio.Activate=0x88890004", "IAudioClient activation failed"},
      {L"audio.Initialize=0x88890008", "IAudioClient Initialize (loopback) failed"},
      {L"audio.Start=0x88890005", "IAudioClient Start failed"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    audio_launch a(r.script);
    a.send("AUDIOTAP f1 system\t0\t80");
    EXPECT_EQ(a.got("f1"), std::string("GOT f1 {\"ok\":false,\"code\":\"failed\",\"message\":\"") + r.message + "\"}");
    // Nothing is left behind: every object the launcher got is released.
    std::vector<std::string> lines = a.journal.lines();
    const bool made_enumerator = std::wstring(r.script).rfind(L"audio.create", 0) != 0;
    const bool made_device = !starting_with(lines, "audio default render endpoint").empty();
    const bool made_client = !starting_with(lines, "audio client activated").empty();
    EXPECT_EQ(starting_with(lines, "audio-enumerator released").size(), made_enumerator ? 1u : 0u);
    EXPECT_EQ(starting_with(lines, "audio-device released").size(), made_device ? 1u : 0u);
    EXPECT_EQ(starting_with(lines, "audio-client released").size(), made_client ? 1u : 0u);
    // A stream that never started sends no chunk.
    a.send("AUDIOTAP STOP");
    a.send("AUDIOTAP w1 window");
    EXPECT_EQ(a.launcher->server.read_until("", 15000).value_or("").rfind("GOT w1 ", 0), 0u);
  }
}
