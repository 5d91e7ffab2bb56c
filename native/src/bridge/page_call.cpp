#include "bridge/page_call.h"

#include "bridge/origin.h"
#include "text/text.h"

namespace vorlix::bridge {

bool valid_page_call_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::string with_origin(std::string_view args, std::string_view origin) {
  if (args.size() < 2 || args.back() != ']') return std::string(args);
  std::string out(args.substr(0, args.size() - 1));
  bool only_space = true;
  for (char c : out.substr(1))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') only_space = false;
  if (!only_space) out.push_back(',');
  out += text::json_quote(origin);
  out.push_back(']');
  return out;
}

std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log) {
  std::optional<std::string> source = log.take_source_of(id);
  if (!valid_page_call_id(id)) return std::nullopt;
  std::string origin = source && !source->empty() ? origin_of(*source) : "null";
  std::string args = request ? *request : "[]";
  return "CALL " + std::string(id) + " " + with_origin(args, origin);
}

}  // namespace vorlix::bridge
