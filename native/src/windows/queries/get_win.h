// GET: every query is answered exactly once, with null when the query or its subject is
// unknown.
#pragma once
#include <string>

namespace vorlix::windows {

std::string answer_query(const std::string& query_text);
// Answers with "GOT " + request id + " " + the answer.
void run_get(const std::string& request_id, const std::string& query_text);

}  // namespace vorlix::windows
