// The questions and messages of the project operations, asked through KWMsgBox with the caption
// "Kilnworks" and the dictionary's text for the current language.
#pragma once

#include "core/KWStr.h"

#include <string_view>
#include <vector>

enum class KWAnswer { Yes, No, Cancel };

// YES,NO (or YES,NO,CANCEL); a box that cannot be shown answers No (Cancel when offered), so nothing
// is overwritten or lost without the user's word.
KWAnswer AskProjectQuestion(const char16_t* name, bool withCancel = false);
// A file named in the file dialog (caption and filter are dictionary names); empty when cancelled or
// when no dialog can be shown. A name typed without extension gets extension.
CKWStr AskForProjectFile(const char16_t* caption, const char16_t* filter, const char16_t* extension, bool save,
                         const CKWStr& folder, const CKWStr& offered = {});
// The translated message in a box (the /Win form of a failure).
void ShowProjectMessage(const CKWStr& name);
// The translated message followed by lines (file names), each on its own indented line, with OK.
void ShowProjectMessage(const CKWStr& name, const std::vector<CKWStr>& lines);
// A text as it stands (no dictionary name) in a box with OK under caption.
void ShowMessageText(std::u16string_view text, std::u16string_view caption);
// A text as it stands asked with Yes and No and the stop icon; true for Yes. A box that cannot be shown
// answers No.
bool AskYesText(std::u16string_view text, std::u16string_view caption);
// A text as it stands asked with Yes and No and the question icon under the caption "Kilnworks"; true
// for Yes. A box that cannot be shown answers No.
bool AskYesQuestion(std::u16string_view text);
