// SAY, SAYSTOP and VOICES against a SAPI voice double registered in the prefix under the
// SpVoice class (each utterance lasts as long as the test says), with two voice tokens of
// the test's own in the prefix's voice list.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doubles_client.h"
#include "headless_fixture.h"
#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::doubles::journal_file;
using vorlix::doubles::registered_class;
using vorlix::doubles::registry_value_override;
using vorlix::doubles::starting_with;

namespace {

constexpr wchar_t sp_voice_clsid[] = L"{96749377-3391-11D2-9EE3-00C04F797396}";
constexpr wchar_t token_category_clsid[] = L"{A910187F-0C7A-45AC-92CC-59EDAFB77B53}";
const std::wstring tokens_key = L"SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\";

// A voice token in the prefix's list: its name and its language attribute.
struct test_voice {
  test_voice(const std::wstring& key, const std::wstring& name, const std::wstring& lang)
      : name_value(HKEY_LOCAL_MACHINE, tokens_key + key, nullptr, name),
        lang_value(HKEY_LOCAL_MACHINE, tokens_key + key + L"\\Attributes", L"Language", lang) {}
  registry_value_override name_value, lang_value;
};

// The wire form of a field: each backslash escaped.
std::string wire_field(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

struct speech_launch {
  registered_class registration{sp_voice_clsid, L"Both"};
  registered_class voices{token_category_clsid, L"Both"};
  test_voice alto{L"VorlixTestAlto", L"Vorlix Alto", L"409"};
  test_voice bass{L"VorlixTestBass", L"Vorlix Bass", L"809"};
  journal_file journal{fresh_dir(L"speech") + L"\\journal.txt"};
  std::unique_ptr<headless_launcher> launcher;

  explicit speech_launch(const std::wstring& script = L"") {
    EXPECT_TRUE(registration.ok() && voices.ok());
    env_list env = {journal.env()};
    if (!script.empty()) env.push_back({L"VORLIX_DOUBLES_FAIL", script});
    launcher = std::make_unique<headless_launcher>(env);
  }
  ~speech_launch() {
    EXPECT_EQ(launcher->quit(), 0u);
    for (const auto& line : journal.lines()) EXPECT_EQ(line.rfind("violation", 0), std::string::npos) << line;
  }
  void send(const std::string& line) { launcher->send(line); }
  // The next GOT lines for these ids, in the order they came.
  std::vector<std::string> answers(std::size_t n) {
    std::vector<std::string> out;
    while (out.size() < n) {
      auto line = launcher->server.read_until("GOT ", 20000);
      if (!line) break;
      out.push_back(*line);
    }
    return out;
  }
  std::string answer() {
    auto got = answers(1);
    return got.empty() ? "" : got[0];
  }
  std::vector<std::string> speech_lines() const { return starting_with(journal.lines(), "speech "); }
};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// Each SAY and each SAYSTOP starts a new generation; a SAY answers when the voice has
// fallen silent, true only when nothing came after it.
TEST(SpeechDouble, ALaterSayOrStopSupersedesTheEarlier) {
  speech_launch s(L"speech.ms=1500");
  s.send("SAY a1 first\t\t");
  s.send("SAY a2 second \xC3\xA9\\tafter a tab\t\t");
  std::vector<std::string> got = s.answers(1);
  // The superseded SAY waits for the voice to fall silent: the later utterance has ended.
  EXPECT_TRUE(contains(s.speech_lines(), "speech end 2"));
  got.push_back(s.answer());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"GOT a1 {\"ok\":false}", "GOT a2 {\"ok\":true}"}));

  s.send("SAY b1 third\t\t");
  s.send("SAYSTOP");
  EXPECT_EQ(s.answer(), "GOT b1 {\"ok\":false}");
  s.send("SAY c1 fourth\t\t");
  EXPECT_EQ(s.answer(), "GOT c1 {\"ok\":true}");

  // Asynchronous, purging what was queued, the text taken literally (not XML).
  EXPECT_EQ(s.speech_lines(), (std::vector<std::string>{
                                  "speech created",
                                  "speech speak 1 flags=00000013 rate=0 voice=default text=first",
                                  "speech purged 1",
                                  "speech speak 2 flags=00000013 rate=0 voice=default text=second \xC3\xA9\tafter a tab",
                                  "speech end 2",
                                  "speech speak 3 flags=00000013 rate=0 voice=default text=third",
                                  "speech purged 3",
                                  "speech purge",
                                  "speech speak 4 flags=00000013 rate=0 voice=default text=fourth",
                                  "speech end 4",
                              }));
}

TEST(SpeechDouble, StopBeforeAnySpeakerMakesNone) {
  speech_launch s(L"speech.ms=50");
  s.send("SAYSTOP");
  s.send("VOICES v1");  // handled after SAYSTOP on the same thread
  ASSERT_NE(s.answer().find("GOT v1 "), std::string::npos);
  EXPECT_EQ(s.speech_lines(), std::vector<std::string>{});
  // The generation it advanced does not touch a later SAY.
  s.send("SAY x1 hello\t\t");
  EXPECT_EQ(s.answer(), "GOT x1 {\"ok\":true}");
  // No space after the id: ignored, nothing spoken.
  s.send("SAY x2");
  s.send("VOICES v2");
  ASSERT_NE(s.answer().find("GOT v2 "), std::string::npos);
  EXPECT_EQ(starting_with(s.speech_lines(), "speech speak").size(), 1u);
}

