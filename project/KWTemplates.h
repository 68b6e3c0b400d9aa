// The project templates of the installation's "conf/": the choice of a template file by template name,
// series and language ("template_<name>_<series>_<language>[_...].kwp5"), and the fill of a new project
// and its settings from it (and from its ".kwt5" companion) through scratch keys.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kwtemplate {

// The template name when none is asked for.
inline constexpr char16_t kDefaultTemplate[] = u"new";

// Whether a template file name (with its ".kwp5") fits the series and the language: its fields split at
// "_" without the extension, an empty or missing series or language field fitting every one.
bool Fits(std::u16string_view fileName, std::u16string_view series, std::u16string_view language);

// The full path of the first file of folder, in directory order, named "template_<name>_*_*.kwp5"
// (ignoring case) that fits; empty when none does, or when name or series holds "_".
CKWStr Choose(const CKWStr& folder, std::u16string_view name, std::u16string_view series, std::u16string_view language);

// Fills projectKey from the template file, and settingsKey from its ".kwt5" companion when there is
// one: a value "@<name>" is added as "<name>" beside the values of that name, any other value replaces
// the value of its name, and every sub-key is filled the same way into the sub-key of its name (made
// when missing). A file that cannot be read fills nothing. The scratch keys are gone afterwards.
void Fill(const CKWStr& templateFile, int32_t projectKey, int32_t settingsKey);

} // namespace kwtemplate
