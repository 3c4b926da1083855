#include "gui/soak/SoakPlan.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmere::testing {
namespace {

// The variable's value when set and not empty: decimal digits, at least
// minimum, at most maximum.
template <typename Number>
std::optional<Number> NumberFromEnvironment(const char* name, Number minimum) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::string_view text(value);
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < minimum)
    throw std::invalid_argument(std::string(name) + " must be a whole number from " + std::to_string(minimum) +
                                " to " + std::to_string(std::numeric_limits<Number>::max()) + ", not '" +
                                std::string(text) + "'");
  return number;
}

}  // namespace

SoakPlan SoakPlanFromEnvironment() {
  SoakPlan plan;
  if (const auto seed = NumberFromEnvironment<std::uint32_t>("QUILLMERE_SOAK_SEED", 0)) plan.seed = *seed;
  if (const auto commands = NumberFromEnvironment<int>("QUILLMERE_SOAK_COMMANDS", 1)) plan.commands = *commands;
  return plan;
}

}  // namespace quillmere::testing
