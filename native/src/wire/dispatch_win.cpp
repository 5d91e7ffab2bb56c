#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "wire/context_flag.h"
#include "wire/handlers.h"
#include "wire/link.h"
#include "wire/reader_actions.h"
#include "wire/ui_post.h"

namespace vorlix::wire {

namespace {

// The one allocation of a UI command: the closure owns its record.
template <class T>
struct command_closure final : ui_closure {
  explicit command_closure(T&& r) : record(std::move(r)) {}
  void run(engine_base* engine) override { handle(record, engine); }
  T record;
};

template <class T>
void post_record(T&& record) {
  post_ui(std::make_unique<command_closure<std::decay_t<T>>>(std::forward<T>(record)));
}

struct dispatcher {
  void operator()(cmd::reply& r) const { send_got(r.id, r.payload); }
  void operator()(cmd::pipelock& r) const { pipe_lock(r.name); }
  void operator()(cmd::audiotap_start& r) const { audiotap_start(r); }
  void operator()(cmd::audiotap_stop&) const { audiotap_stop(); }
  void operator()(cmd::ctxsuppress& r) const {
    context_menus_suppressed.store(r.on);
    post_record(std::move(r));
  }
  template <class T>
  void operator()(T& r) const {
    post_record(std::move(r));
  }
};

}  // namespace

void dispatch(command&& c) { std::visit(dispatcher{}, c); }

}  // namespace vorlix::wire