// 0.5 is the normal rate: the voice's rate is 20 × (rate − 0.5), toward zero; a rate of 0
// or less (or none) keeps the one set before.
TEST(SpeechDouble, RateMapsAroundTheNormalHalf) {
  speech_launch s(L"speech.ms=20");
  struct row {
    const char* rate;
    std::optional<long> set;  // SetRate's argument, if any
    long speaking;            // the rate the utterance is spoken at
  };
  const row rows[] = {
      {"1.0", 10, 10}, {"0.25", -5, -5}, {"0", std::nullopt, -5}, {"0.75", 5, 5},  {"-1", std::nullopt, 5},
      {"", std::nullopt, 5}, {"0.5", 0, 0}, {"0.99", 9, 9}, {"0.01", -9, -9}, {"x", std::nullopt, -9},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("rate ") + r.rate);
    const std::size_t before = s.speech_lines().size();
    const std::string id = "r" + std::to_string(++n);
    s.send("SAY " + id + " words\t\t" + r.rate);
    EXPECT_EQ(s.answer(), "GOT " + id + " {\"ok\":true}");
    std::vector<std::string> all = s.speech_lines(), mine(all.begin() + static_cast<long>(before), all.end());
    std::vector<std::string> rates = starting_with(mine, "speech rate ");
    if (r.set) {
      EXPECT_EQ(rates, std::vector<std::string>{"speech rate " + std::to_string(*r.set)});
    } else {
      EXPECT_EQ(rates, std::vector<std::string>{});
    }
    std::vector<std::string> spoken = starting_with(mine, "speech speak ");
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_NE(spoken[0].find(" rate=" + std::to_string(r.speaking) + " "), std::string::npos) << spoken[0];
  }
}

// The voice list comes from the system's voice tokens (the double of SAPI's token
// category reads them as Windows does); SAY picks a token by its exact id, and the
// choice lasts.
TEST(SpeechDouble, VoicesAreListedAndChosenByTokenId) {
  speech_launch s(L"speech.ms=20");
  s.send("VOICES v1");
  const std::string voices = s.answer();
  // Each token: its full registry path as id, its default value as name, its language
  // attribute as stored.
  const std::string root = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\";
  const std::string alto_id = root + "VorlixTestAlto", bass_id = root + "VorlixTestBass", prefix = root;
  auto json = [](const std::string& id) { return wire_field(id); };  // JSON doubles backslashes the same way
  EXPECT_NE(voices.find("{\"id\":\"" + json(alto_id) + "\",\"name\":\"Vorlix Alto\",\"lang\":\"409\",\"quality\":\"default\"}"),
            std::string::npos)
      << voices;
  EXPECT_NE(voices.find("{\"id\":\"" + json(bass_id) + "\",\"name\":\"Vorlix Bass\",\"lang\":\"809\",\"quality\":\"default\"}"),
            std::string::npos)
      << voices;
  EXPECT_EQ(voices.rfind("GOT v1 {\"ok\":true,\"voices\":[{\"id\":\"", 0), 0u) << voices;

  struct row {
    std::string voice;        // as SAY gives it
    std::string chosen;       // the voice the utterance is spoken with
    bool selects;             // SetVoice is called
  };
  const row rows[] = {
      {bass_id, bass_id, true},
      {"", bass_id, false},                                   // none given: the last choice stays
      {prefix + "NoSuchVoice", bass_id, false},               // not installed: unchanged
      {prefix + "vorlixtestalto", bass_id, false},            // ids match exactly, case included
      {alto_id, alto_id, true},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.voice);
    const std::size_t before = s.speech_lines().size();
    const std::string id = "s" + std::to_string(++n);
    s.send("SAY " + id + " words\t" + wire_field(r.voice) + "\t");
    EXPECT_EQ(s.answer(), "GOT " + id + " {\"ok\":true}");
    std::vector<std::string> all = s.speech_lines(), mine(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(starting_with(mine, "speech voice "),
              r.selects ? std::vector<std::string>{"speech voice " + r.chosen} : std::vector<std::string>{});
    std::vector<std::string> spoken = starting_with(mine, "speech speak ");
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_NE(spoken[0].find(" voice=" + r.chosen + " "), std::string::npos) << spoken[0];
  }
}

// No speaker, or one that cannot speak: SAY says so at once rather than waiting for nothing.
TEST(SpeechDouble, ASpeakerThatFailsAnswersUnavailable) {
  for (const wchar_t* script : {L"speech.create=0x80040154", L"speech.Speak=0x80004005"}) {
    SCOPED_TRACE(vorlix::peer::to_utf8(script));
    speech_launch s(script);
    s.send("SAY u1 hello\t\t");
    EXPECT_EQ(s.answer(), "GOT u1 {\"ok\":false,\"error\":\"speech unavailable\"}");
    s.send("SAYSTOP");
    s.send("SAY u2 again\t\t");
    EXPECT_EQ(s.answer(), "GOT u2 {\"ok\":false,\"error\":\"speech unavailable\"}");
  }
}
