#pragma once
// A server that answers 429 or 503 may say in its Retry-After header how
// long to wait: a number of seconds, or the HTTP date when to come back.
#include <chrono>
#include <optional>
#include <string_view>

namespace quillmere {

// The wait the header's value asks for, in whole seconds (a date's rounded
// up); a date already past asks for none. nullopt for a value that is neither form (or empty).
std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value, std::chrono::system_clock::time_point now);

}  // namespace quillmere
