// A render endpoint in place of the system's MMDeviceEnumerator class: one default render
// device whose loopback stream plays the known samples of audio_pattern.h in 10 ms packets
// for audio.play-ms (400 by default) after Start and then falls silent (no packets), in
// the mix format audio.format, audio.rate and audio.channels give (48 kHz stereo float
// by default); audio.silent-flag=1 marks every packet silent.
//
// Held to the documented contract of IAudioClient and IAudioCaptureClient: Initialize
// once, in shared mode with a periodicity of 0 and exactly the mix format; a render
// endpoint gives a capture service only to a loopback stream; nothing but GetMixFormat
// before Initialize; Start once until Stop; GetBuffer and ReleaseBuffer strictly in turn,
// releasing all of the packet or none; an empty stream answers AUDCLNT_S_BUFFER_EMPTY.
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../control/audio_pattern.h"
#include "class_factory_win.h"
#include "com_unknown.h"
#include "journal_win.h"

namespace vorlix::doubles {

namespace {

namespace pattern = audio;
using clock = std::chrono::steady_clock;

constexpr HRESULT not_initialized = static_cast<HRESULT>(0x88890001);
constexpr HRESULT already_initialized = static_cast<HRESULT>(0x88890002);
constexpr HRESULT wrong_endpoint_type = static_cast<HRESULT>(0x88890003);
constexpr HRESULT not_stopped = static_cast<HRESULT>(0x88890005);
constexpr HRESULT out_of_order = static_cast<HRESULT>(0x88890007);
constexpr HRESULT unsupported_format = static_cast<HRESULT>(0x88890008);
constexpr HRESULT invalid_size = static_cast<HRESULT>(0x88890009);
// The top bit is clear, so this is a success code and FAILED() is false for it: a caller must
// compare the value itself to notice an empty stream.
constexpr HRESULT buffer_empty = static_cast<HRESULT>(0x08890001);
constexpr HRESULT not_found = static_cast<HRESULT>(0x80070490);

// The two differ only in the first field, which is the plain wave format tag: 1 for PCM, 3 for
// IEEE float.
constexpr GUID subtype_pcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID subtype_float = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Asked again at each call, while a stream copies its format once. The script must therefore keep
// audio.format unchanged while a stream lives, or fill() would write samples of another type than
// the buffer was sized for.
pattern::format endpoint_format() {
  return static_cast<pattern::format>(scripted_number("audio.format").value_or(0));
}

// Builds the format from the script. By default a frame is 2 × 32 / 8 = 8 bytes, which makes 48000
// × 8 = 384000 bytes a second; 24-bit samples are packed, 6 bytes to a stereo frame.
WAVEFORMATEXTENSIBLE mix_format() {
  WAVEFORMATEXTENSIBLE f{};
  const pattern::format kind = endpoint_format();
  const WORD bits = kind == pattern::format::pcm16 ? 16 : kind == pattern::format::pcm24_extensible ? 24 : 32;
  f.Format.nChannels = static_cast<WORD>(scripted_number("audio.channels").value_or(2));
  f.Format.nSamplesPerSec = static_cast<DWORD>(scripted_number("audio.rate").value_or(48000));
  f.Format.wBitsPerSample = bits;
  f.Format.nBlockAlign = static_cast<WORD>(f.Format.nChannels * bits / 8);
  f.Format.nAvgBytesPerSec = f.Format.nSamplesPerSec * f.Format.nBlockAlign;
  if (kind == pattern::format::float_tag || kind == pattern::format::pcm16) {
    f.Format.wFormatTag = kind == pattern::format::float_tag ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    f.Format.cbSize = 0;
  } else {
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    // The bytes that follow the WAVEFORMATEX part: 2 for the valid bits, 4 for the channel mask,
    // 16 for the sub-format.
    f.Format.cbSize = 22;
    f.Samples.wValidBitsPerSample = bits;
    // Only stereo names its speakers; with any other channel count the mask stays 0, which assigns
    // no positions.
    f.dwChannelMask = f.Format.nChannels == 2 ? (SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT) : 0;
    f.SubFormat = kind == pattern::format::float_extensible ? subtype_float : subtype_pcm;
  }
  return f;
}

// The structure's true length: 18 bytes for a plain tag, 18 + 22 = 40 for an extensible one.
// Copies and comparisons must use this, as a plain format may have nothing behind its 18 bytes.
std::size_t format_bytes(const WAVEFORMATEX& f) { return sizeof(WAVEFORMATEX) + f.cbSize; }

// One loopback stream: its clock, what was delivered, the packet lent out.
struct stream {
  // Shared by the audio client and its capture clients. The methods below do not lock; their
  // callers hold this already.
  std::mutex lock;
  WAVEFORMATEXTENSIBLE format = mix_format();
  bool initialised = false, loopback = false, running = false;
  clock::time_point started;
  std::size_t delivered = 0;           // packets handed out
  std::vector<BYTE> lent;              // the packet between GetBuffer and ReleaseBuffer
  UINT32 lent_frames = 0;
  bool lending = false;

