// The command table. Rows are tested in order and the first whose test passes decides
// the line, even when its arguments then turn out to be incomplete.
#include "wire/recognise.h"

#include <array>
#include <string>
#include <utility>

#include "text/text.h"

namespace vorlix::wire {

namespace {

using std::string;
using std::string_view;
using result = std::optional<command>;
using text::tab_split;
using text::wire_unescape;

// The argument text after a token of length n (the token's own space included in n).
string_view after(string_view line, std::size_t n) { return line.size() > n ? line.substr(n) : string_view{}; }

// "id up to the first space (required)": the first space at or after pos splits the line.
std::optional<std::pair<string_view, string_view>> split_space(string_view line, std::size_t pos) {
  if (pos > line.size()) return std::nullopt;
  std::size_t sp = line.find(' ', pos);
  if (sp == string_view::npos) return std::nullopt;
  return std::pair{line.substr(pos, sp - pos), line.substr(sp + 1)};
}

// As split_space, but without a space the whole rest is the first part.
std::pair<string_view, string_view> split_or_whole(string_view line, std::size_t pos) {
  if (auto p = split_space(line, pos)) return *p;
  return {after(line, pos), string_view{}};
}

// From pos up to the next space or the end.
string next_word(string_view line, std::size_t pos) {
  string_view rest = after(line, pos);
  return string(rest.substr(0, rest.find(' ')));
}

string field(const std::vector<string>& f, std::size_t i) { return i < f.size() ? f[i] : string(); }

string s(string_view v) { return string(v); }

enum class test { prefix, exact, prefix_sep };  // prefix_sep: token, then ' ' or '@'
enum class guard { none, menu_block, any_block };

struct row {
  string_view token;
  test kind;
  guard when;
  result (*parse)(string_view line, builder& blocks);
};

constexpr string_view unsupported_payload = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
constexpr string_view status_unsupported = "{\"status\":\"unsupported\"}";

result unsupported_at(string_view line, std::size_t pos) {
  return cmd::reply{next_word(line, pos), s(unsupported_payload)};
}

// Forms "TOKEN text" and "TOKEN@window text": the window (or the fallback) and the text.
std::optional<std::pair<string, string_view>> targeted(string_view line, std::size_t token_len,
                                                       string_view fallback) {
  if (line[token_len] == ' ') return std::pair{s(fallback), line.substr(token_len + 1)};
  auto p = split_space(line, token_len + 1);
  if (!p) return std::nullopt;
  return std::pair{s(p->first), p->second};
}

const std::array rows = std::to_array<row>({
    // RET id status payload
    {"RET ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto a = split_space(l, 4);
       if (!a) return std::nullopt;
       auto b = split_space(a->second, 0);
       if (!b) return std::nullopt;
       return cmd::ret{s(a->first), text::wire_atoi(a->second), s(b->second)};
     }},
    {"EVAL", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 4, "main");
       if (!t) return std::nullopt;
       return cmd::eval{t->first, wire_unescape(t->second)};
     }},
    {"TITLE@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return std::nullopt;
       return cmd::title_at{s(p->first), s(p->second)};
     }},
    {"TITLE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::title{s(after(l, 6))};
     }},
    {"SIZE@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 5);
       if (!p) return std::nullopt;
       cmd::size r{s(p->first), 600, 400};
       text::scan_pair(p->second, ' ', r.width, r.height);
       return r;
     }},
    {"SIZE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       cmd::size r{"main", 960, 640};
       text::scan_pair(after(l, 5), ' ', r.width, r.height);
       return r;
     }},
    {"WINOPEN ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       cmd::winopen r{tab_split(after(l, 8))};
       if (r.fields.size() > 3) text::scan_pair(r.fields[3], 'x', r.width, r.height);
       return r;
     }},
    {"PIPELOCK ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::pipelock{s(after(l, 9))};
     }},
    {"WINCLOSE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::winclose{s(after(l, 9))};
     }},
    {"DLG ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 4);
       if (!p) return std::nullopt;
       return cmd::dlg{s(p->first), tab_split(p->second)};
     }},
    {"MENUBEGIN", test::exact, guard::none, [](string_view, builder& b) -> result {
       b.menu_begin("");
       return std::nullopt;
     }},
    {"MENUBEGIN@", test::prefix, guard::none, [](string_view l, builder& b) -> result {
       b.menu_begin(after(l, 10));
       return std::nullopt;
     }},
    {"MENURESET@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::menureset{s(after(l, 10))};
     }},
    {"MENU ", test::prefix, guard::menu_block, [](string_view l, builder& b) -> result {
       b.menu_start(after(l, 5), "");
       return std::nullopt;
     }},
    {"MENUROLE ", test::prefix, guard::menu_block, [](string_view l, builder& b) -> result {
       b.menu_start("", after(l, 9));
       return std::nullopt;
     }},
    {"ITEM ", test::prefix, guard::any_block, [](string_view l, builder& b) -> result {
       b.add_item(after(l, 5));
       return std::nullopt;
     }},
    {"SEP", test::exact, guard::any_block, [](string_view, builder& b) -> result {
       b.add_separator();
       return std::nullopt;
     }},
    {"ROLEITEM ", test::prefix, guard::any_block, [](string_view l, builder& b) -> result {
       b.add_role_item(after(l, 9));
       return std::nullopt;
     }},
    {"SUB ", test::prefix, guard::any_block, [](string_view l, builder& b) -> result {
       b.sub_begin(after(l, 4));
       return std::nullopt;
     }},
    {"SUBEND", test::exact, guard::any_block, [](string_view, builder& b) -> result {
       b.sub_end();
       return std::nullopt;
     }},
    {"MENUEND", test::exact, guard::none, [](string_view, builder& b) -> result { return b.menu_end(); }},
    {"TRAYBEGIN", test::prefix, guard::none, [](string_view l, builder& b) -> result {
       b.tray_begin(l.size() > 10 ? tab_split(l.substr(10)) : std::vector<string>{});
       return std::nullopt;
     }},
    {"TRAYEND", test::exact, guard::none, [](string_view, builder& b) -> result { return b.tray_end(); }},
    {"TRAYREMOVE", test::exact, guard::none, [](string_view, builder&) -> result {
       cmd::tray r;
       r.remove = true;
       return r;
     }},
    {"WINOP", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 5, "main");
       if (!t) return std::nullopt;
       return cmd::winop{t->first, s(t->second)};
     }},
    {"CTXBEGIN", test::exact, guard::none, [](string_view, builder& b) -> result {
       b.ctx_begin();
       return std::nullopt;
     }},
    {"CTXEND", test::exact, guard::none, [](string_view, builder& b) -> result { return b.ctx_end(); }},
    {"CTXCLEAR", test::exact, guard::none, [](string_view, builder&) -> result {
       return cmd::context_menu{{}, false};
     }},
    {"CTXSUPPRESS ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::ctxsuppress{after(l, 12) == "1"};
     }},
    {"HKREG ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return std::nullopt;
       auto f = tab_split(p->second);
       if (f.size() < 2) return std::nullopt;
       return cmd::hkreg{s(p->first), f[0], f[1]};
     }},
    {"HKUNREG ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::hkunreg{s(after(l, 8))};
     }},
    {"MENUUPD", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 7, "");
       if (!t) return std::nullopt;
       auto f = tab_split(t->second);
       if (f.size() > 4) f.resize(4);
       return cmd::menuupd{t->first, std::move(f)};
     }},
    {"GET ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 4);
       if (!p) return std::nullopt;
       return cmd::get{s(p->first), s(p->second)};
     }},
    {"NOTIFY ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto f = tab_split(after(l, 7));
       return cmd::notify{field(f, 0), field(f, 1), field(f, 2), field(f, 3), field(f, 4) == "1",
                          wire_unescape(field(f, 5))};
     }},
    {"CHROME", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 6, "main");
       if (!t) return std::nullopt;
       return cmd::chrome{t->first, tab_split(t->second)};
     }},
    {"DRAGWIN", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::dragwin{"main"}; }},
    {"DRAGWIN@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       string_view w = after(l, 8);
       return cmd::dragwin{w.empty() ? "main" : s(w)};
     }},
    {"RESIZEWIN", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 9, "main");
       if (!t) return std::nullopt;
       return cmd::resizewin{t->first, s(t->second)};
     }},
    {"CLIPWRITE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto f = tab_split(after(l, 10));
       for (auto& x : f) x = wire_unescape(x);
       cmd::clipwrite r{field(f, 0), field(f, 1), field(f, 2), field(f, 3), {}};
       for (std::size_t i = 4; i < f.size(); ++i)
         if (!f[i].empty()) r.list.push_back(std::move(f[i]));
       return r;
     }},
    {"CLIPWATCH ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::clipwatch{text::wire_atoi(after(l, 10))};
     }},
    {"KEYSTROKE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 10);
       if (!p) return std::nullopt;
       return cmd::keystroke{s(p->first), s(p->second)};
     }},
    {"PERMCHK ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 8);
       if (!p) return std::nullopt;
       return cmd::perm{s(p->first), s(p->second)};
     }},
    {"PERMREQ ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 8);
       if (!p) return std::nullopt;
       return cmd::perm{s(p->first), s(p->second)};
     }},
    {"SHELL ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return std::nullopt;
       return cmd::shell{s(p->first), s(p->second)};
     }},
    {"POWER ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return std::nullopt;
       return cmd::power{s(p->first), s(p->second)};
     }},
    {"SOUND", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::sound{}; }},
    {"SOUND ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto [word, rest] = split_or_whole(l, 6);
       return cmd::sound{s(word), s(rest)};
     }},
    {"SECRET ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 7);
       if (!p) return std::nullopt;
       return cmd::secret{s(p->first), s(p->second)};
     }},
    {"COOKIES ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 8);
       if (!p) return std::nullopt;
       return cmd::cookies{s(p->first), s(p->second)};
     }},
    {"ATTENTION", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::attention{l.size() > 10 ? text::wire_atoi(l.substr(10)) : 0};
     }},
    {"BADGE", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::badge{}; }},
    {"BADGE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::badge{wire_unescape(after(l, 6))};
     }},
    {"PROGRESS", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::progress{l.size() > 9 ? text::wire_atof(l.substr(9)) : -1.0};
     }},
    {"APPICON", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::appicon{}; }},
    {"APPICON ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::appicon{wire_unescape(after(l, 8))};
     }},
    {"LOGIN ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return cmd::reply{s(after(l, 6)), s(status_unsupported)};
       return cmd::login{s(p->first), s(p->second)};
     }},
    {"VOICES ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::voices{s(after(l, 7))};
     }},
    {"SAYSTOP", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::saystop{}; }},
    {"SAY ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 4);
       if (!p) return std::nullopt;
       return cmd::say{s(p->first), s(p->second)};
     }},
    {"PDF ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 4);
       if (!p) return std::nullopt;
       return cmd::pdf{"main", s(p->first), s(p->second)};
     }},
    {"PDF@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto w = split_space(l, 4);
       if (!w) return std::nullopt;
       auto p = split_space(w->second, 0);
       if (!p) return std::nullopt;
       return cmd::pdf{s(w->first), s(p->first), s(p->second)};
     }},
    {"CAPTURE ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 8);
       if (!p) return cmd::capture{s(after(l, 8)), "0"};
       return cmd::capture{s(p->first), s(p->second)};
     }},
    {"THUMB ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 6);
       if (!p) return std::nullopt;
       return cmd::thumb{s(p->first), s(p->second)};
     }},
    {"DRAGOUT", test::prefix_sep, guard::none, [](string_view l, builder&) -> result {
       auto t = targeted(l, 7, "");
       if (!t) return std::nullopt;
       auto f = tab_split(t->second);
       cmd::dragout r{wire_unescape(f[0]), {}};
       for (std::size_t i = 1; i < f.size(); ++i)
         if (!f[i].empty()) r.paths.push_back(wire_unescape(f[i]));
       return r;
     }},
    {"AUTH ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto [id, reason] = split_or_whole(l, 5);
       return cmd::auth{s(id), wire_unescape(reason)};
     }},
    {"OSA ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 4); }},
    {"OCR ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 4); }},
    {"RECORD ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 7); }},
    {"WINCTRL ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 8); }},
    {"PICKCOLOR ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 10); }},
    {"SPOTLIGHT ", test::prefix, guard::none, [](string_view l, builder&) { return unsupported_at(l, 10); }},
    {"AI ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 3);
       if (!p) return std::nullopt;
       return cmd::reply{next_word(p->second, 0), p->first == "available"
                                                       ? s(status_unsupported)
                                                       : s("{\"ok\":false,\"error\":\"not built in\"}")};
     }},
    {"AUDIOTAP STOP", test::prefix, guard::none, [](string_view, builder&) -> result {
       return cmd::audiotap_stop{};
     }},
    {"AUDIOTAP ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto [id, rest] = split_or_whole(l, 9);
       auto f = tab_split(rest);
       return cmd::audiotap_start{s(id), f[0], field(f, 1) == "1",
                                  f.size() > 2 ? text::wire_atoi(f[2]) : 80};
     }},
    {"PRINT", test::exact, guard::none, [](string_view, builder&) -> result {
       return cmd::eval{"main", "window.print()"};
     }},
    {"PRINT@", test::prefix, guard::none, [](string_view l, builder&) -> result {
       return cmd::eval{s(after(l, 6)), "window.print()"};
     }},
    {"RELOAD", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::reload{}; }},
    {"NAVR ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 5);
       if (!p) return std::nullopt;
       return cmd::navr{s(p->first), p->second == "deny" ? 1 : p->second == "external" ? 2 : 0};
     }},
    {"POPUPR ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 7);
       if (!p) return std::nullopt;
       return cmd::popupr{s(p->first), s(p->second)};
     }},
    {"FIND ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       auto p = split_space(l, 5);
       if (!p) return std::nullopt;
       auto f = tab_split(p->second);
       return cmd::find{s(p->first), f[0], f.size() < 2 || f[1] != "0", field(f, 2) == "1"};
     }},
    {"STOPFIND ", test::prefix, guard::none, [](string_view l, builder&) -> result {
       string_view id = after(l, 9);
       std::size_t colon = id.find(':');
       return cmd::stopfind{s(id), colon == string_view::npos ? "main" : s(id.substr(0, colon))};
     }},
    {"QUIT", test::exact, guard::none, [](string_view, builder&) -> result { return cmd::quit{}; }},
});

bool passes(const row& r, string_view line, const builder& b) {
  if (r.when == guard::menu_block && !b.menu_open()) return false;
  if (r.when == guard::any_block && !b.any_open()) return false;
  switch (r.kind) {
    case test::exact:
      return line == r.token;
    case test::prefix:
      return line.starts_with(r.token);
    case test::prefix_sep:
      return line.size() > r.token.size() && line.starts_with(r.token) &&
             (line[r.token.size()] == ' ' || line[r.token.size()] == '@');
  }
  return false;
}

}  // namespace

std::optional<command> recognise(std::string_view line, builder& blocks) {
  for (const row& r : rows) {
    if (passes(r, line, blocks)) return r.parse(line, blocks);
  }
  return std::nullopt;
}

}  // namespace vorlix::wire
