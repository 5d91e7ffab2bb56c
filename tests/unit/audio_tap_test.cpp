// The audio tap's pure parts (conversion to 16-bit PCM, base64, the chunk line, pacing)
// and its start/stop behaviour with a scripted capture source.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/audio_tap/base64.h"
#include "services/audio_tap/sample_format.h"
#include "services/audio_tap/tap_text.h"
#include "services/audio_tap/tap_worker.h"

namespace vorlix::services::audio_tap {
namespace {

// Packs the values as raw 4-byte floats in the host's byte order. The buffer gets its full size
// first, so each memcpy at 4 * i stays inside it.
std::vector<unsigned char> floats(std::initializer_list<float> values) {
  std::vector<unsigned char> bytes(values.size() * 4);
  std::size_t i = 0;
  for (float v : values) std::memcpy(bytes.data() + 4 * i++, &v, 4);
  return bytes;
}

std::vector<std::int16_t> convert(const std::vector<unsigned char>& data, bool is_float, int bytes_per_sample,
                                  int channels, std::uint32_t frames, bool silent = false) {
  // The rate is fixed at 48000 and no expected value below varies with it.
  sample_layout l{is_float, bytes_per_sample, channels, 48000};
  std::vector<std::int16_t> out;
  // An empty vector is passed as a null pointer, which is how the missing-data case reaches
  // append_samples.
  append_samples(out, data.empty() ? nullptr : data.data(), frames, l, silent);
  return out;
}

TEST(AudioSamples, EveryInputFormatBecomesSigned16Bit) {
  using v16 = std::vector<std::int16_t>;
  // The scale is 32767 with rounding: 0.5 gives 16383.5 and so 16384, where cutting off would give
  // 16383. Values beyond 1.0 are held at the ends, so -1.5 and -1.0 both give -32767, never
  // -32768. 1e-6 scales to about 0.03 and becomes 0.
  EXPECT_EQ(convert(floats({0.5f, -0.5f, 1.5f, -1.5f, 1.0f, -1.0f, 0.0f, 1e-6f}), true, 4, 2, 4),
            (v16{16384, -16384, 32767, -32767, 32767, -32767, 0, 0}));
  // NaN needs its own rule because converting it to an integer is undefined in C++; it must come
  // out as silence.
  EXPECT_EQ(convert(floats({std::numeric_limits<float>::quiet_NaN()}), true, 4, 1, 1), (v16{0}));
  // 16-bit little-endian is copied.
  EXPECT_EQ(convert({0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF}, false, 2, 1, 3), (v16{0x1234, -32768, -1}));
  // 24-bit keeps its top two bytes.
  EXPECT_EQ(convert({0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF}, false, 3, 1, 3),
            (v16{0x1234, -32768, -1}));
  // 32-bit integers shift right by 16, keeping the sign.
  EXPECT_EQ(convert({0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, false, 4, 1, 3),
            (v16{0x1234, -32768, -1}));
}

TEST(AudioSamples, UnknownSizesSilentPacketsAndMissingDataGiveZeros) {
  using v16 = std::vector<std::int16_t>;
  // Non-zero bytes, so a zero in the result cannot have been copied from the input. 32 bytes cover
  // the largest row: 2 frames of 2 channels at 8 bytes each.
  std::vector<unsigned char> eight(32, 0x7F);
  EXPECT_EQ(convert(eight, true, 8, 2, 2), (v16{0, 0, 0, 0}));     // 64-bit float
  EXPECT_EQ(convert(eight, false, 1, 2, 2), (v16{0, 0, 0, 0}));    // 8-bit integer
  EXPECT_EQ(convert(eight, false, 2, 2, 2, true), (v16{0, 0, 0, 0}));  // marked silent
  // The output length still follows the frame count: 3 frames of 2 channels give 6 zeros, so
  // timing is kept when data is missing.
  EXPECT_EQ(convert({}, false, 2, 2, 3), v16(6, 0));                 // no data
  // Appends after what is already there.
  sample_layout l{false, 2, 1, 8000};
  std::vector<std::int16_t> out{7};
  unsigned char one[] = {1, 0};
  append_samples(out, one, 1, l, false);
  EXPECT_EQ(out, (v16{7, 1}));
}

TEST(AudioSamples, MixFormatDecidesFloatChannelsAndRate) {
  struct row { mix_format f; bool is_float; int bytes, channels; std::uint32_t rate; };
  // The third and fourth rows differ only in extra_size: with 22 the last flag decides and gives
  // float, with 21 the same flag is ignored and the samples count as integers. In the last row
  // zero channels and a zero rate become 2 and 48000.
  const row rows[] = {
      {{3, 2, 48000, 32, 0, false}, true, 4, 2, 48000},
      {{1, 1, 44100, 16, 0, false}, false, 2, 1, 44100},
      {{0xFFFE, 2, 48000, 32, 22, true}, true, 4, 2, 48000},
      {{0xFFFE, 2, 48000, 32, 21, true}, false, 4, 2, 48000},   // extension too short
      {{0xFFFE, 6, 96000, 24, 22, false}, false, 3, 6, 96000},  // PCM sub-format
      {{1, 0, 0, 16, 0, false}, false, 2, 2, 48000},            // defaults
  };
  for (const auto& r : rows) {
    sample_layout l = layout_of(r.f);
    // The tag and extension size are printed because a bare true/false mismatch would not tell
    // which row failed.
    EXPECT_EQ(l.is_float, r.is_float) << r.f.tag << "/" << r.f.extra_size;
    EXPECT_EQ(l.bytes_per_sample, r.bytes);
    EXPECT_EQ(l.channels, r.channels);
    EXPECT_EQ(l.rate, r.rate);
  }
}

TEST(AudioBase64, StandardAlphabetWithFill) {
  // The rows cover all three input lengths modulo 3, hence no fill, "==" and "=". The last row's
  // bits split into 62, 63, 62, 63, the two alphabet places that differ between base64 variants.
  const std::pair<std::string, std::string> rows[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(base64_encode(in.data(), in.size()), out) << in;
}

TEST(AudioChunkLine, ExactTextForOddCountsAndFill) {
  // Three mono samples: six bytes, no fill.
  EXPECT_EQ(chunk_line({1, -1, 32767}, 8000, 1, 5), "AUDIOTAP AQD///9/\t8000\t1\t3\t5");
  // One sample: two bytes, one "=".
  EXPECT_EQ(chunk_line({0x0201}, 16000, 1, 0), "AUDIOTAP AQI=\t16000\t1\t1\t0");
  // Five samples (ten bytes) end in "==".
  EXPECT_EQ(chunk_line({0, 0, 0, 0, 0}, 8000, 1, 18446744073709551615ull),
            "AUDIOTAP AAAAAAAAAAAAAA==\t8000\t1\t5\t18446744073709551615");
  // Stereo: frames are samples over channels.
  EXPECT_EQ(chunk_line({-32768, 32767, 0, 256}, 48000, 2, 1234), "AUDIOTAP AID/fwAAAAE=\t48000\t2\t2\t1234");
}

// Intervals are held between 20 and 500 ms, so zero or negative requests cannot make a busy loop.
// The silence count is in samples, not frames: 80 ms at 48000 Hz is 3840 frames, times 2 channels
// is 7680.
TEST(AudioPacing, IntervalClampAndSilenceRuns) {
  EXPECT_EQ(chunk_interval(5), 20);
  EXPECT_EQ(chunk_interval(-3), 20);
  EXPECT_EQ(chunk_interval(80), 80);
  EXPECT_EQ(chunk_interval(10000), 500);
  EXPECT_EQ(silence_samples(80, 48000, 2), 7680u);   // 3840 frames
  EXPECT_EQ(silence_samples(20, 44100, 1), 882u);
  // The fraction is dropped before multiplying by the channels: 661 * 2 = 1322. Multiplying first
  // would give 1323, an odd count that splits a stereo frame.
  EXPECT_EQ(silence_samples(30, 22050, 2), 1322u);   // 661.5 frames: the whole ones
  EXPECT_EQ(silence_samples(500, 384000, 8), 1536000u);
}

TEST(AudioAnswers, Texts) {
  EXPECT_TRUE(scope_known("system"));
  EXPECT_TRUE(scope_known("app"));
  // The match is exact: another case or a trailing space makes a scope unknown.
  for (const char* s : {"", "window", "System", "system "}) EXPECT_FALSE(scope_known(s)) << s;
  EXPECT_EQ(started_answer(48000, 2), "{\"ok\":true,\"sampleRate\":48000,\"channels\":2}");
  EXPECT_EQ(failed_answer("no default render device"),
            "{\"ok\":false,\"code\":\"failed\",\"message\":\"no default render device\"}");
}

// --- the controller with a scripted source ---------------------------------------------

struct wire_log {
  // Guards both lists, which the tap's worker thread fills while the test thread reads them.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;  // "GOT id json" and chunk lines, in order
  std::vector<std::string> events;  // source life: "open N", "close N"

  void add(std::string s) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(std::move(s));
    cv.notify_all();
  }
  // Does not notify, because wait() looks at the lines only; a test must stop the tap before it
  // reads the events.
  void event(std::string s) {
    std::lock_guard<std::mutex> lock(m);
    events.push_back(std::move(s));
  }
  // Waits until pred(lines) holds (5 s at most).
  template <class P>
  bool wait(P pred) {
    // pred runs with m held, so it must work on the list it is given; calling copy() or add() from
    // it would lock m twice. On a timeout the result is pred's last value, so the caller's
    // ASSERT_TRUE fails instead of hanging.
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return pred(lines); });
  }
  std::vector<std::string> copy() {
    std::lock_guard<std::mutex> lock(m);
    return lines;
  }
};

// Stands in for a capture device: it plays its packets in order and then reports none waiting. It
// writes its start and end to the log, so the log must outlive it.
struct scripted_source final : capture_source {
  wire_log& log;
  int number;
  mix_format format;
  std::string failure;
  std::deque<std::vector<unsigned char>> packets;  // 16-bit mono/stereo bytes
  std::vector<unsigned char> current;
  // Divides packet sizes, so the format needs non-zero channels and bits. 16-bit stereo gives 2 *
  // 16 / 8 = 4.
  int bytes_per_frame;

