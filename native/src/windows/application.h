// What the launch configuration says about the application, for the features that name
// it to the system (window identity, shortcuts, captions). Set once at start-up, before
// any window exists; read-only afterwards.
#pragma once
#include <string>

namespace vorlix::windows {

struct application_facts {
  std::string title = "vorlix";  // the title argument, UTF-8
  std::wstring app_exe;          // VORLIX_APP_EXE; empty when unset
};

application_facts& application();

}  // namespace vorlix::windows
