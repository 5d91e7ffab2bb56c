// Which code runs for which record. Every feature registers its handlers here once, at
// start-up, before the reader thread exists; afterwards the table is only read. The
// dispatcher looks records up by type and knows no feature.
#pragma once
#include <utility>
#include <vector>

#include "wire/record.h"

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

using webview::detail::engine_base;

struct handler_entry {
  record_key key = nullptr;
  const char* name = "";
  // Runs on the wire reader thread; returns true when the record goes on to `ui` too.
  bool (*reader)(record&) = nullptr;
  // Runs on the UI thread; `engine` is the main window's engine, null in headless mode.
  void (*ui)(record&, engine_base*) = nullptr;
};

class handler_table {
 public:
  template <class T, void (*Fn)(T&, engine_base*)>
  void on_ui(const char* name) {
    entry_for<T>(name).ui = [](record& r, engine_base* e) { Fn(static_cast<boxed<T>&>(r).value, e); };
  }

  template <class T, bool (*Fn)(T&)>
  void on_reader(const char* name) {
    entry_for<T>(name).reader = [](record& r) { return Fn(static_cast<boxed<T>&>(r).value); };
  }

  const handler_entry* find(record_key key) const {
    for (const auto& e : entries_)
      if (e.key == key) return &e;
    return nullptr;
  }

  const std::vector<handler_entry>& entries() const { return entries_; }

 private:
  template <class T>
  handler_entry& entry_for(const char* name) {
    for (auto& e : entries_)
      if (e.key == key_of<T>()) return e;
    entries_.push_back(handler_entry{key_of<T>(), name, nullptr, nullptr});
    return entries_.back();
  }

  std::vector<handler_entry> entries_;
};

}  // namespace vorlix::wire