  scripted_source(wire_log& l, int n, mix_format f, std::string fail, std::deque<std::vector<unsigned char>> p)
      : log(l), number(n), format(f), failure(std::move(fail)), packets(std::move(p)),
        bytes_per_frame(f.channels * f.bits / 8) {}
  // Logging in the destructor shows when the controller really lets go of the source, not just
  // when it stops reading.
  ~scripted_source() override { log.event("close " + std::to_string(number)); }
  // The event is logged for a failing start too. An empty string means success; any other text
  // ends up as the message of the failed answer.
  std::string start(mix_format& f) override {
    log.event("start " + std::to_string(number));
    f = format;
    return failure;
  }
  bool next_packet_frames(std::uint32_t& frames) override {
    // Zero frames with a true result means "nothing waiting", not an error; this is what leads to
    // silence chunks.
    frames = packets.empty() ? 0 : static_cast<std::uint32_t>(packets.front().size() / bytes_per_frame);
    return true;
  }
  bool get(packet& p) override {
    // Precondition: a packet is waiting, as next_packet_frames reports, since front() on an empty
    // deque is undefined. The bytes move to a member because p.data points into them after the
    // queue entry is gone.
    current = packets.front();
    packets.pop_front();
    p.data = current.data();
    p.frames = static_cast<std::uint32_t>(current.size() / bytes_per_frame);
    return true;
  }
  // Nothing to give back: current keeps the bytes until the next get().
  void release(std::uint32_t) override {}
};

// Supplies the controller with sources, a clock and a log in place of the real ones. The functions
// from services() hold a pointer to this object, so each test declares it before the controller,
// which is then destroyed first.
struct fake_world {
  // Declared ahead of the sources so it is destroyed after them; a source never handed out still
  // logs its close.
  wire_log log;
  // Moves only through sleep_ms, which makes the time stamps in the chunk lines exact.
  std::atomic<std::uint64_t> clock{1000};
  std::mutex script_m;
  std::deque<std::unique_ptr<scripted_source>> sources;  // handed out in order
  int made = 0;

