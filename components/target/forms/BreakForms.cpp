#include "components/target/forms/TargetForms.h"

namespace {

} // namespace

std::span<const KWTargetCommand> BreakCommands() { return {}; }
