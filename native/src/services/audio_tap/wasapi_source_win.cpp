#include "services/audio_tap/wasapi_source_win.h"

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <cstring>

#include "platform/hresult_check.h"
#include "platform/win_strings.h"

namespace vorlix::services::audio_tap {

namespace {

using Microsoft::WRL::ComPtr;

constexpr CLSID clsid_device_enumerator = {0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
constexpr GUID subtype_ieee_float = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
// REFERENCE_TIME counts units of 100 nanoseconds, so ten million make a second.
constexpr REFERENCE_TIME one_second = 10000000;

class loopback_source final : public capture_source {
 public:
  ~loopback_source() override { release_all(); }

  std::string start(mix_format& out) override {
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (FAILED(CoCreateInstance(clsid_device_enumerator, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&enumerator_))))
      return fail("MMDeviceEnumerator unavailable");
    if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device_)) || !device_)
      return fail("no default render device");
    if (FAILED(device_->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                 reinterpret_cast<void**>(client_.GetAddressOf()))) ||
        !client_)
      return fail("IAudioClient activation failed");
    if (FAILED(client_->GetMixFormat(format_.put())) || !format_) return fail("GetMixFormat failed");
    if (FAILED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, one_second, 0, format_.get(),
                                   nullptr)))
      return fail("IAudioClient Initialize (loopback) failed");
    if (FAILED(client_->GetService(IID_PPV_ARGS(&capture_))) || !capture_)
      return fail("IAudioCaptureClient unavailable");
    if (FAILED(client_->Start())) return fail("IAudioClient Start failed");
    started_ = true;

    out.tag = format_.get()->wFormatTag;
    out.channels = format_.get()->nChannels;
    out.rate = format_.get()->nSamplesPerSec;
    out.bits = format_.get()->wBitsPerSample;
    out.extra_size = format_.get()->cbSize;
    if (format_.get()->wFormatTag == WAVE_FORMAT_EXTENSIBLE && format_.get()->cbSize >= 22) {
      const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format_.get());
      out.float_subformat = std::memcmp(&ext->SubFormat, &subtype_ieee_float, sizeof(GUID)) == 0;
    }
    return {};
  }

  bool next_packet_frames(std::uint32_t& frames) override {
    UINT32 n = 0;
    if (FAILED(capture_->GetNextPacketSize(&n))) return false;
    frames = n;
    return true;
  }

  bool get(packet& p) override {
    BYTE* data = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    if (FAILED(capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr))) return false;
    // Points into the client's own buffer, which stays valid until ReleaseBuffer.
    p.data = data;
    p.frames = frames;
    p.silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0;
    return true;
  }

  void release(std::uint32_t frames) override { capture_->ReleaseBuffer(frames); }

 private:
  std::string fail(const char* message) {
    release_all();
    return message;
  }

  void release_all() {
    if (started_ && client_) platform::hr_ok(client_->Stop(), "Stop");
    started_ = false;
    capture_.Reset();
    client_.Reset();
    device_.Reset();
    enumerator_.Reset();
    format_.reset();
    if (com_) CoUninitialize();
    com_ = false;
  }

  bool com_ = false;
  bool started_ = false;
  ComPtr<IMMDeviceEnumerator> enumerator_;
  ComPtr<IMMDevice> device_;
  ComPtr<IAudioClient> client_;
  ComPtr<IAudioCaptureClient> capture_;
  text::co_task_mem<WAVEFORMATEX> format_;
};

}  // namespace

std::unique_ptr<capture_source> make_loopback_source() { return std::make_unique<loopback_source>(); }

}  // namespace vorlix::services::audio_tap
