// An ISpVoice in place of SAPI's SpVoice class: it speaks nothing, but each utterance
// takes a time the test sets (speech.ms, 400 by default), so the launcher's waits and
// purges run as they would on a real voice.
//
// Held to the documented contract: Speak validates its flags (XML and not-XML together,
// unknown bits, no text without a purge are E_INVALIDARG); SPF_ASYNC returns at once,
// otherwise Speak returns when the text has been spoken; SPF_PURGEBEFORESPEAK drops
// everything queued and speaking; WaitUntilDone gives S_FALSE on its timeout; SetRate
// keeps -10..10 (values outside are truncated, as the documentation allows). The class
// is registered "Both", and this object may be called from any thread.
#include <windows.h>
#include <sapi.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "class_factory_win.h"
#include "com_unknown.h"
#include "journal_win.h"

namespace vorlix::doubles {

namespace {

using clock = std::chrono::steady_clock;

// The utterances queued on one voice, spoken one after another by a thread of their own.
struct speaking {
  std::mutex lock;
  std::condition_variable changed;
  struct utterance {
    ULONG stream;
    std::chrono::milliseconds length;
  };
  std::deque<utterance> queue;
  clock::time_point front_started;
  bool worker_running = false;

  // Journals each utterance as it ends; the waits see the queue empty only after that.
  void run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      changed.wait(hold, [&] { return !queue.empty(); });
      const ULONG stream = queue.front().stream;
      const clock::time_point end = front_started + queue.front().length;
      if (changed.wait_until(hold, end, [&] { return queue.empty() || queue.front().stream != stream; })) continue;
      journal("speech end " + std::to_string(stream));
      queue.pop_front();
      front_started = clock::now();
      changed.notify_all();
    }
  }
  void add(ULONG stream, std::chrono::milliseconds length) {
    if (queue.empty()) front_started = clock::now();
    queue.push_back({stream, length});
    if (!worker_running) {
      worker_running = true;
      std::thread([this] { run(); }).detach();  // lives with the process, like the state
    }
    changed.notify_all();
  }
  void purge() {
    for (const utterance& u : queue) journal("speech purged " + std::to_string(u.stream));
    queue.clear();
    changed.notify_all();
  }
  bool wait_empty(std::unique_lock<std::mutex>& hold, ULONG timeout_ms) {
    auto empty = [&] { return queue.empty(); };
    if (timeout_ms == INFINITE) {
      changed.wait(hold, empty);
      return true;
    }
    return changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), empty);
  }
};

constexpr DWORD known_flags = SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_FILENAME | SPF_IS_XML | SPF_IS_NOT_XML |
                              SPF_PERSIST_XML | SPF_NLP_SPEAK_PUNC | 0x80 /* SPF_PARSE_SAPI */ |
                              0x100 /* SPF_PARSE_SSML */;

