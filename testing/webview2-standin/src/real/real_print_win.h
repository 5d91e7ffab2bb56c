#pragma once

#include <webview2_sdk.h>

#include "real_browser_win.h"

namespace vorlix::standin::real {

// Page.printToPDF options of PrintToPdf's settings (null: the browser's defaults).
json print_options(ICoreWebView2PrintSettings* settings);

}  // namespace vorlix::standin::real
