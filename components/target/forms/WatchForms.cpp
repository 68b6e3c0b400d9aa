// The watch list's forms: the items, their check boxes and comments, moves and deletes, sets and files.
#include "components/target/forms/TargetForms.h"

#include <array>

namespace {

constexpr std::array<KWTargetCommand, 0> kCommands{};

} // namespace

std::span<const KWTargetCommand> WatchListCommands() { return kCommands; }
