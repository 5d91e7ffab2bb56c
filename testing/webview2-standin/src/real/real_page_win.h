// One web view backed by a real browser page: a page target in the environment's browser
// context, attached with a flat session. The SDK calls of the web view and its controller
// map onto the protocol here; the page's events come back through the connection's reader
// thread and are raised on the UI thread, in the order they came.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_base.h"
#include "real_browser_win.h"
#include "state.h"

namespace vorlix::standin {
class view;
}

namespace vorlix::standin::real {

class frame_painter;

class page : public std::enable_shared_from_this<page> {
 public:
  // Makes the target and attaches to it (blocking, on the UI thread); null and *error on failure.
  static std::shared_ptr<page> open(webview_record& r, const std::string& user_data_folder, std::string* error);
  // Takes over a popup's target for the web view of r: attached on `session`, which was
  // given setup_commands() before the popup ran; replay() passes on what that session
  // heard before (its first document request, held).
  static std::shared_ptr<page> adopt(webview_record& r, const std::string& target_id, const std::string& session,
                                     std::string* error);
  void replay(const std::vector<std::pair<std::string, json>>& events);
  // The next document the browser starts is navigation `id` of the web view.
  void expect_navigation(UINT64 id);
  // A held popup whose first document request was dropped: navigation `id` to url, after a
  // quiet about:blank (the frame the dropped request had prepared would not take the
  // scripts added since).
  void load_fresh(UINT64 id, const std::string& url);
  ~page();

  // Navigation; id is the navigation record the web view made for the call.
  void navigate(UINT64 id, const std::string& url);
  void navigate_to_string(UINT64 id, const std::string& html);
  void reload(UINT64 id);
  // delta -1 back, +1 forward; false when there is no such entry.
  bool go(int delta, const std::function<UINT64(const std::string& url)>& record);
  void stop();
  bool can_go(int delta) const { return delta < 0 ? can_back_ : can_forward_; }

  using script_added_fn = std::function<void(HRESULT, const std::string& sdk_id)>;
  // done comes even when the page has closed meanwhile, as the runtime's completion does.
  void add_script(const std::string& sdk_id, const std::string& code, script_added_fn done);
  // Scripts added with add_later go in once the first document has committed, so they do
  // not run in it.
  void add_later(const std::string& sdk_id, const std::string& code);
  void remove_script(const std::string& sdk_id);
  using script_done_fn = std::function<void(HRESULT, const std::string& result_json)>;
  // done on the UI thread; an empty one: the answer is dropped on the reader thread.
  void execute(const std::string& code, script_done_fn done);
  void post_message(bool is_string, const std::string& text);
  void set_user_agent(const std::string& ua);

  void set_bounds(const RECT& b);
  RECT bounds() const { return bounds_; }
  void set_visible(bool visible);
  void close();
  bool closed() const { return closed_; }
  // At a clean unload: the page's own reference to its cookie manager goes.
  void drop_cookie_manager() { cookies_.Reset(); }

  // Mouse and keyboard messages of the page window, passed on to the page; true when taken.
  bool input(HWND w, UINT msg, WPARAM wp, LPARAM lp);
  // The page window's WM_PAINT: paints the last frame; false when there is none yet.
  bool paint(HDC dc, const RECT& client);
  // What the state record shows of the real page.
  json describe() const;

  const std::string& target() const { return target_; }
  const std::string& context() const { return context_; }
  const std::string& session() const { return session_; }
  vorlix::cdp::connection* connection() const { return conn_; }
  webview_record& record() { return rec_; }
  // Runs f on the UI thread if the page is still open then.
  void post(std::function<void(page&)> f);
  // Sends a command to this page's session; the answer, if wanted, comes on the UI thread.
  void command(const char* method, json params, std::function<void(bool, const json&)> done = {});
  // Runtime.evaluate, held back while a navigation or a script dialog holds the page (it
  // would block there).
  void evaluate(const std::string& expression, std::function<void(bool, const json&)> done);
  // Runs f now, or once nothing holds the page.
  void when_free(std::function<void()> f);
  // A hold taken on the reader thread (a paused request, an open dialog) has been decided.
  void release();
  // The cookies of the page's browser context.
  ICoreWebView2CookieManager* cookie_manager();
  // Page.printToPDF into path (a Windows path); done(written) on the UI thread.
  void print_to_pdf(const std::wstring& path, json options, std::function<void(bool)> done);

