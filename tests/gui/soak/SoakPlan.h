#pragma once
// How long the soak runs and which random commands it takes: a fixed seed by
// default, so that every run issues the same commands and a failing run can
// be replayed by naming its seed.
#include <cstdint>

namespace quillmere::testing {

inline constexpr std::uint32_t DefaultSoakSeed = 20261214;
inline constexpr int DefaultSoakCommands = 300;

struct SoakPlan {
  std::uint32_t seed = DefaultSoakSeed;
  int commands = DefaultSoakCommands;
};

// QUILLMERE_SOAK_SEED and QUILLMERE_SOAK_COMMANDS, each when set and not
// empty: decimal digits only, the seed below 2^32, the count above zero.
// Anything else throws std::invalid_argument naming the variable, so that a
// mistyped replay never quietly runs the default.
SoakPlan SoakPlanFromEnvironment();

}  // namespace quillmere::testing
