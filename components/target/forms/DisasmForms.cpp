#include "components/target/forms/TargetForms.h"

namespace {

} // namespace

std::span<const KWTargetCommand> DisasmCommands() { return {}; }
