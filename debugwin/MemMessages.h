// The boxes the memory window shows: a text under a dictionary caption, through the prompt service.
#pragma once

#include "core/KWStr.h"

namespace kwmemmsg {

enum class Kind { Error, Warning, Information };

// message as it is, captioned with the dictionary's text for captionName (none: the product's name), with
// an OK button.
void Show(const char16_t* captionName, const CKWStr& message, Kind kind);
// The same with the message a dictionary name.
void ShowNamed(const char16_t* captionName, const char16_t* messageName, Kind kind);

} // namespace kwmemmsg
