/*
 * Starts GDI+ on demand and finds its PNG encoder by MIME type. Both results are held in function
 * statics, so concurrent first callers wait for one attempt, and a failure is remembered rather
 * than retried.
 */
#include "platform/gdiplus_session_win.h"

#include <cwchar>
#include <optional>
#include <vector>

namespace vorlix::platform {
namespace {

bool start_gdiplus() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // The token is dropped on purpose: GDI+ stays up until the process ends.
  return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
}

std::optional<CLSID> find_png_encoder() {
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0)
    return std::nullopt;
  // Sized by bytes, not count: the strings the entries point to, MimeType among them, lie behind
  // the array in this same buffer.
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::DllExports::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
    return std::nullopt;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType != nullptr && std::wcscmp(codecs[i].MimeType, L"image/png") == 0)
      return codecs[i].Clsid;
  }
  return std::nullopt;
}

}  // namespace

bool ensure_gdiplus() {
  static const bool started = start_gdiplus();
  return started;
}

const CLSID* png_encoder() {
  if (!ensure_gdiplus()) return nullptr;
  // Must come after the start-up check, since a search made before GDI+ runs would store a lasting
  // failure.
  static const std::optional<CLSID> encoder = find_png_encoder();
  // The pointer refers to the static, so it stays valid for callers to keep.
  return encoder ? &*encoder : nullptr;
}

}  // namespace vorlix::platform
