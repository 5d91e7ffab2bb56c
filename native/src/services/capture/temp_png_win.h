// Bitmaps written as PNG files in the temporary folder, for the backend to own.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace vorlix::services::capture {

struct png_file {
  std::string path;  // UTF-8
  unsigned width = 0, height = 0;
};

// Encodes the bitmap (no palette) and writes it under a fresh "vlp" temporary name with
// ".png" appended. Nothing when GDI+, the encoder or the file fails.
std::optional<png_file> write_temp_png(HBITMAP bitmap);

// The PNG bytes into a new file under a unique temporary name; the name's placeholder is
// held until the file is written, and an existing file is never overwritten.
std::optional<std::wstring> write_new_temp_file(const void* bytes, size_t size);

}  // namespace vorlix::services::capture
