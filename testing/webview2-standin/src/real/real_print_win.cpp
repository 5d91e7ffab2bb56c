// PrintToPdf's settings as Page.printToPDF options (inches stay inches).
#include "real_print_win.h"

namespace vorlix::standin::real {

// A getter that fails leaves its key out, so that one option falls back to the browser's default
// while the others still apply.
json print_options(ICoreWebView2PrintSettings* s) {
  json o = json::make_object();
  o.set("transferMode", json::from_string("ReturnAsBase64"));
  if (!s) return o;
  COREWEBVIEW2_PRINT_ORIENTATION orientation = COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT;
  if (SUCCEEDED(s->get_Orientation(&orientation)))
    o.set("landscape", json::from_bool(orientation == COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE));
  // Scale and paper size must be above 0; a value of 0 is left out instead of being sent as an
  // impossible size.
  auto number = [&](const char* key, HRESULT (STDMETHODCALLTYPE ICoreWebView2PrintSettings::*get)(double*)) {
    double v = 0;
    if (SUCCEEDED((s->*get)(&v)) && v > 0) o.set(key, json::from_number(v));
  };
  number("scale", &ICoreWebView2PrintSettings::get_ScaleFactor);
  number("paperWidth", &ICoreWebView2PrintSettings::get_PageWidth);
  number("paperHeight", &ICoreWebView2PrintSettings::get_PageHeight);
  // Differs from number in accepting 0, since a page without margins is a valid request: 0 is
  // sent, -1 is left out.
  auto margin = [&](const char* key, HRESULT (STDMETHODCALLTYPE ICoreWebView2PrintSettings::*get)(double*)) {
    double v = 0;
    if (SUCCEEDED((s->*get)(&v)) && v >= 0) o.set(key, json::from_number(v));
  };
  margin("marginTop", &ICoreWebView2PrintSettings::get_MarginTop);
  margin("marginBottom", &ICoreWebView2PrintSettings::get_MarginBottom);
  margin("marginLeft", &ICoreWebView2PrintSettings::get_MarginLeft);
  margin("marginRight", &ICoreWebView2PrintSettings::get_MarginRight);
  BOOL b = FALSE;
  // b is reused for the next getter, which is harmless because it is read just after a call that
  // succeeded.
  if (SUCCEEDED(s->get_ShouldPrintBackgrounds(&b))) o.set("printBackground", json::from_bool(b != FALSE));
  if (SUCCEEDED(s->get_ShouldPrintHeaderAndFooter(&b))) o.set("displayHeaderFooter", json::from_bool(b != FALSE));
  return o;
}

}  // namespace vorlix::standin::real
