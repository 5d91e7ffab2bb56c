#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "page_side.h"
#include "peer/peer.h"

namespace vorlix::bench {

// The real launcher, its web view a Chromium page (the stand-in runtime in real-browser
// mode); this program is its backend and answers every CALL with a RET at once.
class launcher_side : public page_side {
 public:
  // show_output: the launcher's stdout and stderr go to ours (its debug lines, Wine's traces).
  // loader: a stand-in DLL to use instead of the built one (to set two builds side by side);
  // launcher: the same for the launcher's executable.
  launcher_side(std::string endpoint, std::wstring page, bool show_output = false, std::wstring loader = {},
                std::wstring launcher = {});
  ~launcher_side() override;
  const char* name() const override {
    return !loader_.empty() ? "other stand-in" : !launcher_.empty() ? "other launcher" : "launcher";
  }
  bool start(std::string* error) override;
  void stop() override;

 protected:
  bool evaluate(const std::string& script) override;

 private:
  void read_wire();
  bool write_line(const std::string& line);

  std::string endpoint_;
  std::wstring page_;
  bool show_output_;
  std::wstring loader_;
  std::wstring launcher_;
  std::wstring dir_;
  peer::pipe_server server_;
  std::unique_ptr<peer::child> process_;
  std::thread reader_;
  std::mutex write_mutex_;
};

}  // namespace vorlix::bench
