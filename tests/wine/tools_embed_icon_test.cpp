// --embed-icon on copies of a real executable, read back through the resource loader.
#include <shlwapi.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus_session_win.h"
#include "polling.h"
#include "tools_support.h"

namespace {

using namespace tools_test;
namespace gp = Gdiplus::DllExports;

// Language is part of a resource's identity: the same type and id under another language is a
// separate entry.
constexpr WORD kNeutral = 0;

// Flat-API bitmaps are released by GDI+ itself, not by delete.
struct image_deleter {
  void operator()(Gdiplus::GpBitmap* p) const { gp::GdipDisposeImage(p); }
};
using bitmap_ptr = std::unique_ptr<Gdiplus::GpBitmap, image_deleter>;

// A PNG whose left half is opaque red and right half opaque blue.
bool make_png(const std::wstring& path, int w, int h) {
  // GDI+ must be started before any flat call, here and in decode, which relies on this having
  // run.
  if (!vorlix::platform::ensure_gdiplus() || vorlix::platform::png_encoder() == nullptr) return false;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = x < w / 2 ? 0xFFFF0000 : 0xFF0000FF;
  Gdiplus::GpBitmap* raw = nullptr;
  // The bitmap uses the pixel buffer in place and does not copy it, so pixels must outlive it. It
  // does: bmp is declared later and so destroyed first.
  if (gp::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB,
                                    reinterpret_cast<BYTE*>(pixels.data()), &raw) != Gdiplus::Ok)
    return false;
  bitmap_ptr bmp(raw);
  return gp::GdipSaveImageToFile(bmp.get(), path.c_str(), vorlix::platform::png_encoder(), nullptr) ==
         Gdiplus::Ok;
}

// Gives null when the bytes are not an image GDI+ can read.
bitmap_ptr decode(const std::string& bytes) {
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<UINT>(bytes.size()));
  if (stream == nullptr) return nullptr;
  Gdiplus::GpBitmap* raw = nullptr;
  Gdiplus::GpStatus st = gp::GdipCreateBitmapFromStream(stream, &raw);
  // Drops only this function's reference; GDI+ holds its own for as long as it needs the stream.
  stream->Release();
  return st == Gdiplus::Ok ? bitmap_ptr(raw) : nullptr;
}

// Type, id and language together name one resource. For the RT_ constants the type is a number
// cast to a pointer, not text to be read.
struct resource_key {
  const wchar_t* type;
  WORD id;
  WORD lang;
};

// Every resource asked for, read from the file as data; "<none>" for a missing one.
std::vector<std::string> read_resources(const std::wstring& exe, const std::vector<resource_key>& keys) {
  std::vector<std::string> out;
  // Loaded as data, the file runs no code. A file that cannot be loaded gives an empty list,
  // unlike a missing resource, which still takes its place in the list.
  HMODULE mod = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (mod == nullptr) return out;
  for (const resource_key& k : keys) {
    HRSRC res = FindResourceExW(mod, k.type, MAKEINTRESOURCEW(k.id), k.lang);
    HGLOBAL data = res ? LoadResource(mod, res) : nullptr;
    const char* p = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    // Copied by size because icon data contains NULs, and before FreeLibrary, which unmaps the
    // memory p points into.
    out.push_back(p ? std::string(p, SizeofResource(mod, res)) : std::string("<none>"));
  }
  FreeLibrary(mod);
  return out;
}

// The group comes first, so result 0 is the group and result n is the icon with id n.
std::vector<resource_key> group_and_icons() {
  std::vector<resource_key> keys = {{RT_GROUP_ICON, 1, kNeutral}};
  for (WORD id = 1; id <= 7; ++id) keys.push_back({RT_ICON, id, kNeutral});
  return keys;
}

