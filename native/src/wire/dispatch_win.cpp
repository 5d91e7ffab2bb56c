#include <memory>
#include <utility>

#include "platform/debug_log.h"
#include "wire/reader.h"
#include "wire/ui_post.h"

namespace vorlix::wire {

namespace {

// The one allocation of a UI command: the closure owns its record.
struct record_closure final : ui_closure {
  record_closure(std::unique_ptr<record> r, void (*fn)(record&, engine_base*)) : rec(std::move(r)), handler(fn) {}
  void run(engine_base* engine) override { handler(*rec, engine); }
  const void* kind() const override { return rec->key(); }
  std::unique_ptr<record> rec;
  void (*handler)(record&, engine_base*);
};

}  // namespace

void dispatch(command&& c, const handler_table& handlers) {
  if (!c) return;
  const handler_entry* entry = handlers.find(c.key());
  if (!entry) {
    platform::debug_line("launcher: a recognised command has no handler yet; dropped\n");
    return;
  }
  // Without a reader handler the record goes straight on to the UI; a false return stops it here.
  if (entry->reader && !entry->reader(*c.box())) return;
  if (entry->ui) post_ui(std::make_unique<record_closure>(c.release(), entry->ui));
}

}  // namespace vorlix::wire
