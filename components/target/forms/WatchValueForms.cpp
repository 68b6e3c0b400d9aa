// The watch and local windows' values: fetches, view modes and KWINSPECT.
#include "components/target/forms/TargetForms.h"

#include <array>

namespace {

constexpr std::array<KWTargetCommand, 0> kCommands{};

} // namespace

std::span<const KWTargetCommand> WatchValueCommands() { return kCommands; }