// Little-endian, so the bytes 00 01 give 256. The unsigned casts keep bytes from 0x80 up from
// turning negative. Nothing checks the range: callers assert the size first.
unsigned u16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) {
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

// The written group and icons agree with each other and decode at their sizes.
void expect_embedded_icon(const std::wstring& exe) {
  std::vector<std::string> res = read_resources(exe, group_and_icons());
  ASSERT_EQ(res.size(), 8u);
  const std::string& group = res[0];
  // A 6-byte header and seven 14-byte entries: 6 + 7 * 14 = 104.
  ASSERT_EQ(group.size(), 104u);
  // The header holds a reserved zero, the type (1 for icons) and the number of entries.
  EXPECT_EQ(u16(group, 0), 0u);
  EXPECT_EQ(u16(group, 2), 1u);
  EXPECT_EQ(u16(group, 4), 7u);
  const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
  for (int i = 0; i < 7; ++i) {
    std::size_t at = 6 + 14 * static_cast<std::size_t>(i);
    // A side is stored in one byte, which cannot hold 256; the icon format writes 0 for it.
    unsigned side = sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(group[at]), side);
    EXPECT_EQ(static_cast<unsigned char>(group[at + 1]), side);
    EXPECT_EQ(u16(group, at + 4), 1u);
    EXPECT_EQ(u16(group, at + 6), 32u);
    // The entry's last word is the id of its RT_ICON resource, so entry 0 points to icon 1. This
    // link is how the loader gets from the group to an image.
    EXPECT_EQ(u16(group, at + 12), static_cast<unsigned>(i + 1));
    const std::string& icon = res[1 + i];
    // The length stated in the group must match the resource, or a reader would cut the image
    // short or run past it.
    EXPECT_EQ(u32(group, at + 8), icon.size()) << sizes[i];
    ASSERT_GE(icon.size(), 8u);
    EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    bitmap_ptr bmp = decode(icon);
    ASSERT_TRUE(bmp) << sizes[i];
    UINT w = 0, h = 0;
    gp::GdipGetImageWidth(bmp.get(), &w);
    gp::GdipGetImageHeight(bmp.get(), &h);
    EXPECT_EQ(w, static_cast<UINT>(sizes[i]));
    EXPECT_EQ(h, static_cast<UINT>(sizes[i]));
  }
}

class ToolsEmbedIcon : public ::testing::Test {
 protected:
  // Each test works on a fresh copy of the program and a fresh square image. FALSE lets the copy
  // replace a file left by an earlier run.
  void SetUp() override {
    ASSERT_TRUE(CopyFileW(bin_file(L"tools_exit_with.exe").c_str(), exe_.c_str(), FALSE));
    ASSERT_TRUE(make_png(png_, 1024, 1024));
  }
  void TearDown() override {
    DeleteFileW(exe_.c_str());
    DeleteFileW(png_.c_str());
  }
  run_result embed(const std::wstring& exe, const std::wstring& png) {
    return run_launcher(L"--embed-icon " + quote(exe) + L" " + quote(png));
  }

  std::wstring exe_ = temp_path(L"target.exe");
  std::wstring png_ = temp_path(L"source.png");
};

