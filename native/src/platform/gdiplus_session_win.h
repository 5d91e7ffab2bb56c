// The process's one GDI+ instance, shared by every part that decodes, scales or encodes
// images. Started on first need and kept until the process ends. Windows only.
// Include this rather than <gdiplus.h>: with WIN32_LEAN_AND_MEAN, GDI+ needs <objidl.h> first.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace vorlix::platform {

// Starts GDI+ on the first call; false when it cannot start. Any thread.
bool ensure_gdiplus();

// The PNG encoder's class id, looked up once; null when GDI+ has none (or is not running).
const CLSID* png_encoder();

}  // namespace vorlix::platform
