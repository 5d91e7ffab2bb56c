#include "windows/queries/clipboard_read_win.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "platform/clipboard_session_win.h"
#include "platform/gdiplus_session_win.h"
#include "text/text.h"
#include "windows/host_subclass_win.h"
#include "windows/queries/clipboard_answer.h"

namespace vorlix::windows {

namespace {

std::wstring last_image_file;  // UI thread; kept for the process lifetime

// Locks a clipboard block for reading; its size bounds every read.
class locked_block {
 public:
  explicit locked_block(HANDLE h) : h_(h), data_(h ? GlobalLock(h) : nullptr), size_(data_ ? GlobalSize(h) : 0) {}
  ~locked_block() {
    // Unlocks without freeing, since the clipboard owns the memory.
    if (data_) GlobalUnlock(h_);
  }
  locked_block(const locked_block&) = delete;
  locked_block& operator=(const locked_block&) = delete;
  const void* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  // Declaration order is initialization order: size_ is computed from data_, so it must stay below
  // it. A null handle or a failed lock leaves data_ null and size_ 0.
  HANDLE h_;
  void* data_;
  std::size_t size_;
};

std::optional<std::vector<std::string>> read_files() {
  if (!IsClipboardFormatAvailable(CF_HDROP)) return std::nullopt;
  auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  if (!drop) return std::nullopt;
  {
    // Another program's list that runs past its block is not read at all.
    locked_block block(drop);
    if (!drop_list_fits(block.data(), block.size())) return std::nullopt;
  }
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The whole path, however long: not cut at MAX_PATH.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The reported length leaves out the closing NUL, so a path of 8 characters needs a buffer of
    // 9; the resize below cuts the NUL off again.
    std::wstring path(length + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(got <= length ? got : length);
    paths.push_back(text::utf16_to_utf8(path));
  }
  return paths;
}

std::optional<std::string> read_text() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  locked_block block(GetClipboardData(CF_UNICODETEXT));
  if (!block.data()) return std::nullopt;
  // Up to the first NUL, and never past the block.
  const auto* units = static_cast<const wchar_t*>(block.data());
  // The size is in bytes, so a block of 9 bytes gives 4 units and the odd byte is not read.
  const std::size_t max = block.size() / sizeof(wchar_t);
  std::size_t n = 0;
  while (n < max && units[n]) ++n;
  return text::utf16_to_utf8(std::wstring_view(units, n));
}

std::optional<std::string> read_html() {
  // Registering a name that already exists returns the same number to every program, so one call
  // for the process is enough.
  static const UINT format = RegisterClipboardFormatW(L"HTML Format");
  if (!format || !IsClipboardFormatAvailable(format)) return std::nullopt;
  locked_block block(GetClipboardData(format));
  if (!block.data()) return std::nullopt;
  return html_fragment(static_cast<const char*>(block.data()), block.size());
}

bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void read_image(clipboard_contents& c) {
  if (!IsClipboardFormatAvailable(CF_BITMAP) || !platform::ensure_gdiplus()) return;
  const CLSID* png = platform::png_encoder();
  auto bitmap_handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  if (!png || !bitmap_handle) return;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap_handle, nullptr, &bitmap) != Gdiplus::Ok || !bitmap)
    return;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD temp_length = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring path;
  // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small; both
  // leave path empty and the image out of the answer. The folder ends in a backslash, so the name
  // is appended directly.
  if (temp_length && temp_length <= MAX_PATH) {
    path = std::wstring(temp, temp_length) +
           text::utf8_to_utf16(clipboard_image_name(GetCurrentProcessId(), c.change_count));
  }
  bool ok = !path.empty();
  if (ok) {
    image_file_plan plan = plan_image_file(last_image_file, path, file_exists(path));
    if (plan.delete_last) DeleteFileW(last_image_file.c_str());
    // Without a save, ok stays true and the file already on disk is answered again.
    if (plan.save) ok = Gdiplus::DllExports::GdipSaveImageToFile(bitmap, path.c_str(), png, nullptr) == Gdiplus::Ok;
  }
  if (ok) {
    last_image_file = path;
    UINT w = 0, h = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap, &w);
    Gdiplus::DllExports::GdipGetImageHeight(bitmap, &h);
    // Set only once the file is there, so a path in the answer always comes with its size.
    c.image_path = text::utf16_to_utf8(path);
    c.image_width = static_cast<int>(w);
    c.image_height = static_cast<int>(h);
  }
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
}

}  // namespace

std::string read_clipboard_answer() {
  clipboard_contents c;
  c.change_count = GetClipboardSequenceNumber();
  {
    platform::clipboard_session open(host_window());
    if (!open) return clipboard_unavailable_json(c.change_count);
    c.paths = read_files();
    if (!c.paths) read_image(c);
    c.text = read_text();
    c.html = read_html();
  }
  return clipboard_json(c);
}

}  // namespace vorlix::windows
