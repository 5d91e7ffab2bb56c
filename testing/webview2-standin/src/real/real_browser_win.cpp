#include "real_browser_win.h"

#include <map>
#include <mutex>
#include <vector>

#include "browser_url.h"
#include "loop.h"
#include "parkable_thread.h"
#include "state.h"

namespace vorlix::standin::real {

namespace {

std::mutex open_mutex;  // one connection opened at a time; never taken by a reader
std::mutex mutex;       // guards everything below, held only briefly: readers take it
// Kept for the process: its reader may still run at exit. The reader is a parkable thread,
// so a FreeLibrary stops it (the socket goes) and it never runs the DLL's code again.
vorlix::cdp::connection* connection = nullptr;
// The endpoint the connection was opened with; browser() compares it with the variable, so a
// changed value leads to a new connection.
std::string connection_endpoint;
// The ids mean something only on the connection that made them, so browser() clears the map when
// it opens another.
std::map<std::string, std::string> contexts;  // user data folder → browser context id
std::map<std::string, target_fn> target_watchers;
std::map<std::string, target_fn> browser_watchers;

using unix_name_fn = char*(CDECL*)(LPCWSTR);

// Wine exposes its own path mapping; on Windows itself there is nothing to map.
unix_name_fn wine_unix_name() {
  static auto fn = reinterpret_cast<unix_name_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  return fn;
}

// Bit i of the drive mask stands for the letter 'A' + i: bit 2 is C:, asked for as "C:\". If Wine
// answers "/w/drive_c", the entry is {'C', "/w/drive_c/"}.
std::vector<drive_root> read_drives() {
  std::vector<drive_root> out;
  unix_name_fn unix_name = wine_unix_name();
  if (!unix_name) return out;
  DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(mask & (1u << i))) continue;
    wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', 0};
    if (GetDriveTypeW(root) != DRIVE_FIXED) continue;
    char* name = unix_name(root);
    if (!name) continue;
    std::string path = name;
    // Wine allocates the name on the process heap and leaves it to the caller, so it is copied and
    // then freed here.
    HeapFree(GetProcessHeap(), 0, name);
    if (path.empty() || path[0] != '/') continue;
    if (path.back() != '/') path += '/';
    out.push_back({static_cast<char>('A' + i), path});
  }
  return out;
}

const std::vector<drive_root>& drives() {
  // Read once per process: a drive mapped later does not show up in URL translation.
  static const std::vector<drive_root> d = read_drives();
  return d;
}

// A page made by anyone that nobody here waits for goes on at once, and its session goes:
// every client that auto-attaches holds each new page until it says so.
void let_go_of(vorlix::cdp::connection* c, const std::string& session) {
  c->send("Runtime.runIfWaitingForDebugger", json::make_object(), session);
  json params = json::make_object();
  params.set("sessionId", json::from_string(session));
  c->send("Target.detachFromTarget", params);
}

void on_browser_event(vorlix::cdp::connection* c, const std::string& method, const json& params) {
  std::string target;
  if (method == "Target.targetInfoChanged") target = params["targetInfo"]["targetId"].str();
  else if (method == "Target.targetCreated") target = params["targetInfo"]["openerId"].str();
  else if (method == "Target.attachedToTarget") {
    // Only the automatic sessions wait; an attach of our own never does.
    if (!params["waitingForDebugger"].boolean()) return;
    target = params["targetInfo"]["openerId"].str();
    bool claimed = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      claimed = !target.empty() && target_watchers.count(target) != 0;
    }
    if (!claimed) {
      let_go_of(c, params["sessionId"].str());
      return;
    }
  }
  else if (method == "Target.targetDestroyed" || method == "Target.targetCrashed") target = params["targetId"].str();
  std::vector<target_fn> fns;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!target.empty()) {
      auto it = target_watchers.find(target);
      if (it != target_watchers.end()) fns.push_back(it->second);
    }
    if (method.rfind("Browser.", 0) == 0 || method == "Target.targetCreated" || method == "Target.targetDestroyed")
      for (auto& w : browser_watchers) fns.push_back(w.second);
  }
  for (auto& fn : fns) fn(method, params);
}

}  // namespace

bool enabled() { return !env_text("VORLIX_STANDIN_BROWSER").empty(); }

