// What the features read of the launch configuration, handed down by the start-up
// (features sit below it and do not see its configuration). Written on the main thread
// before any other thread starts, read-only afterwards.
#pragma once
#include <string>

namespace vorlix::platform {

struct launch_facts {
  std::string title = "vorlix";  // the application title
  std::wstring app_exe;          // VORLIX_APP_EXE
  std::string test_autodlg;      // VORLIX_TEST_AUTODLG
};

inline launch_facts& facts() {
  static launch_facts f;
  return f;
}

}  // namespace vorlix::platform
