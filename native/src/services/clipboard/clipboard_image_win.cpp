#include "services/clipboard/clipboard_image_win.h"

#include <wrl/client.h>

#include <memory>
#include <new>

#include "platform/debug_log.h"
#include "platform/gdiplus_session_win.h"
#include "services/clipboard/dib.h"
#include "services/clipboard/global_memory_win.h"
#include "services/clipboard/image_source.h"
#include "text/text.h"

namespace vorlix::services::clipboard {

namespace {

void skipped(const char* why) { platform::debug_line("launcher: clipboard image skipped: %s\n", why); }

void cannot_allocate(std::size_t bytes) {
  platform::debug_line("launcher: clipboard image skipped: cannot allocate %llu bytes\n",
                       static_cast<unsigned long long>(bytes));
}

// A file that exists: its size is checked before GDI+ reads it.
std::unique_ptr<Gdiplus::Bitmap> from_file(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& info) {
  const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > encoded_image_max_bytes) {
    skipped("file bigger than a DIB can hold");
    return nullptr;
  }
  return std::unique_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromFile(path.c_str()));
}

// The stream owns the decoded bytes' block and frees it when released.
std::unique_ptr<Gdiplus::Bitmap> from_base64(const std::string& field) {
  auto text = base64_text_of(field);
  if (!text) {
    skipped("data URL without a comma");
    return nullptr;
  }
  auto bytes = base64_decode(*text);
  if (!bytes) {
    skipped("not base64, empty or too big");
    return nullptr;
  }
  global_block block(bytes->data(), bytes->size());
  if (!block) {
    cannot_allocate(bytes->size());
    return nullptr;
  }
  HGLOBAL memory = block.release();
  Microsoft::WRL::ComPtr<IStream> stream;  // GDI+ keeps its own reference while the bitmap lives
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream)) || !stream) {
    GlobalFree(memory);
    return nullptr;
  }
  return std::unique_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromStream(stream.Get()));
}

}  // namespace

HGLOBAL dib_from_image_field(const std::string& field) try {
  if (!platform::ensure_gdiplus()) {
    skipped("no GDI+");
    return nullptr;
  }
  const std::wstring path = text::utf8_to_utf16(field);
  WIN32_FILE_ATTRIBUTE_DATA info{};
  std::unique_ptr<Gdiplus::Bitmap> bitmap =
      !path.empty() && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) ? from_file(path, info)
                                                                                          : from_base64(field);
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) {
    if (bitmap) skipped("not an image");
    return nullptr;
  }
  const UINT width = bitmap->GetWidth(), height = bitmap->GetHeight();
  auto size = dib_size(width, height);
  if (!size) {
    skipped("empty, or more pixels than a DIB holds");
    return nullptr;
  }
  Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData locked{};
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) != Gdiplus::Ok) {
    skipped("cannot read the pixels");
    return nullptr;
  }
  global_block dib(*size);
  void* out = dib.lock();
  if (out) {
    write_dib(static_cast<std::uint8_t*>(out), width, height, static_cast<const std::uint8_t*>(locked.Scan0),
              locked.Stride);
    dib.unlock();
  }
  bitmap->UnlockBits(&locked);
  if (!out) {
    cannot_allocate(*size);
    return nullptr;
  }
  return dib.release();
} catch (const std::bad_alloc&) {
  // The decoded bytes of a huge data URL: skipped like any block the system cannot give.
  skipped("cannot allocate the decoded bytes");
  return nullptr;
}

}  // namespace vorlix::services::clipboard