  tap_services services() {
    tap_services s;
    s.make_source = [this]() -> std::unique_ptr<capture_source> {
      std::lock_guard<std::mutex> lock(script_m);
      ++made;
      // A null source is the scripted form of a device enumerator that cannot be had.
      if (sources.empty()) return nullptr;
      auto src = std::move(sources.front());
      sources.pop_front();
      return src;
    };
    s.send_line = [this](std::string_view line) { log.add(std::string(line)); };
    s.send_got = [this](std::string_view id, std::string_view json) {
      log.add("GOT " + std::string(id) + " " + std::string(json));
    };
    s.now_ms = [this] { return clock.load(); };
    s.sleep_ms = [this](int ms) {
      // The clock jumps by the full request while the thread really sleeps 1 ms, so an 80 ms
      // interval passes quickly and the worker still yields the processor.
      clock += static_cast<std::uint64_t>(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    return s;
  }
  void add_source(int n, mix_format f, std::string failure = "", std::deque<std::vector<unsigned char>> p = {}) {
    std::lock_guard<std::mutex> lock(script_m);
    sources.push_back(std::make_unique<scripted_source>(log, n, f, std::move(failure), std::move(p)));
  }
};

// With a start position of 0, rfind can match only at the front and does not search the rest.
bool starts(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
int count_prefix(const std::vector<std::string>& lines, std::string_view prefix) {
  int n = 0;
  for (const auto& l : lines) n += starts(l, prefix);
  return n;
}

const mix_format stereo48{1, 2, 48000, 16, 0, false};

TEST(AudioTapController, QuietDeviceSendsSilenceAtTheInterval) {
  fake_world w;
  w.add_source(1, stereo48);
  tap_controller tap(w.services());
  tap.start({"t1", "system", false, 80});
  // The worker may send more chunks before stop() takes effect, so the test waits for at least two
  // and checks just the first ones.
  ASSERT_TRUE(w.log.wait([](auto& l) { return count_prefix(l, "AUDIOTAP ") >= 2; }));
  tap.stop();
  EXPECT_FALSE(tap.running());
  auto lines = w.log.copy();
  EXPECT_EQ(lines[0], "GOT t1 {\"ok\":true,\"sampleRate\":48000,\"channels\":2}");
  // 3840 frames of zeros: 15360 zero bytes are 20480 'A's.
  const std::string expected = "AUDIOTAP " + std::string(20480, 'A') + "\t48000\t2\t3840\t";
  ASSERT_TRUE(starts(lines[1], expected)) << lines[1].substr(0, 40);
  // Sent at the first poll on or after 80 ms: ticks 1080, 1160, ...
  EXPECT_EQ(lines[1].substr(expected.size()), "1080");
  EXPECT_EQ(lines[2].substr(expected.size()), "1160");
}

TEST(AudioTapController, CapturedPacketsAreSentAsTheyCame) {
  fake_world w;
  // 16-bit mono; two packets in the first pass, none after.
  w.add_source(1, {1, 1, 8000, 16, 0, false}, "", {{0x01, 0x00, 0xFF, 0xFF}, {0xFF, 0x7F}});
  tap_controller tap(w.services());
  tap.start({"t", "app", true, 5});  // "app" captures like "system"; 5 ms is raised to 20
  ASSERT_TRUE(w.log.wait([](auto& l) { return count_prefix(l, "AUDIOTAP ") >= 2; }));
  tap.stop();
  auto lines = w.log.copy();
  EXPECT_EQ(lines[0], "GOT t {\"ok\":true,\"sampleRate\":8000,\"channels\":1}");
  // Both packets, two samples and one, are joined into one chunk of 3 frames. Its stamp is 1000 +
  // 20, which shows the 5 ms request was raised.
  EXPECT_EQ(lines[1], "AUDIOTAP AQD///9/\t8000\t1\t3\t1020");
  // The next interval had no packets: 20 ms of silence at 8 kHz is 160 frames.
  EXPECT_TRUE(starts(lines[2], "AUDIOTAP " + std::string(427, 'A') + "=\t8000\t1\t160\t1040")) << lines[2];
}

TEST(AudioTapController, StartUpFailureAnswersAndLeavesNothingRunning) {
  fake_world w;
  w.add_source(1, stereo48, "IAudioClient Initialize (loopback) failed");
  tap_controller tap(w.services());
  tap.start({"f", "system", false, 80});
  ASSERT_TRUE(w.log.wait([](auto& l) { return !l.empty(); }));
  EXPECT_EQ(w.log.copy()[0],
            "GOT f {\"ok\":false,\"code\":\"failed\",\"message\":\"IAudioClient Initialize (loopback) failed\"}");
  tap.stop();  // joins the ended worker
  EXPECT_FALSE(tap.running());
  // No source at all counts as no device enumerator.
  tap.start({"g", "system", false, 80});
  ASSERT_TRUE(w.log.wait([](auto& l) { return l.size() >= 2; }));
  EXPECT_EQ(w.log.copy()[1],
            "GOT g {\"ok\":false,\"code\":\"failed\",\"message\":\"MMDeviceEnumerator unavailable\"}");
  tap.stop();
  // Covers both failed starts: neither may send a chunk, not even silence.
  EXPECT_EQ(count_prefix(w.log.copy(), "AUDIOTAP "), 0);
}

TEST(AudioTapController, SecondStartEndsTheFirstBeforeAnswering) {
  fake_world w;
  w.add_source(1, {1, 2, 44100, 16, 0, false});
  w.add_source(2, {1, 1, 16000, 16, 0, false});
  tap_controller tap(w.services());
  tap.start({"a", "system", false, 20});
  ASSERT_TRUE(w.log.wait([](auto& l) { return count_prefix(l, "AUDIOTAP ") >= 1; }));
  tap.start({"b", "system", false, 20});
  // Counting "GOT b" first also guarantees the list is not empty when back() is called.
  ASSERT_TRUE(w.log.wait([](auto& l) { return count_prefix(l, "GOT b") == 1 && starts(l.back(), "AUDIOTAP "); }));
  tap.stop();
  auto lines = w.log.copy();
  bool after_b = false;
  for (const auto& l : lines) {
    if (starts(l, "GOT b")) after_b = true;
    // The two taps use different rates, so 44100 in a line marks it as coming from the first one.
    if (after_b) EXPECT_EQ(l.find("\t44100\t"), std::string::npos) << "chunk of the first tap after the second started";
  }
  // Locked by hand because copy() returns the lines only. The stop() above must come first, or
  // "close 2" might not be there yet.
  std::lock_guard<std::mutex> lock(w.log.m);
  // "close 1" before "start 2" means the old source is destroyed before the new one starts, so two
  // captures never overlap.
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"start 1", "close 1", "start 2", "close 2"}));
}

TEST(AudioTapController, UnknownScopeAndIdleStopChangeNothing) {
  fake_world w;
  w.add_source(1, stereo48);
  tap_controller tap(w.services());
  tap.stop();  // nothing running: nothing happens
  tap.start({"x", "window", false, 80});
  tap.start({"y", "", false, 80});
  // Read without waiting: a refusal is answered before start() returns, not by a worker.
  auto lines = w.log.copy();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "GOT x {\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
  EXPECT_EQ(lines[1], "GOT y {\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
  // The scope is checked before a source is requested, so a refused start never touches a device.
  EXPECT_EQ(w.made, 0);
  // A refused start leaves a running tap running.
  tap.start({"z", "system", false, 80});
  ASSERT_TRUE(w.log.wait([](auto& l) { return count_prefix(l, "GOT z") == 1; }));
  tap.start({"w", "window", false, 80});
  EXPECT_TRUE(tap.running());
  tap.stop();
}

}  // namespace
}  // namespace vorlix::services::audio_tap
