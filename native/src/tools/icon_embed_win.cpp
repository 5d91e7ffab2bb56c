// --embed-icon: write an image into another executable as a multi-size PNG icon.
// The resource update is committed whole or not at all.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <wrl/client.h>

#include "platform/gdiplus_session_win.h"
#include "text/text.h"
#include "tools/icon_group.h"
#include "tools/modes.h"

namespace vorlix::tools {
namespace {

namespace gp = Gdiplus::DllExports;
using Microsoft::WRL::ComPtr;

// An update replaces an existing resource only when type, id and language all match, so the icons
// and their group share this language.
constexpr WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr WORD kGroupId = 1;

struct image_deleter {
  void operator()(Gdiplus::GpImage* p) const { gp::GdipDisposeImage(p); }
};
struct graphics_deleter {
  void operator()(Gdiplus::GpGraphics* p) const { gp::GdipDeleteGraphics(p); }
};
using image_ptr = std::unique_ptr<Gdiplus::GpImage, image_deleter>;
using graphics_ptr = std::unique_ptr<Gdiplus::GpGraphics, graphics_deleter>;

// Returns the whole stream, or nothing when it is empty, larger than 0x7FFFFFFF bytes or not
// readable in full.
std::vector<std::uint8_t> stream_bytes(IStream* stream) {
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      stat.cbSize.QuadPart > 0x7FFFFFFF)
    return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER start{};
  ULONG read = 0;
  // The encoder's writing has moved the stream position, so the read needs a rewind to begin at
  // the first PNG byte.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
      read != bytes.size())
    return {};
  return bytes;
}

// The source stretched into a transparent square and encoded as PNG; empty on failure.
std::vector<std::uint8_t> square_png(Gdiplus::GpImage* source, int side, const CLSID& png) {
  Gdiplus::GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromScan0(side, side, 0, PixelFormat32bppARGB, nullptr, &raw) !=
      Gdiplus::Ok)
    return {};
  // Owned from here on, so the early returns below release the bitmap.
  image_ptr bitmap(raw);
  {
    // The inner block deletes the graphics object before the bitmap is encoded, so drawing is
    // finished by then.
    Gdiplus::GpGraphics* g = nullptr;
    if (gp::GdipGetImageGraphicsContext(bitmap.get(), &g) != Gdiplus::Ok) return {};
    graphics_ptr graphics(g);
    // The colour is ARGB with alpha 0, so transparent parts of the source stay transparent in the
    // icon.
    if (gp::GdipGraphicsClear(g, 0x00000000) != Gdiplus::Ok ||
        gp::GdipSetInterpolationMode(g, Gdiplus::InterpolationModeHighQualityBicubic) !=
            Gdiplus::Ok ||
        gp::GdipDrawImageRectI(g, source, 0, 0, side, side) != Gdiplus::Ok)
      return {};
  }
  ComPtr<IStream> stream;
  // TRUE ties the memory block to the stream: it is freed with the last reference, so the bytes
  // have to be copied out before returning.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
  if (gp::GdipSaveImageToStream(bitmap.get(), stream.Get(), &png, nullptr) != Gdiplus::Ok)
    return {};
  return stream_bytes(stream.Get());
}

// UpdateResourceW takes non-const data, hence the non-const reference.
bool write_resources(HANDLE update, std::array<std::vector<std::uint8_t>, icon_sizes.size()>& icons) {
  std::array<icon_entry, icon_sizes.size()> entries{};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // Ids run from 1 in the order of icon_sizes, so the 16-pixel icon gets 1 and the 256-pixel
    // icon gets 7.
    auto id = static_cast<WORD>(i + 1);
    std::vector<std::uint8_t>& data = icons[i];
    if (!UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(id), kNeutral, data.data(),
                         static_cast<DWORD>(data.size())))
      return false;
    // The group finds an icon by this id, so id and length must be those of the resource just
    // added.
    entries[i] = {icon_sizes[i], static_cast<std::uint32_t>(data.size()), id};
  }
  // Built last because its entries need the length of every icon.
  std::vector<std::uint8_t> group = icon_group(entries);
  return UpdateResourceW(update, RT_GROUP_ICON, MAKEINTRESOURCEW(kGroupId), kNeutral,
                         group.data(), static_cast<DWORD>(group.size())) != FALSE;
}

void report_update_failed() { std::fputs("embed-icon: resource update failed\n", stderr); }

}  // namespace

// Returns 0 on success and 1 on any failure. All sizes are encoded in memory before the executable
// is opened for update, so an unreadable image or a failed encoding leaves that file untouched.
int embed_icon(const char* exe, const char* png) {
  if (!platform::ensure_gdiplus()) return 1;
  const CLSID* encoder = platform::png_encoder();
  if (encoder == nullptr) return 1;

  Gdiplus::GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromFile(text::utf8_to_utf16(png).c_str(), &raw) != Gdiplus::Ok ||
      raw == nullptr) {
    std::fprintf(stderr, "embed-icon: cannot read %s\n", png);
    return 1;
  }
  image_ptr source(raw);

  std::array<std::vector<std::uint8_t>, icon_sizes.size()> icons;
  for (std::size_t i = 0; i < icon_sizes.size(); ++i) {
    icons[i] = square_png(source.get(), icon_sizes[i], *encoder);
    // An empty icon would be a broken entry in the group: write nothing instead.
    if (icons[i].empty()) {
      report_update_failed();
      return 1;
    }
  }

  // FALSE keeps the resources the executable already has.
  HANDLE update = BeginUpdateResourceW(text::utf8_to_utf16(exe).c_str(), FALSE);
  if (update == nullptr) {
    std::fprintf(stderr, "embed-icon: cannot open %s for update\n", exe);
    return 1;
  }
  bool written = write_resources(update, icons);
  // EndUpdateResourceW has to run in both cases, since it also closes the handle; TRUE discards
  // the pending changes. It stands to the left of && so that a failed write cannot skip it.
  bool committed = EndUpdateResourceW(update, written ? FALSE : TRUE) != FALSE && written;
  if (!committed) {
    report_update_failed();
    return 1;
  }
  return 0;
}

}  // namespace vorlix::tools
