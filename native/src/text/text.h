// The launcher's own text helpers: pure functions, no state, each returns a new string.
// All launcher text is UTF-8 in std::string; UTF-16 (Windows and WebView2) is std::wstring.
// On the host build wchar_t is wider, but each element still holds one UTF-16 unit.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::text {

// Malformed UTF-8 becomes U+FFFD; never fails. Empty in, empty out.
std::wstring utf8_to_utf16(std::string_view s);
// Unpaired surrogates become U+FFFD (EF BF BD). Empty in, empty out.
std::string utf16_to_utf8(std::wstring_view s);

// JSON string literal with its quotes (TAB, LF, CR, quote, backslash escaped; other
// control bytes as \u00xx; everything else byte for byte).
std::string json_quote(std::string_view s);

// Element text: & < > " ' as entities; characters XML cannot hold (C0 controls other
// than TAB, LF and CR, U+FFFE, U+FFFF) as U+FFFD.
std::string xml_escape(std::string_view s);
// The same for an attribute value, where TAB, LF and CR are written as character
// references so that they survive the parser's normalisation.
std::string xml_attribute_escape(std::string_view s);

// file:/// URL of a Windows path (backslashes to slashes, unsafe bytes %XX).
std::string file_url_of(std::string_view path);

// Backslash escapes of wire fields: \r \t \n, any other escaped byte stands for itself.
std::string wire_unescape(std::string_view s);

// Split at every TAB; always one more element than TABs.
std::vector<std::string> tab_split(std::string_view s);

// Text from pos up to the next space (or the end). Throws std::out_of_range past the end.
std::string next_word(std::string_view s, std::size_t pos);

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring cmdline_quote(std::wstring_view arg);

// "120.0.2210.91" -> {120, 0, 2210, 91}; bad or missing components are 0.
std::array<std::uint32_t, 4> version_components(std::wstring_view version);

// At most max_units UTF-16 units, one fewer when the cut would split a surrogate pair.
// Every cut of text to a fixed Windows buffer goes through here.
std::wstring cut_utf16(std::wstring_view s, std::size_t max_units);

// UTF-16 with every "&" doubled (literal in menus and dialogs); the fallback when s is empty.
std::wstring menu_safe_utf16(std::string_view s, std::wstring_view fallback);

// The runtime's plain number conversions used on wire fields.
int wire_atoi(std::string_view s);
double wire_atof(std::string_view s);
// "%d %d" and "%dx%d": a value the scan does not reach keeps its default.
void scan_pair(std::string_view s, char separator, int& a, int& b);

}  // namespace vorlix::text