  // Hooks of the page's other features (popups, dialogs, downloads), each given the events.
  using feature_fn = std::function<void(page&, const std::string& method, const json& params)>;
  static void add_feature(const char* method_prefix, feature_fn fn);

 private:
  struct nav {
    UINT64 id = 0;
    COREWEBVIEW2_NAVIGATION_KIND kind = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
    bool user = false;
    std::string request;  // the browser's network id of the document request
    bool started = false;
    bool committed = false;
    bool done = false;
    bool error_page = false;  // what committed is the browser's error page
    int failure = -1;         // the web error status once the load is known to have failed
  };
  struct script {
    std::string cdp_id;
    bool removed = false;
  };

  page(webview_record& r, vorlix::cdp::connection* c);
  // session: a session already attached (a held popup), or "" to attach now.
  bool attach(const std::string& target_id, const std::string& session, std::string* error);
  void on_session_event(const std::string& method, const json& params);  // reader thread
  void on_event(const std::string& method, const json& params);   // UI thread
  void on_target_event(const std::string& method, const json& params);
  void on_request_paused(const json& params);
  void on_frame_navigated(const json& frame);
  void on_same_document(const std::string& url);
  void on_binding(const json& params);
  void note_script_id(const std::string& sdk_id, const std::string& cdp_id);
  void on_title(const std::string& raw_title);
  void take_or_make(nav& n, const std::string& url, const std::string& loader);
  bool shortcut(UINT msg, WPARAM vk);
  void start_screencast();
  void restart_screencast();
  bool raise_starting(nav& n, const std::string& url, bool redirected);
  // n becomes the current navigation; one still running ends after n's NavigationStarting.
  bool replace_current(nav n, const std::string& url);
  void finish(nav& n, bool success, int status);
  // shown_url: what the host sees (the failed URL for an error page, whose own URL is the browser's).
  void commit(nav& n, const std::string& browser_url, const std::string& shown_url, bool error_page = false);
  void on_error_page(const json& frame);
  // The current navigation's load failed: it ends once its error page has committed.
  void fail_current(int status);
  void end_failure_later(UINT64 id);
  void complete_after_title(UINT64 id);
  void refresh_history();
  void released();  // a held navigation was decided: run what waited
  view* web() const;

  webview_record& rec_;
  vorlix::cdp::connection* conn_;
  HWND ui_ = nullptr;  // the loop window of the UI thread
  std::string target_, session_, context_;
  std::atomic<bool> closed_{false};
  std::atomic<int> held_{0};  // main-frame document requests paused and not yet decided
  std::deque<std::function<void()>> waiting_;  // evaluations held back meanwhile

  std::deque<nav> asked_;  // the host's navigations the browser has not started yet
  std::optional<nav> current_;
  bool newer_started_ = false;
  bool quiet_blank_ = false;  // the next about:blank commit is load_fresh's own, not reported  // the browser began a navigation that has not been held yet
  std::map<std::string, std::string> navigation_types_;  // loader id → navigationType
  std::map<std::string, script> scripts_;  // SDK id → protocol id
  std::vector<std::pair<std::string, std::string>> later_;  // SDK id, code: after the first document
  std::map<long long, bool> contexts_;     // execution context → main frame's main world
  std::string main_url_;                   // browser-side URL of the main frame's document
  std::string string_document_;            // data: URL of the last NavigateToString
  std::string last_title_;
  bool can_back_ = false, can_forward_ = false;
  RECT bounds_{};
  std::unique_ptr<frame_painter> painter_;
  ComPtr<ICoreWebView2CookieManager> cookies_;
  int frames_seen_ = 0;
};

// At a clean unload: what the real pages keep for themselves (their cookie managers, the
// downloads under way) lets go, so that only the caller's references count as alive.
void drop_own_references();
void drop_download_operations();

// Fetch.enable's parameters that hold every main-frame document request (http, https, file).
json document_requests();
// What a page's session is given, in order, before the page is handed out: its domains,
// the document gate, the binding and the chrome.webview script.
std::vector<std::pair<const char*, json>> setup_commands();

// The window's scale against 96 dpi (1 where it cannot be read).
double window_scale(HWND w);

}  // namespace vorlix::standin::real
