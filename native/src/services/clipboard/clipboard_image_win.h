// The image of a clipboard write decoded with GDI+ into CF_DIB memory.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::services::clipboard {

// A movable global block holding the DIB, or null (with a debug line saying why) when
// the field names no readable image, is not base64, is too big, or GDI+ fails.
HGLOBAL dib_from_image_field(const std::string& field);

}  // namespace vorlix::services::clipboard
