#pragma once
#include <memory>
#include <string>

#include "cdp/connection.h"
#include "page_side.h"

namespace vorlix::bench {

class ceiling_side : public page_side {
 public:
  // endpoint: the browser ("host:port"); page: the benchmark page's Windows path.
  // in_launcher_page: instead of a page of its own, use the page the launcher opened (a
  // session of our own on that target): the ceiling's path with the stand-in's set-up of the
  // page, which tells the browser's share of the launcher's time from the launcher's.
  ceiling_side(std::string endpoint, std::wstring page, bool in_launcher_page = false);
  ~ceiling_side() override;
  const char* name() const override { return in_launcher_page_ ? "ceiling in the launcher's page" : "ceiling"; }
  bool start(std::string* error) override;
  void stop() override;

 protected:
  bool evaluate(const std::string& script) override;
  bool straight() const override { return in_launcher_page_; }

 private:
  void on_event(const std::string& method, const json& params);

  std::string endpoint_;
  std::wstring page_;
  bool in_launcher_page_;
  std::unique_ptr<cdp::connection> browser_;
  std::string context_, target_, session_;
};

}  // namespace vorlix::bench
