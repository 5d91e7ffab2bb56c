/*
 * Encodes a bitmap to PNG in memory, then writes the bytes to a new file in the temporary folder.
 * GDI+ must be up before encode_png runs, so write_temp_png ensures that first. Encoding finishes
 * before any file is created, so an encoding failure leaves nothing on disk.
 */
#include "services/capture/temp_png_win.h"

#include <wrl/client.h>

#include <vector>

#include "platform/gdiplus_session_win.h"
#include "services/capture/capture_text.h"
#include "text/text.h"

namespace vorlix::services::capture {

namespace {

using Microsoft::WRL::ComPtr;

// A few tries are enough: a clash needs a PNG left behind under the very name the
// system hands out next.
constexpr int name_attempts = 8;

std::optional<std::vector<unsigned char>> encode_png(HBITMAP bitmap, unsigned& width, unsigned& height) {
  const CLSID* encoder = platform::png_encoder();
  if (!encoder) return std::nullopt;
  Gdiplus::GpBitmap* image = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != Gdiplus::Ok || !image)
    return std::nullopt;
  std::optional<std::vector<unsigned char>> bytes;
  ComPtr<IStream> stream;
  // TRUE makes the stream free its memory on release, so the bytes are copied out while the stream
  // is still alive.
  if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
      Gdiplus::DllExports::GdipSaveImageToStream(image, stream.Get(), encoder, nullptr) == Gdiplus::Ok) {
    Gdiplus::DllExports::GdipGetImageWidth(image, &width);
    Gdiplus::DllExports::GdipGetImageHeight(image, &height);
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(stream.Get(), &memory))) {
      if (const void* p = GlobalLock(memory)) {
        const auto* b = static_cast<const unsigned char*>(p);
        // The length comes from the stream's Stat, because the global block behind it can be
        // larger than the data written.
        bytes.emplace(b, b + static_cast<size_t>(stat.cbSize.QuadPart));
        GlobalUnlock(memory);
      }
    }
  }
  Gdiplus::DllExports::GdipDisposeImage(image);
  return bytes;
}

}  // namespace

std::optional<std::wstring> write_new_temp_file(const void* bytes, size_t size) {
  wchar_t folder[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return std::nullopt;
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    wchar_t placeholder[MAX_PATH] = {};
    // Passing 0 makes the system pick a unique name and create an empty file under it; that file
    // is the placeholder to be removed later.
    if (GetTempFileNameW(folder, L"vlp", 0, placeholder) == 0) return std::nullopt;
    std::wstring target = png_name_of(placeholder);
    // CREATE_NEW fails when the PNG name is taken, which is what protects an existing file and
    // drives the retry.
    HANDLE f = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
      // Taken by an earlier PNG: keep its placeholder so the name is not handed out again.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      DeleteFileW(placeholder);
      return std::nullopt;
    }
    DWORD written = 0;
    // Comparing with the full size also catches a short write, or a size that did not fit the
    // DWORD; the partial PNG is then deleted.
    BOOL ok = WriteFile(f, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(f);
    if (!ok) DeleteFileW(target.c_str());
    DeleteFileW(placeholder);
    if (!ok) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

std::optional<png_file> write_temp_png(HBITMAP bitmap) {
  if (!bitmap || !platform::ensure_gdiplus()) return std::nullopt;
  png_file out;
  auto bytes = encode_png(bitmap, out.width, out.height);
  if (!bytes) return std::nullopt;
  auto path = write_new_temp_file(bytes->data(), bytes->size());
  if (!path) return std::nullopt;
  out.path = text::utf16_to_utf8(*path);
  return out;
}

}  // namespace vorlix::services::capture
