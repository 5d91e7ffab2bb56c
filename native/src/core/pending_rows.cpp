#include "core/pending_rows.h"

#include <array>

namespace vorlix::core {

namespace {

using namespace std::string_view_literals;

constexpr auto pending = std::to_array<std::string_view>({
    // services
    "SOUND"sv, "SOUND "sv,
    "ATTENTION"sv, "BADGE"sv, "BADGE "sv, "PROGRESS"sv, "APPICON"sv,
    "APPICON "sv, "VOICES "sv, "SAYSTOP"sv, "SAY "sv, "PDF "sv, "PDF@"sv, "CAPTURE "sv,
    "THUMB "sv, "AUTH "sv, "FIND "sv, "STOPFIND "sv,
});

}  // namespace

std::span<const std::string_view> pending_rows() { return pending; }

}  // namespace vorlix::core