  // 10 ms of frames: 480 at 48000 Hz, 441 at 44100 Hz. A rate that is not a multiple of 100 is
  // rounded down.
  UINT32 packet_frames() const { return format.Format.nSamplesPerSec / 100; }
  std::size_t total_packets() const {
    return static_cast<std::size_t>(scripted_number("audio.play-ms").value_or(400) / 10);
  }
  // Packets the device has played by now and not yet handed out.
  std::size_t ready() const {
    // A stopped stream offers nothing, even when packets that came due before the stop were not
    // fetched.
    if (!running) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - started).count();
    std::size_t due = static_cast<std::size_t>(ms / 10);
    // The cap is what makes the stream fall silent: with 400 ms to play, due stays at 40 however
    // late the call. For example, 35 ms after the start with 2 packets delivered, due is 3 and one
    // packet is ready.
    if (due > total_packets()) due = total_packets();
    return due > delivered ? due - delivered : 0;
  }
  // Rebuilds a packet from its number alone, so the same number gives the same bytes each time.
  void fill(std::size_t packet) {
    const pattern::format kind = endpoint_format();
    const std::size_t channels = format.Format.nChannels, frames = packet_frames();
    const std::size_t bytes = format.Format.wBitsPerSample / 8;
    lent.assign(frames * channels * bytes, 0);
    // The sample number runs on across packets instead of restarting the pattern. At 480 stereo
    // frames, packet 1 begins at sample 960, and 960 % 7 = 1, so its first float is 0.5.
    const std::size_t first = packet * frames * channels;
    for (std::size_t i = 0; i < frames * channels; ++i) {
      BYTE* at = lent.data() + i * bytes;
      if (kind == pattern::format::float_extensible || kind == pattern::format::float_tag) {
        float v = pattern::float_sample(first + i);
        std::memcpy(at, &v, 4);
      } else {
        const std::int32_t v = pattern::int_sample(kind, first + i);
        // Low byte first, as many bytes as the format has. In 24 bits, -0x100 becomes 00 FF FF.
        // Going through unsigned keeps the shift free of sign questions.
        for (std::size_t b = 0; b < bytes; ++b) at[b] = static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * b));
      }
    }
  }
};

