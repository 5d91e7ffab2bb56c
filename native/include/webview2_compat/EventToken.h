// WebView2.h includes the Windows SDK's EventToken.h; mingw-w64 ships it in lower case.
#pragma once
#include <eventtoken.h>
