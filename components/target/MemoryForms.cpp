/*
 * Offers no memory commands; the span is empty.
 */
#include "TargetForms.h"

std::span<const KWTargetCommand> MemoryCommands() { return {}; }
