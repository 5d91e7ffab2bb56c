// The launch with the web engine and the main window.
#include <cstdio>

#include "core/launch.h"

namespace vorlix::core {

int normal_launch() {
  std::fputs("launcher: failed to create webview (is the WebView2 runtime installed?)\n", stderr);
  return 1;
}

}  // namespace vorlix::core