class capture_client final : public com_unknown<IAudioCaptureClient> {
 public:
  explicit capture_client(std::shared_ptr<stream> s) : com_unknown("audio-capture"), s_(std::move(s)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(IAudioCaptureClient)});
  }
  HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64* position, UINT64* qpc) override {
    if (!data || !frames || !flags) return E_POINTER;
    std::lock_guard<std::mutex> hold(s_->lock);
    // Refusing here also protects the lent bytes: fill() reuses the one vector, so a second packet
    // would overwrite what the caller is still reading.
    if (s_->lending) {
      journal("violation audio.GetBuffer before the last packet was released");
      return out_of_order;
    }
    *data = nullptr;
    *frames = 0;
    *flags = 0;
    // Nothing is lent on this path, so the caller must not answer it with ReleaseBuffer, which
    // would be journalled as a violation.
    if (s_->ready() == 0) return buffer_empty;
    s_->fill(s_->delivered);
    // Counted in frames, not samples or bytes: packet 3 at 48 kHz starts at 1440. It has to be
    // computed before delivered moves on.
    if (position) *position = static_cast<UINT64>(s_->delivered) * s_->packet_frames();
    if (qpc) *qpc = 0;
    // Counted when lent, not when released; ReleaseBuffer(0) takes it back.
    ++s_->delivered;
    s_->lending = true;
    s_->lent_frames = s_->packet_frames();
    *data = s_->lent.data();
    *frames = s_->lent_frames;
    if (scripted_number("audio.silent-flag").value_or(0)) {
      *flags = AUDCLNT_BUFFERFLAGS_SILENT;  // the data is then to be ignored
      // Overwrites the pattern in place with bytes that are neither silence nor pattern samples,
      // so a reader that ignores the flag shows up in what it recorded.
      std::memset(s_->lent.data(), 0x5A, s_->lent.size());
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 frames) override {
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->lending) {
      journal("violation audio.ReleaseBuffer without a packet");
      return out_of_order;
    }
    // After a refused partial release the packet is still lent, and the caller can release it
    // properly.
    if (frames != 0 && frames != s_->lent_frames) {
      journal("violation audio.ReleaseBuffer of part of a packet");
      return invalid_size;
    }
    if (frames == 0) --s_->delivered;  // not read: it comes again
    s_->lending = false;
    return S_OK;
  }
  // May be called while a packet is lent. As that one is already counted in delivered, the answer
  // is about the packet after it.
  HRESULT STDMETHODCALLTYPE GetNextPacketSize(UINT32* frames) override {
    if (!frames) return E_POINTER;
    std::lock_guard<std::mutex> hold(s_->lock);
    *frames = s_->ready() ? s_->packet_frames() : 0;
    return S_OK;
  }

 private:
  std::shared_ptr<stream> s_;
};

