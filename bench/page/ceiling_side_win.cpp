// The ceiling: the page's calls go straight to this program through a Runtime.addBinding
// binding and are settled with Runtime.evaluate, with nothing in between.
#include "ceiling_side.h"

#include "peer/peer.h"

namespace vorlix::bench {

namespace {
json object(std::initializer_list<std::pair<const char*, json>> members) {
  json o = json::make_object();
  for (const auto& [k, v] : members) o.set(k, v);
  return o;
}
json text(std::string s) { return json::from_string(std::move(s)); }
}  // namespace

ceiling_side::ceiling_side(std::string endpoint, std::wstring page, bool in_launcher_page)
    : endpoint_(std::move(endpoint)), page_(std::move(page)), in_launcher_page_(in_launcher_page) {}

ceiling_side::~ceiling_side() { stop(); }

bool ceiling_side::start(std::string* error) {
  browser_ = cdp::connection::open(endpoint_, error);
  if (!browser_) return false;
  json r;
  auto fail = [&](const char* what) {
    *error = std::string(what) + ": " + r.dump();
    return false;
  };
  std::string url = linux_file_url(page_);
  if (in_launcher_page_) {
    // The launcher's page: the one page target showing the benchmark page that is not ours.
    if (!browser_->call("Target.getTargets", json::make_object(), "", &r)) return fail("getTargets");
    std::string found;
    for (const auto& t : r["targetInfos"].items())
      if (t["type"].str() == "page" && t["url"].str() == url) found = t["targetId"].str();
    if (found.empty()) return fail("no launcher page among the targets");
    if (!browser_->call("Target.attachToTarget", object({{"targetId", text(found)}, {"flatten", json::from_bool(true)}}),
                        "", &r))
      return fail("attachToTarget");
  } else {
    // A browser context of its own, as each launcher environment gets.
    if (!browser_->call("Target.createBrowserContext", json::make_object(), "", &r)) return fail("createBrowserContext");
    context_ = r["browserContextId"].str();
    if (!browser_->call("Target.createTarget",
                        object({{"url", text("about:blank")}, {"browserContextId", text(context_)}}), "", &r))
      return fail("createTarget");
    target_ = r["targetId"].str();
    if (!browser_->call("Target.attachToTarget", object({{"targetId", text(target_)}, {"flatten", json::from_bool(true)}}),
                        "", &r))
      return fail("attachToTarget");
  }
  session_ = r["sessionId"].str();
  browser_->listen(session_, [this](const std::string& method, const json& params) { on_event(method, params); });
  // Bindings report their calls only to a session whose Runtime domain is enabled.
  if (!browser_->call("Runtime.enable", json::make_object(), session_, &r)) return fail("Runtime.enable");
  if (!browser_->call("Runtime.addBinding", object({{"name", text("__benchCall")}}), session_, &r)) return fail("addBinding");
  if (in_launcher_page_) return true;  // loaded and announced already
  if (!browser_->call("Page.navigate", object({{"url", text(url)}}), session_, &r) || r.has("errorText"))
    return fail("navigate");
  page_report ready;
  bool got_ready = reports_.take("ready", 30000, &ready);
  if (!got_ready) {
    *error = "the page did not announce itself";
    return false;
  }
  return true;
}

// On the connection's reader thread: settle at once, as a backend that answers at once would.
void ceiling_side::on_event(const std::string& method, const json& params) {
  if (method != "Runtime.bindingCalled" || params["name"].str() != "__benchCall") return;
  double in = wall_ms();
  const std::string& payload = params["payload"].str();  // [id, call payload]
  std::size_t comma = payload.find(',');
  if (payload.empty() || payload[0] != '[' || comma == std::string::npos) return;
  std::string id = payload.substr(1, comma - 1);
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return;
  browser_->send("Runtime.evaluate", object({{"expression", text("window.__benchSettle(" + id + ",1)")}}), session_);
  stamp(payload, in, wall_ms());
  if (payload.find("bench.report") != std::string::npos) {
    bool ok = false;
    json call = vorlix::standin::json::parse(payload, &ok);
    if (ok) reports_.put_payload(call[1].str());
  }
}

bool ceiling_side::evaluate(const std::string& script) {
  return browser_ && browser_->send("Runtime.evaluate", object({{"expression", text(script)}}), session_) != 0;
}

void ceiling_side::stop() {
  if (!browser_) return;
  browser_->unlisten(session_);
  json r;
  if (!target_.empty()) {
    browser_->call("Target.closeTarget", object({{"targetId", text(target_)}}), "", &r);
  } else if (!session_.empty()) {
    browser_->call("Target.detachFromTarget", object({{"sessionId", text(session_)}}), "", &r);
  }
  if (!context_.empty()) browser_->call("Target.disposeBrowserContext", object({{"browserContextId", text(context_)}}), "", &r);
  browser_.reset();
}

}  // namespace vorlix::bench
