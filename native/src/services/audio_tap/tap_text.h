// The audio tap's wire texts and its pacing arithmetic.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::services::audio_tap {

inline constexpr std::string_view unknown_scope_answer =
    "{\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}";

// "app" captures the whole machine too; any other scope is refused.
bool scope_known(std::string_view scope);

std::string started_answer(std::uint32_t rate, int channels);
std::string failed_answer(std::string_view message);

// The request's interval, clamped to 20..500 ms.
int chunk_interval(int requested_ms);

// Samples of one interval of silence: channels × whole frames in interval_ms.
std::size_t silence_samples(int interval_ms, std::uint32_t rate, int channels);

// "AUDIOTAP <base64 of the little-endian samples>\t<rate>\t<channels>\t<frames>\t<tick>".
std::string chunk_line(const std::vector<std::int16_t>& samples, std::uint32_t rate, int channels,
                       std::uint64_t tick);

}  // namespace vorlix::services::audio_tap
