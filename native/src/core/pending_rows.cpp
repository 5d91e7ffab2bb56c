#include "core/pending_rows.h"

#include <array>

namespace vorlix::core {

namespace {

using namespace std::string_view_literals;

constexpr auto pending = std::to_array<std::string_view>({
    // secondary windows, navigation, popups
    "POPUPR "sv,
    // services
    "SHELL "sv, "POWER "sv, "SECRET "sv, "COOKIES "sv, "LOGIN "sv,
});

}  // namespace

std::span<const std::string_view> pending_rows() { return pending; }

}  // namespace vorlix::core
