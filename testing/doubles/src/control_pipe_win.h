// The test's line to the doubles inside the process under test: a pipe named
// \\.\pipe\vorlix-doubles-<pid>, one request line per connection and one answer line.
// Requests run on the pipe's own thread (in the multithreaded apartment), which is
// where the doubles raise the events the test asks for, as the runtime raises them on
// threads of its own.
#pragma once
#include <string>

namespace vorlix::doubles {

// `handler` answers requests that start with `word` and a space (or are the word alone);
// the first registration starts the pipe.
void on_control_request(const std::string& word, std::string (*handler)(const std::string& rest));

}  // namespace vorlix::doubles
