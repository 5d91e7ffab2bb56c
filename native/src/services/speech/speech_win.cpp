#include "services/speech/speech_win.h"

#include <windows.h>
#include <mmsystem.h>
#include <sapi.h>
#include <wrl/client.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "services/speech/speech_text.h"
#include "text/text.h"
#include "wire/link.h"

namespace vorlix::services::speech {

namespace {

using Microsoft::WRL::ComPtr;

constexpr CLSID clsid_sp_voice = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};
constexpr CLSID clsid_sp_token_category = {0xa910187f, 0x0c7a, 0x45ac, {0x92, 0xcc, 0x59, 0xed, 0xaf, 0xb7, 0x7b, 0x53}};
constexpr const wchar_t* voices_category = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices";

// The speaker lives for the process; the generation tells a waiter whether a later SAY
// or SAYSTOP cut in.
ComPtr<ISpVoice>& speaker() {
  // Allocated and never deleted, so no static destructor releases the voice at process exit, when
  // COM may already be gone.
  static auto* voice = new ComPtr<ISpVoice>();
  return *voice;
}
std::atomic<unsigned long> generation{0};


// Gives an empty pointer when a step fails; both callers then go on as if no voice were installed.
ComPtr<IEnumSpObjectTokens> voice_tokens() {
  ComPtr<ISpObjectTokenCategory> category;
  if (FAILED(CoCreateInstance(clsid_sp_token_category, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&category)))) return {};
  // FALSE means a missing category is not created.
  if (FAILED(category->SetId(voices_category, FALSE))) return {};
  ComPtr<IEnumSpObjectTokens> tokens;
  if (FAILED(category->EnumTokens(nullptr, nullptr, &tokens))) return {};
  return tokens;
}

void select_voice(ISpVoice* voice, const std::wstring& wanted) {
  ComPtr<IEnumSpObjectTokens> tokens = voice_tokens();
  if (!tokens) return;
  ComPtr<ISpObjectToken> token;
  ULONG fetched = 0;
  while (tokens->Next(1, token.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
    text::co_task_string id;
    bool match = SUCCEEDED(token->GetId(id.put())) && id && wanted == id.get();
    if (match) {
      platform::hr_ok(voice->SetVoice(token.Get()), "SetVoice");
      return;
    }
  }
}

// Runs on a thread of its own, which joins COM for the wait and the release.
void wait_and_answer(ComPtr<ISpVoice> voice, std::string id, unsigned long mine) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  platform::hr_ok(voice->WaitUntilDone(INFINITE), "WaitUntilDone");
  voice.Reset();
  wire::send_got(id, ok_answer(generation.load() == mine));
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

std::string voices_json() {
  std::vector<voice_entry> voices;
  if (ComPtr<IEnumSpObjectTokens> tokens = voice_tokens()) {
    ComPtr<ISpObjectToken> token;
    ULONG fetched = 0;
    while (tokens->Next(1, token.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
      voice_entry v;
      v.id = text::com_string_to_utf8([&](LPWSTR* s) { return token->GetId(s); });
      v.name = text::com_string_to_utf8([&](LPWSTR* s) { return token->GetStringValue(nullptr, s); });
      ComPtr<ISpDataKey> attributes;
      if (SUCCEEDED(token->OpenKey(L"Attributes", &attributes)))
        v.lang = text::com_string_to_utf8([&](LPWSTR* s) { return attributes->GetStringValue(L"Language", s); });
      voices.push_back(std::move(v));
    }
  }
  return voices_answer(voices);
}

void list_voices(const std::string& id) { wire::send_got(id, voices_json()); }

void speak(const std::string& id, std::string_view fields) {
  ComPtr<ISpVoice>& voice = speaker();
  if (!voice && FAILED(CoCreateInstance(clsid_sp_voice, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&voice)))) {
    voice.Reset();
    wire::send_got(id, speech_unavailable);
    return;
  }
  say_fields f = parse_say(fields);
  if (!f.voice.empty()) select_voice(voice.Get(), text::utf8_to_utf16(f.voice));
  if (auto rate = sapi_rate(f.rate)) platform::hr_ok(voice->SetRate(*rate), "SetRate");
  const unsigned long mine = ++generation;
  std::wstring words = text::utf8_to_utf16(f.text);
  // A speaker that cannot speak (no audio output, or a system without the engine)
  // would otherwise wait for nothing and report success.
  if (FAILED(voice->Speak(words.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr))) {
    wire::send_got(id, speech_unavailable);
    return;
  }
  std::thread(wait_and_answer, voice, id, mine).detach();
}

void stop_speaking() {
  ++generation;
  if (ComPtr<ISpVoice>& voice = speaker()) platform::hr_ok(voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr),
                                                           "Speak");
}

bool play_sound(std::string_view name_escaped) {
  std::string name = text::wire_unescape(name_escaped);
  if (name.empty()) return MessageBeep(MB_OK) != FALSE;
  std::wstring wide = text::utf8_to_utf16(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  // A name that is not an existing file, a directory included, is tried as a system sound alias.
  bool is_file = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // SND_ASYNC returns before the sound ends, so true means it was started, not that it has
  // finished.
  return PlaySoundW(wide.c_str(), nullptr, (is_file ? SND_FILENAME : SND_ALIAS) | SND_ASYNC) != FALSE;
}

void play_and_answer(const std::string& id, std::string_view name_escaped) {
  wire::send_got(id, ok_answer(play_sound(name_escaped)));
}

}  // namespace vorlix::services::speech
