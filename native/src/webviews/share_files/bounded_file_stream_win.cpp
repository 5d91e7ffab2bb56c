#include "webviews/share_files/bounded_file_stream_win.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "webview/detail/backends/com_object.h"

namespace vorlix::webviews::share_files {

namespace {

// E_CHANGED_STATE, which mingw's headers lack.
constexpr HRESULT file_changed = static_cast<HRESULT>(0x8000000CL);

// Fails for folders. The outputs are written only on success.
bool read_facts(HANDLE h, std::uint64_t& size, FILETIME& written) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The size comes in two 32-bit halves; without the cast the shift would be done in 32 bits. High
  // 1 and low 0 give 4294967296.
  size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  written = info.ftLastWriteTime;
  return true;
}

class bounded_file_stream final : public webview::detail::com_object<IStream> {
 public:
  bounded_file_stream(opened_file file, std::uint64_t first, std::uint64_t count)
      : file_(std::move(file)), first_(first), count_(count) {}

  // Reads at most what is left of the range. With first 100, count 50 and position 40, a request
  // for 20 bytes reads 10 from file offset 140 and returns S_FALSE. On failure the count stays 0
  // and the position does not move, even if part of the buffer was filled.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG cb, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    // Seek may leave the position past the end; the test keeps this subtraction from wrapping.
    const std::uint64_t left = pos_ < count_ ? count_ - pos_ : 0;
    const ULONG want = static_cast<ULONG>(std::min<std::uint64_t>(cb, left));
    if (want == 0) return cb ? S_FALSE : S_OK;
    if (!unchanged()) return file_changed;
    ULONG done = 0;
    // ReadFile may return fewer bytes than asked for, so the loop goes on until the wanted part is
    // complete.
    while (done < want) {
      const std::uint64_t at = first_ + pos_ + done;
      // Each read names its own offset, so the result does not depend on the handle's file
      // pointer.
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD got = 0;
      if (!ReadFile(file_.handle.get(), static_cast<char*>(buffer) + done, want - done, &got, &where))
        return HRESULT_FROM_WIN32(GetLastError());
      if (got == 0) return file_changed;  // the file ended before the range did
      done += got;
    }
    pos_ += done;
    if (read) *read = done;
    return done == cb ? S_OK : S_FALSE;
  }

  // Moves within the range, not the file: STREAM_SEEK_END counts from count_. A target before the
  // start or beyond 64 bits fails and leaves the position alone; one past the end is accepted, and
  // reads there return no bytes.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = pos_; break;
      case STREAM_SEEK_END: base = count_; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t m = move.QuadPart;
    std::uint64_t target = 0;
    if (m < 0) {
      // Adding 1 before negating avoids overflow for the smallest int64, which has no positive
      // counterpart. For -5 this gives 4 + 1 = 5.
      const std::uint64_t back = static_cast<std::uint64_t>(-(m + 1)) + 1;
      if (back > base) return STG_E_INVALIDFUNCTION;
      target = base - back;
    } else {
      const auto ahead = static_cast<std::uint64_t>(m);
      if (ahead > UINT64_MAX - base) return STG_E_INVALIDFUNCTION;
      target = base + ahead;
    }
    pos_ = target;
    if (position) position->QuadPart = pos_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    // The length of the range, not of the file. The name stays null whatever the flags ask for.
    stat->cbSize.QuadPart = count_;
    stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  // Nothing can be written, so there is nothing to commit or revert and both succeed.
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  // Asks the open handle, not the path, so a different file put under the same name is not what
  // gets compared.
  bool unchanged() const {
    std::uint64_t size = 0;
    FILETIME written{};
    return read_facts(file_.handle.get(), size, written) && size == file_.size &&
           CompareFileTime(&written, &file_.written) == 0;
  }

  // Owned by the stream, so the handle stays open as long as the stream lives.
  opened_file file_;
  const std::uint64_t first_, count_;
  std::uint64_t pos_ = 0;
  std::mutex mutex_;
};

}  // namespace

// When a later check fails, `out` still holds the handle, so callers must go by the result and not
// by the handle.
bool open_for_serving(const std::wstring& path, opened_file& out) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  out.handle.reset(h);
  if (!out.handle) return false;
  if (GetFileType(out.handle.get()) != FILE_TYPE_DISK) return false;  // a pipe or a device, not a file
  return read_facts(out.handle.get(), out.size, out.written);
}

Microsoft::WRL::ComPtr<IStream> make_bounded_stream(opened_file file, std::uint64_t first, std::uint64_t count) {
  return webview::detail::make_com<bounded_file_stream>(std::move(file), first, count);
}

}  // namespace vorlix::webviews::share_files
