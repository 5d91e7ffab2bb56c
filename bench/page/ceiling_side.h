#pragma once
#include <memory>
#include <string>

#include "cdp/connection.h"
#include "page_side.h"

namespace vorlix::bench {

class ceiling_side : public page_side {
 public:
  // endpoint: the browser ("host:port"); page: the benchmark page's Windows path.
  ceiling_side(std::string endpoint, std::wstring page);
  ~ceiling_side() override;
  const char* name() const override { return "ceiling"; }
  bool start(std::string* error) override;
  void stop() override;

 protected:
  bool evaluate(const std::string& script) override;

 private:
  void on_event(const std::string& method, const json& params);

  std::string endpoint_;
  std::wstring page_;
  std::unique_ptr<cdp::connection> browser_;
  std::string context_, target_, session_;
};

}  // namespace vorlix::bench
