// What the stand-in remembers for the control channel. Records live until the process
// ends so a test can still read them after the launcher released the objects. Touched
// only on the thread that created the first environment (the launcher's UI thread).
#pragma once

#include <webview2_sdk.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "json_lite.h"

namespace vorlix::standin {

class view;
class controller;
namespace real {
class page;
}

// How a navigation ends, from a list set with "navigationOutcomes" / configure "navigations".
struct navigation_outcome {
  // error_page: the navigation commits an error page (ContentLoading with IsErrorPage),
  // then completes with FALSE and the status.
  enum class kind { ok, drop, fail, late_cancel, silent_cancel, error_page } what = kind::ok;
  int status = 0;  // COREWEBVIEW2_WEB_ERROR_STATUS for fail and error_page
  UINT ms = 0;     // late_cancel: delay of the cancelled NavigationCompleted
};
bool parse_navigation_outcomes(const std::string& text, std::vector<navigation_outcome>& out);

struct navigation_record {
  UINT64 id = 0;
  std::string url;
  std::string kind;  // "new", "reload", "backOrForward"
  bool user = false;
  bool cancelled = false;
  bool done = false;
  bool dropped = false;  // never started, as a runtime that ignores the call
  int status = 0;        // web error status it completed with
  bool error_page = false;  // committed the runtime's error page
  std::vector<std::string> scripts;  // document-start scripts that ran, in order
  LONGLONG started_qpc = 0;  // QueryPerformanceCounter at the call: comparable across processes
};

struct script_record {
  std::string id;
  std::string code;
  bool removed = false;
  bool completed = false;  // its completion was delivered
};

// A web view given to a NewWindowRequested event with put_NewWindow.
struct popup_record {
  bool given = false;
  UINT64 navigation = 0;             // the popup's first navigation, once started
  std::vector<std::string> scripts;  // ids of the scripts completed at put_NewWindow
  INT64 resource_token = 0;          // WebResourceRequested handlers added before it have lower tokens
};

struct script_result {
  HRESULT hr = S_OK;
  std::string json = "null";
};

struct webview_record {
  int id = 0;
  HWND parent = nullptr;
  std::wstring url = L"about:blank";
  std::wstring title = L"about:blank";
  bool closed = false;
  bool visible = true;  // the runtime shows a new controller until the host hides it
  RECT bounds{};
  COREWEBVIEW2_COLOR background{255, 255, 255, 255};
  double zoom = 1.0;
  double rasterization_scale = 1.0;  // the parent's monitor scale unless the host sets one
  std::vector<int> focus;
  int devtools = 0;
  std::vector<navigation_record> navigations;
  std::string html;
  std::vector<script_record> scripts;
  std::vector<std::string> executed;
  std::vector<UINT64> executed_in;  // per ExecuteScript: the navigation whose document ran it (0: the first one)
  UINT64 document = 0;              // the navigation whose document is shown
  std::deque<script_result> script_results;
  std::vector<std::pair<std::string, int>> filters;
  std::vector<std::string> pdfs;    // PrintToPdf output paths
  std::vector<std::string> posted;  // PostWebMessageAs* from the launcher, as JSON
  std::vector<std::string> events;  // names of the events raised, in order
  std::vector<std::string> after_close;
  popup_record popup;  // methods called after Close, in order
  json::value settings = json::value::make_object();
  std::vector<std::wstring> history;  // back/forward list
  std::size_t history_at = 0;
  std::vector<navigation_outcome> nav_outcomes;  // used one per navigation, then ok
  std::size_t nav_outcome_at = 0;
  view* live_view = nullptr;
  controller* live_controller = nullptr;
  HWND page = nullptr;  // the placeholder window (the real page's frames are painted into it)
  std::shared_ptr<real::page> real;  // set in real-browser mode
};

struct environment_record {
  std::string entry;  // "loader" or "internal"
  json::value browser_folder;
  json::value user_data_folder;
  json::value options;
  json::value internal;
  std::string module;  // path of the DLL that served the call
};

std::vector<std::unique_ptr<webview_record>>& webviews();
std::vector<environment_record>& environments();

// Outcome of one creation call, from VORLIX_STANDIN_ENV / VORLIX_STANDIN_CONTROLLER or
// the configure request.
struct outcome {
  enum class kind { ok, slow, late, slow_fail, fail, error, never } what = kind::ok;
  UINT ms = 0;
  HRESULT hr = S_OK;
};
enum class creation { environment, controller };
outcome next_outcome(creation c);
void set_outcomes(creation c, const std::string& text);
// Parses "fail:0x80004005*3,slow:300"; false on a bad list.
bool parse_outcomes(const std::string& text, std::vector<outcome>& out);

// Highest interface versions answered; read from the environment unless configured.
int webview_version();
int controller_version();
void set_versions(int webview, int controller);
// The outcome of the next navigation of r: its own list first, then the process-wide one.
navigation_outcome next_navigation_outcome(webview_record& r);
void set_default_navigation_outcomes(std::vector<navigation_outcome> list);

std::string env_text(const char* name);
std::wstring browser_version();

// The placeholder window drawn where the page would be: made as the controller's child
// window inside the creation call, and given to its record once the record exists.
HWND create_page_window(HWND parent);
void adopt_page_window(webview_record& r, HWND page);
void repaint(webview_record& r);
// At unload: the placeholders stop calling into the DLL (the calling thread's are destroyed).
void release_page_windows();

// Keys typed into the placeholder, raised as the runtime raises accelerator keys (Ctrl or
// Alt held, or a key without a character); true when a handler marked it handled.
bool key_from_page(webview_record& r, UINT msg, WPARAM wp, LPARAM lp);
void focus_from_page(webview_record& r, bool got);

// The control channel; started once, on the thread that will carry out the requests.
void start_control_channel();

}  // namespace vorlix::standin