TEST_F(ToolsEmbedIcon, WritesSevenPngIconsAndTheirGroup) {
  run_result r = embed(exe_, png_);
  ASSERT_EQ(r.code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  expect_embedded_icon(exe_);
  // Still a program that runs.
  run_result ran = run_launcher(L"--run " + quote(exe_) + L" 5");
  // The program exits with the number it is given, so a 5 shows that it started and read its
  // argument.
  EXPECT_EQ(ran.code, 5u);
}

TEST_F(ToolsEmbedIcon, StretchesAnOblongSourceToFillEverySquare) {
  // Replaces the square image from SetUp with one twice as wide as high.
  ASSERT_TRUE(make_png(png_, 200, 100));
  ASSERT_EQ(embed(exe_, png_).code, 0u);
  // Id 7 is the largest icon, 256 by 256.
  std::vector<std::string> res = read_resources(exe_, {{RT_ICON, 7, kNeutral}});
  ASSERT_EQ(res.size(), 1u);
  bitmap_ptr bmp = decode(res[0]);
  ASSERT_TRUE(bmp);
  // Kept aspect would leave the top and bottom quarters transparent.
  struct Probe {
    int x, y;
    Gdiplus::ARGB colour;
  } probes[] = {{40, 10, 0xFFFF0000}, {216, 10, 0xFF0000FF}, {40, 245, 0xFFFF0000},
                {216, 245, 0xFF0000FF}, {64, 128, 0xFFFF0000}, {192, 128, 0xFF0000FF}};
  // With its aspect kept, the picture would fill only rows 64 to 191, so the probes at y 10 and
  // 245 would find no colour. All x values stay at least 64 pixels from the seam at 128, where
  // scaling blends red into blue.
  for (const Probe& p : probes) {
    Gdiplus::ARGB c = 0;
    gp::GdipBitmapGetPixel(bmp.get(), p.x, p.y, &c);
    EXPECT_EQ(c, p.colour) << p.x << "," << p.y;
  }
}

TEST_F(ToolsEmbedIcon, ReplacesItsOwnIdsAndKeepsEverythingElse) {
  const std::string old_icon = "old icon";
  const std::string english_icon = "english icon";
  const std::string other_group = "another group";
  const std::string payload = "unrelated data";
  // FALSE keeps the resources the program already has.
  HANDLE u = BeginUpdateResourceW(exe_.c_str(), FALSE);
  ASSERT_NE(u, nullptr);
  auto put = [&](const wchar_t* type, WORD id, WORD lang, const std::string& data) {
    EXPECT_TRUE(UpdateResourceW(u, type, MAKEINTRESOURCEW(id), lang, const_cast<char*>(data.data()),
                                static_cast<DWORD>(data.size())));
  };
  // The seven icons and group 1 are the entries to be replaced. The three after them each differ
  // in one respect, by id, language or type, and must survive.
  for (WORD id = 1; id <= 7; ++id) put(RT_ICON, id, kNeutral, old_icon);
  put(RT_GROUP_ICON, 1, kNeutral, "old group");
  put(RT_GROUP_ICON, 9, kNeutral, other_group);
  put(RT_ICON, 1, 0x0409, english_icon);
  put(RT_RCDATA, 3, kNeutral, payload);
  // Here FALSE means write the changes, not discard them. It also closes the file, which the
  // launcher must then open itself.
  ASSERT_TRUE(EndUpdateResourceW(u, FALSE));

  run_result r = embed(exe_, png_);
  ASSERT_EQ(r.code, 0u) << r.err;
  // Also shows the old entries are gone: "old icon" has no PNG signature.
  expect_embedded_icon(exe_);
  std::vector<std::string> kept = read_resources(
      exe_, {{RT_GROUP_ICON, 9, kNeutral}, {RT_ICON, 1, 0x0409}, {RT_RCDATA, 3, kNeutral}});
  EXPECT_EQ(kept, (std::vector<std::string>{other_group, english_icon, payload}));
}

TEST_F(ToolsEmbedIcon, UnreadableImageFailsAndLeavesTheTargetAlone) {
  std::wstring not_image = temp_path(L"not-an-image.png");
  ASSERT_TRUE(write_file(not_image, "this is not a picture"));
  const std::string before = read_file(exe_);
  // A file that is not a picture and a file that does not exist give the same message.
  for (const std::wstring& image : {not_image, temp_path(L"missing.png")}) {
    run_result r = embed(exe_, image);
    EXPECT_EQ(r.code, 1u);
    EXPECT_EQ(lf_lines(r.err), "embed-icon: cannot read " + vorlix::text::utf16_to_utf8(image) + "\n");
  }
  // One comparison covers both runs. EXPECT_EQ would print two whole executables on a mismatch.
  EXPECT_TRUE(read_file(exe_) == before);
  DeleteFileW(not_image.c_str());
}

TEST_F(ToolsEmbedIcon, RunningTargetCannotBeOpenedForUpdate) {
  std::wstring running = temp_path(L"running.exe");
  ASSERT_TRUE(CopyFileW(bin_file(L"tools_grandchild.exe").c_str(), running.c_str(), FALSE));
  {
    child target(running, L"--sleep");
    ASSERT_TRUE(target.started());
    // Running: its image is in use, so the file cannot be opened for writing.
    ASSERT_TRUE(vorlix::testing::holds_within([&] {
      // Sharing everything leaves the running image as the reason for a refusal, and OPEN_EXISTING
      // changes nothing in the file if the open succeeds.
      HANDLE h = CreateFileW(running.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) return true;
      CloseHandle(h);
      return false;
    }));
    run_result r = embed(running, png_);
    EXPECT_EQ(r.code, 1u);
    EXPECT_EQ(lf_lines(r.err), "embed-icon: cannot open " + vorlix::text::utf16_to_utf8(running) +
                         " for update\n");
    // The process must be gone before the file can be deleted below.
    target.kill();
    target.wait();
  }
  EXPECT_EQ(read_resources(running, {{RT_GROUP_ICON, 1, kNeutral}}),
            std::vector<std::string>{"<none>"});
  // The image can stay in use briefly after the process ends, so deletion is retried for up to 100
  // * 50 ms, about five seconds.
  for (int i = 0; i < 100 && !DeleteFileW(running.c_str()); ++i) Sleep(50);
}

TEST_F(ToolsEmbedIcon, MissingTargetCannotBeOpenedForUpdate) {
  std::wstring missing = temp_path(L"missing.exe");
  // The image is good here, so the failure comes from the target; the message is the same as for
  // one in use.
  run_result r = embed(missing, png_);
  EXPECT_EQ(r.code, 1u);
  EXPECT_EQ(lf_lines(r.err), "embed-icon: cannot open " + vorlix::text::utf16_to_utf8(missing) + " for update\n");
}

}  // namespace