class audio_client final : public com_unknown<IAudioClient> {
 public:
  // The stream, and with it the mix format, exists from construction, which lets GetMixFormat
  // answer before Initialize.
  audio_client() : com_unknown("audio-client"), s_(std::make_shared<stream>()) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(IAudioClient)});
  }
  HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME duration, REFERENCE_TIME periodicity,
                                       const WAVEFORMATEX* format, LPCGUID) override {
    if (!format) return E_POINTER;
    // A scripted failure leaves the stream uninitialised, so a later Initialize can still succeed.
    if (auto hr = scripted_failure("audio.Initialize")) return *hr;
    std::lock_guard<std::mutex> hold(s_->lock);
    if (s_->initialised) return already_initialized;
    if (mode != AUDCLNT_SHAREMODE_SHARED || periodicity != 0) {
      journal("violation audio.Initialize: shared mode with a periodicity of 0 only");
      return E_INVALIDARG;
    }
    const WAVEFORMATEX& mix = s_->format.Format;
    // Sizes are compared first so that memcmp never reads past the end of a shorter caller's
    // format. The match is byte for byte, channel mask and valid bits included.
    if (format_bytes(*format) != format_bytes(mix) || std::memcmp(format, &mix, format_bytes(mix)) != 0) {
      journal("violation audio.Initialize with a format other than the mix format");
      return unsupported_format;
    }
    s_->initialised = true;
    // Only noted here; a stream without loopback initialises normally and is refused in
    // GetService.
    s_->loopback = (flags & AUDCLNT_STREAMFLAGS_LOOPBACK) != 0;
    journal("audio initialized flags=" + hex32(flags) + " duration=" + std::to_string(duration));
    return S_OK;
  }
  // One second of frames, whatever duration Initialize was given.
  HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32* frames) override {
    if (!frames) return E_POINTER;
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->initialised) return not_initialized;
    *frames = s_->format.Format.nSamplesPerSec;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME*) override { return unused("GetStreamLatency"); }
  HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32*) override { return unused("GetCurrentPadding"); }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override {
    return unused("IsFormatSupported");
  }
  // The copy belongs to the caller, who frees it with CoTaskMemFree. No lock is taken because
  // nothing changes the format after construction.
  HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX** format) override {
    if (!format) return E_POINTER;
    const std::size_t bytes = format_bytes(s_->format.Format);
    *format = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(bytes));
    if (!*format) return E_OUTOFMEMORY;
    std::memcpy(*format, &s_->format, bytes);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return unused("GetDevicePeriod"); }
  HRESULT STDMETHODCALLTYPE Start() override {
    if (auto hr = scripted_failure("audio.Start")) return *hr;
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->initialised) return not_initialized;
    if (s_->running) return not_stopped;
    // After a stop with 5 packets delivered, the start time is set 50 ms back: due is 5 at once,
    // ready() is 0, and packet 5 follows 10 ms later.
    s_->running = true;
    // Playing resumes from where it was.
    s_->started = clock::now() - std::chrono::milliseconds(10 * s_->delivered);
    journal("audio started");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->initialised) return not_initialized;
    // A second Stop is harmless and reports S_FALSE, also a success code. The delivered count
    // survives a stop for the next Start.
    if (!s_->running) return S_FALSE;
    s_->running = false;
    journal("audio stopped after " + std::to_string(s_->delivered) + " packets");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override { return unused("Reset"); }
  HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return unused("SetEventHandle"); }
  // Each capture client shares this client's stream, so several would draw from one sequence of
  // packets, and the stream outlives the audio client while one of them holds it.
  HRESULT STDMETHODCALLTYPE GetService(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->initialised) return not_initialized;
    if (!IsEqualIID(riid, __uuidof(IAudioCaptureClient))) return E_NOINTERFACE;
    if (!s_->loopback) return wrong_endpoint_type;  // a render endpoint captures only in loopback
    *out = static_cast<IAudioCaptureClient*>(new capture_client(s_));
    return S_OK;
  }

 private:
  // Journals the call as well as failing it, so a test can see that the launcher used a method the
  // double does not play.
  HRESULT unused(const char* method) {
    journal(std::string("audio unexpected ") + method);
    return E_NOTIMPL;
  }
  std::shared_ptr<stream> s_;
};

class render_device final : public com_unknown<IMMDevice> {
 public:
  render_device() : com_unknown("audio-device") {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(IMMDevice)});
  }
  // Each activation makes a client with a stream of its own, starting at packet 0 and not yet
  // initialised.
  HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, __uuidof(IAudioClient))) return E_NOINTERFACE;
    if (auto hr = scripted_failure("audio.Activate")) return *hr;
    journal("audio client activated");
    *out = static_cast<IAudioClient*>(new audio_client());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
    if (!state) return E_POINTER;
    *state = DEVICE_STATE_ACTIVE;
    return S_OK;
  }
};

class device_enumerator final : public com_unknown<IMMDeviceEnumerator> {
 public:
  device_enumerator() : com_unknown("audio-enumerator") {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(IMMDeviceEnumerator)});
  }
  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Comes before the flow check, so a scripted failure also answers requests for capture
    // devices.
    if (auto hr = scripted_failure("audio.GetDefaultAudioEndpoint")) return *hr;
    if (flow != eRender) return not_found;  // a render device only
    journal("audio default render endpoint role=" + std::to_string(static_cast<int>(role)));
    *out = new render_device();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
};

}  // namespace

HRESULT make_device_enumerator(REFIID riid, void** out) {
  auto* object = new device_enumerator();
  HRESULT hr = object->QueryInterface(riid, out);
  // Drops the creation reference. On success the one QueryInterface gave the caller keeps the
  // object alive; on failure this frees it.
  object->Release();
  return hr;
}

}  // namespace vorlix::doubles
