// One user data folder is served by one browser process, started with one set of
// environment options: a web view asked for with other options while that process runs
// (in this or another process of the machine) is refused with ERROR_INVALID_STATE.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace vorlix::standin {

// This process's use of a user data folder with its options, held while an environment
// that made a web view lives; the claim is a named kernel object, so it goes with the
// last process holding it, however that process ends.
class data_folder_claim {
 public:
  ~data_folder_claim();
  data_folder_claim(const data_folder_claim&) = delete;
  data_folder_claim& operator=(const data_folder_claim&) = delete;

  // The claim, or none when a running instance holds the folder with other options.
  // folder empty: the runtime's default folder beside the executable.
  static std::shared_ptr<data_folder_claim> take(const std::wstring& folder, const std::string& options);

 private:
  explicit data_folder_claim(HANDLE mapping) : mapping_(mapping) {}
  HANDLE mapping_;
};

}  // namespace vorlix::standin
