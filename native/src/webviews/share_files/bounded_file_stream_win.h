// A read-only stream over one byte range of an open file. The web engine reads it when
// and where it likes, so nothing is copied up front and no range is held in memory. The
// file is checked at every read: one that changed size or was rewritten since it was
// opened fails the read (E_CHANGED_STATE), and so does one that ends early, so a body is
// never short or mixed while its headers promise the whole range.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>

#include "platform/win_handle.h"

namespace vorlix::webviews::share_files {

struct opened_file {
  win::unique_handle handle;
  std::uint64_t size = 0;
  FILETIME written{};
};

// Shared for reading, writing and deleting by others, as a media player would. False for
// a missing file, a folder or no access.
bool open_for_serving(const std::wstring& path, opened_file& out);

// First + count must lie within the file's size at opening.
Microsoft::WRL::ComPtr<IStream> make_bounded_stream(opened_file file, std::uint64_t first, std::uint64_t count);

}  // namespace vorlix::webviews::share_files