class sp_voice final : public com_unknown<ISpVoice> {
 public:
  sp_voice() : com_unknown("speech"), state_(new speaking) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(ISpNotifySource), &__uuidof(ISpEventSource), &__uuidof(ISpVoice)});
  }

  // ISpNotifySource / ISpEventSource: events are not offered.
  HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink*) override { return unused("SetNotifySink"); }
  HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override {
    return unused("SetNotifyWindowMessage");
  }
  HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM, LPARAM) override {
    return unused("SetNotifyCallbackFunction");
  }
  HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM, LPARAM) override {
    return unused("SetNotifyCallbackInterface");
  }
  HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return unused("SetNotifyWin32Event"); }
  HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return unused("WaitForNotifyEvent"); }
  HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override {
    unused("GetNotifyEventHandle");
    return nullptr;
  }
  HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG, ULONGLONG) override { return unused("SetInterest"); }
  HRESULT STDMETHODCALLTYPE GetEvents(ULONG, SPEVENT*, ULONG*) override { return unused("GetEvents"); }
  HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return unused("GetInfo"); }

  HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return unused("SetOutput"); }
  HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return unused("GetOutputObjectToken"); }
  HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return unused("GetOutputStream"); }
  HRESULT STDMETHODCALLTYPE Pause() override { return unused("Pause"); }
  HRESULT STDMETHODCALLTYPE Resume() override { return unused("Resume"); }

  HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken* token) override {
    std::string id = "default";
    if (token) {
      wchar_t* raw = nullptr;
      if (FAILED(token->GetId(&raw)) || !raw) return E_INVALIDARG;
      id = utf8(raw);
      CoTaskMemFree(raw);
    }
    std::lock_guard<std::mutex> hold(state_->lock);
    voice_ = id;
    journal("speech voice " + id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken**) override { return unused("GetVoice"); }

  HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG* stream_number) override {
    if ((flags & ~known_flags) || ((flags & SPF_IS_XML) && (flags & SPF_IS_NOT_XML)) ||
        (!text && !(flags & SPF_PURGEBEFORESPEAK))) {
      journal("violation speech.Speak flags " + hex32(flags) + (text ? "" : " without text"));
      return E_INVALIDARG;
    }
    if (auto hr = scripted_failure("speech.Speak")) {
      journal("speech Speak failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    std::unique_lock<std::mutex> hold(state_->lock);
    if (flags & SPF_PURGEBEFORESPEAK) state_->purge();
    if (!text) {
      journal("speech purge");
      return S_OK;
    }
    const ULONG stream = ++streams_;
    if (stream_number) *stream_number = stream;
    journal("speech speak " + std::to_string(stream) + " flags=" + hex32(flags) + " rate=" + std::to_string(rate_) +
            " voice=" + voice_ + " text=" + utf8(text));
    state_->add(stream, std::chrono::milliseconds(scripted_number("speech.ms").value_or(400)));
    if (!(flags & SPF_ASYNC)) state_->wait_empty(hold, INFINITE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SpeakStream(IStream*, DWORD, ULONG*) override { return unused("SpeakStream"); }
  HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS*, LPWSTR*) override { return unused("GetStatus"); }
  HRESULT STDMETHODCALLTYPE Skip(LPCWSTR, LONG, ULONG*) override { return unused("Skip"); }
  HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY) override { return unused("SetPriority"); }
  HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY*) override { return unused("GetPriority"); }
  HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM) override { return unused("SetAlertBoundary"); }
  HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM*) override { return unused("GetAlertBoundary"); }

  HRESULT STDMETHODCALLTYPE SetRate(LONG adjust) override {
    std::lock_guard<std::mutex> hold(state_->lock);
    journal("speech rate " + std::to_string(adjust));
    rate_ = adjust < -10 ? -10 : adjust > 10 ? 10 : adjust;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRate(LONG* adjust) override {
    if (!adjust) return E_POINTER;
    std::lock_guard<std::mutex> hold(state_->lock);
    *adjust = rate_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetVolume(USHORT) override { return unused("SetVolume"); }
  HRESULT STDMETHODCALLTYPE GetVolume(USHORT*) override { return unused("GetVolume"); }

  HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG timeout_ms) override {
    std::unique_lock<std::mutex> hold(state_->lock);
    return state_->wait_empty(hold, timeout_ms) ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG) override { return unused("SetSyncSpeakTimeout"); }
  HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG*) override { return unused("GetSyncSpeakTimeout"); }
  HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override {
    unused("SpeakCompleteEvent");
    return nullptr;
  }
  HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override { return unused("IsUISupported"); }
  HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override { return unused("DisplayUI"); }

 private:
  HRESULT unused(const char* method) {
    journal(std::string("speech unexpected ") + method);
    return E_NOTIMPL;
  }

  // Never freed: its thread may still be waking when the last reference goes.
  speaking* state_;
  ULONG streams_ = 0;
  LONG rate_ = 0;
  std::string voice_ = "default";
};

}  // namespace

HRESULT make_sp_voice(REFIID riid, void** out) {
  auto* object = new sp_voice();
  HRESULT hr = object->QueryInterface(riid, out);
  object->Release();
  if (SUCCEEDED(hr)) journal("speech created");
  return hr;
}

}  // namespace vorlix::doubles
