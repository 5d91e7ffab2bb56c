/*
 * Runs a copy of the launcher as a child process and plays its backend over a pipe. start() sets
 * up a temporary folder, launches the copy and starts a reader thread, which answers calls, stamps
 * them and passes page reports to the box that start() and run() wait on. stop() ends all of this
 * and may be called again.
 */
#include "launcher_side.h"

#include <filesystem>
#include <system_error>

#include "standin_client.h"

namespace vorlix::bench {

launcher_side::launcher_side(std::string endpoint, std::wstring page, bool show_output, std::wstring loader,
                             std::wstring launcher)
    : endpoint_(std::move(endpoint)),
      page_(std::move(page)),
      show_output_(show_output),
      loader_(std::move(loader)),
      launcher_(std::move(launcher)) {}

launcher_side::~launcher_side() { stop(); }

bool launcher_side::start(std::string* error) {
  // A copy of the launcher with the stand-in runtime as its loader beside it.
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  // The process id keeps concurrent runs apart; the suffix keeps two sides in one process from
  // sharing a folder that either would delete.
  dir_ = std::wstring(tmp) + L"vorlix-pagebench-" + std::to_wstring(GetCurrentProcessId()) + (loader_.empty() && launcher_.empty() ? L"" : L"-other");
  CreateDirectoryW(dir_.c_str(), nullptr);
  std::wstring exe = dir_ + L"\\vorlix-launcher.exe";
  if (!CopyFileW(launcher_.empty() ? peer::beside_me(L"vorlix-launcher.exe").c_str() : launcher_.c_str(), exe.c_str(), FALSE) ||
      !(loader_.empty() ? vorlix::standin::place_loader(dir_)
                        : CopyFileW(loader_.c_str(), (dir_ + L"\\WebView2Loader.dll").c_str(), FALSE) != 0)) {
    *error = "could not set up the launcher's folder";
    return false;
  }
  peer::launch how;
  how.exe = exe;
  how.args = {page_, server_.name(), L"page round trip", L"960x640"};
  how.capture = !show_output_;
  how.set_env = {{L"VORLIX_STANDIN_BROWSER", peer::to_utf16(endpoint_)}, {L"VORLIX_WEBVIEW2_DATA", dir_ + L"\\data"}};
  how.unset_env = {L"VORLIX_PIPE_TOKEN",  L"VORLIX_NO_MAIN_WINDOW",
                   L"VORLIX_INJECT",      L"VORLIX_STANDIN_ENV",        L"VORLIX_STANDIN_CONTROLLER",
                   L"VORLIX_STANDIN_NAVIGATIONS", L"VORLIX_STANDIN_PIPE"};
  if (!show_output_) how.unset_env.push_back(L"VORLIX_LAUNCHER_DEBUG");
  process_ = std::make_unique<peer::child>(how);
  if (!process_->ok() || !server_.accept(60000, process_.get())) {
    *error = "the launcher did not connect";
    return false;
  }
  // The ready report itself comes in as a CALL, so the reader has to run before the wait below.
  reader_ = std::thread([this] { read_wire(); });
  page_report ready;
  if (!reports_.take("ready", 60000, &ready)) {
    *error = "the page did not announce itself through the launcher";
    return false;
  }
  return true;
}

// RET comes from the reader thread, EVAL and QUIT from the caller's; the lock keeps their writes
// from overlapping.
bool launcher_side::write_line(const std::string& line) {
  std::lock_guard lock(write_mutex_);
  return server_.write_line(line);
}

// Answers each "CALL <id> [payload, origin]" at once with "RET <id> 0 1"; the page's
// reports are passed on. Other events (theme, window state) are not this benchmark's.
void launcher_side::read_wire() {
  while (!server_.ended()) {
    std::optional<std::string> line = server_.read_line(1000);
    if (!line || line->rfind("CALL ", 0) != 0) continue;
    double in = wall_ms();
    std::size_t space = line->find(' ', 5);
    if (space == std::string::npos) continue;
    // Sent before the stamping and parsing, so that neither lengthens the round trip. For "CALL 17
    // [...", space is 7 and the reply is "RET 17 0 1".
    write_line("RET " + line->substr(5, space - 5) + " 0 1");
    // Reports are handled on this same thread, so calls read before one are stamped by the time
    // run() wakes.
    stamp(std::string_view(*line).substr(space), in, wall_ms());
    if (line->find("bench.report", space) != std::string::npos) {
      bool ok = false;
      json args = vorlix::standin::json::parse(std::string_view(*line).substr(space + 1), &ok);
      if (ok) reports_.put_payload(args[0].str());
    }
  }
}

bool launcher_side::evaluate(const std::string& script) { return write_line("EVAL " + script); }

void launcher_side::stop() {
  // The reader ends when the launcher's end of the pipe goes, whether it quits or is killed.
  if (process_) {
    write_line("QUIT");
    if (!process_->wait(20000)) process_->kill();
  }
  if (reader_.joinable()) reader_.join();
  server_.close();
  process_.reset();
  // Windows refuses to delete a running executable, so this waits until the process is gone.
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
}

}  // namespace vorlix::bench
