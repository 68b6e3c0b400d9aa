/*
 * Offers no expression commands; the span is empty.
 */
#include "TargetForms.h"

std::span<const KWTargetCommand> ExpressionCommands() { return {}; }
