// What the doubles were asked, as lines in the file the test names, and the failures the
// test scripts. Both come from the environment the test gives the process under test.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace vorlix::doubles {

// Appends one line (LF added) to the file named by VORLIX_DOUBLES_LOG; nothing without it.
// Any thread; each line is written whole.
void journal(const std::string& line);

// The HRESULT the test wants `what` ("taskbar.HrInit") to fail with: VORLIX_DOUBLES_FAIL
// holds "what=0x80004005" entries separated by ";". Read once per process.
std::optional<HRESULT> scripted_failure(const char* what);

// A number the test sets for `what` (same list, decimal), e.g. "speech.ms=300".
std::optional<long> scripted_number(const char* what);

std::string utf8(const wchar_t* s);
std::string hex32(unsigned long v);
std::string handle_text(const void* handle);

}  // namespace vorlix::doubles
