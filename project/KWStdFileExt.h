// The standard file extensions of the types C, CPP, Include and Library: \DB_Customize\FileExt\<Type>,
// value "ext", the extensions joined by ",". The user's customisation keeps them; the start-up file
// gives the defaults of the types the customisation lacks. The Library list tells library files apart.
#pragma once

#include "core/KWStr.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kwfileext {

// The stored name of a type ("C", "CPP", "Include", "Library") given in any case; nothing for others.
std::optional<const char16_t*> TypeName(std::u16string_view type);

// The stored list of a type named by TypeName; empty when none.
CKWStr Get(const char16_t* type);
void Set(const char16_t* type, const CKWStr& extensions);
// "<type>:<list>" for every stored type in database order, joined by line feeds.
CKWStr Listing();
// Whether the file name's extension is in the type's list, case ignored.
bool HasExtension(const char16_t* type, std::u16string_view fileName);

// The start-up file's "<Type>=<ext>,<ext>" values: each sets its type when the customisation does not
// hold that type yet. Unknown types are passed over.
void AddDefaults(const std::vector<CKWStr>& values);

} // namespace kwfileext