vorlix::cdp::connection* browser(std::string* error) {
  std::string endpoint = env_text("VORLIX_STANDIN_BROWSER");
  std::lock_guard<std::mutex> opening(open_mutex);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (connection && !connection->closed() && endpoint == connection_endpoint) return connection;
  }
  if (endpoint.empty()) {
    if (error) *error = "VORLIX_STANDIN_BROWSER is not set";
    return nullptr;
  }
  auto start_reader = [](std::function<void()> run, std::function<void()> interrupt) {
    return parkable_thread::start([run = std::move(run)](HANDLE) { run(); }, std::move(interrupt));
  };
  std::unique_ptr<vorlix::cdp::connection> c = vorlix::cdp::connection::open(endpoint, error, start_reader);
  if (!c) return nullptr;
  // What the pages posted from one read goes to each UI thread behind one wake.
  c->after_reads(loop::send_held);
  // An earlier connection that closed is left alone: its reader may still be finishing.
  vorlix::cdp::connection* opened = c.release();
  {
    std::lock_guard<std::mutex> lock(mutex);
    connection = opened;
    connection_endpoint = endpoint;
    contexts.clear();
  }
  opened->listen("", [opened](const std::string& method, const json& params) { on_browser_event(opened, method, params); });
  json discover = json::make_object();
  discover.set("discover", json::from_bool(true));
  opened->send("Target.setDiscoverTargets", discover);
  // New pages wait before their first load until they are let go of: a popup's web view
  // gets its scripts in before its document starts.
  json filter = json::make_object();
  filter.set("type", json::from_string("page"));
  filter.set("exclude", json::from_bool(false));
  json filters = json::make_array();
  filters.push(filter);
  json auto_attach = json::make_object();
  auto_attach.set("autoAttach", json::from_bool(true));
  auto_attach.set("waitForDebuggerOnStart", json::from_bool(true));
  auto_attach.set("flatten", json::from_bool(true));
  auto_attach.set("filter", filters);
  opened->send("Target.setAutoAttach", auto_attach);
  // The browser gone: every page hears of it, and those it served end.
  opened->when_closed([](const std::string& reason) {
    std::vector<target_fn> fns;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto& w : target_watchers) fns.push_back(w.second);
    }
    json params = json::make_object();
    params.set("reason", json::from_string(reason));
    for (auto& fn : fns) fn(browser_gone_event, params);
  });
  return opened;
}

std::string context_for(const std::string& user_data_folder, std::string* error) {
  vorlix::cdp::connection* c = browser(error);
  if (!c) return {};
  {
    // Taken only after browser() has returned, as that locks the same mutex. It is dropped again
    // before the call below, so on_browser_event() is not held up while the answer is awaited.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = contexts.find(user_data_folder);
    if (it != contexts.end()) return it->second;
  }
  json result;
  json params = json::make_object();
  // Gone with this process's connection, pages and all, however the process ends.
  params.set("disposeOnDetach", json::from_bool(true));
  if (!c->call("Target.createBrowserContext", params, "", &result)) {
    if (error) *error = "Target.createBrowserContext: " + result["message"].str();
    return {};
  }
  std::string id = result["browserContextId"].str();
  std::lock_guard<std::mutex> lock(mutex);
  contexts[user_data_folder] = id;
  return id;
}

std::string unix_path(const std::wstring& windows_path) {
  unix_name_fn unix_name = wine_unix_name();
  if (!unix_name) return {};
  char* name = unix_name(windows_path.c_str());
  if (!name) return {};
  std::string path = name;
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

std::string to_browser(const std::string& url) { return to_browser_url(url, drives()); }
std::string from_browser(const std::string& url) { return from_browser_url(url, drives()); }

void watch_target(const std::string& target_id, target_fn fn) {
  std::lock_guard<std::mutex> lock(mutex);
  target_watchers[target_id] = std::move(fn);
}

void resume_waiting(vorlix::cdp::connection* c, const std::string& session) { let_go_of(c, session); }

void unwatch_target(const std::string& target_id) {
  std::lock_guard<std::mutex> lock(mutex);
  target_watchers.erase(target_id);
}

void watch_browser(const std::string& key, target_fn fn) {
  std::lock_guard<std::mutex> lock(mutex);
  browser_watchers[key] = std::move(fn);
}

void unwatch_browser(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex);
  browser_watchers.erase(key);
}

}  // namespace vorlix::standin::real
