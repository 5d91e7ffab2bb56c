#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::bridge::policy {

wire::command parse_policy(std::string_view line, wire::builder& blocks);  // POLICY, POLICY@

}  // namespace vorlix::bridge::policy
