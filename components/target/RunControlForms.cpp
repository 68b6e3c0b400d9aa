/*
 * Offers no run-control commands; the span is empty.
 */
#include "TargetForms.h"

std::span<const KWTargetCommand> RunControlCommands() { return {}; }
