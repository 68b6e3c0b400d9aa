// The sample files: the installation's "Doc/Sample/" with its source and configuration sets, the
// per-user copy below "MyAppDataDir" that every listing and copy works on, the matching of a sample's
// name ("<type>_<series>_<subtype>_<language>_<body>.<ext>") and its numbered copies into a folder.
// Paths use "/"; every folder answered ends with one.
#pragma once

#include "core/KWStr.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kwsample {

// "<install>/Doc/Sample/" and "<MyAppDataDir>/Doc/Sample/" (empty when there is no MyAppDataDir).
CKWStr InstalledFolder();
CKWStr UserFolder();

// Brings the per-user copy of the installed folder below relative ("" or "<folder>/" or
// "<folder>/<sub-folder>/") up to date: made when missing; each installed file copied when the
// per-user one is missing or older. Only the files that wanted takes. The per-user files of that
// folder which wanted takes, in directory order.
std::vector<CKWStr> Refresh(std::u16string_view relative, const std::function<bool(std::u16string_view name)>& wanted);
// The top folder's copy, brought up to date once per run (the first call).
void RefreshOnce();
// Forgets that the top folder was brought up to date (a new run, for tests).
void ForgetRefresh();

// What a sample name must hold: each given field equal to its own ignoring case (an empty one fits
// all), at least five fields, a body, and a language field that is empty or the current language.
struct KWSampleFilter {
    std::u16string_view type, series, subtype, body, language;
};
bool Matches(std::u16string_view fileName, const KWSampleFilter& filter);

// The per-user sample files that match, in directory order.
std::vector<CKWStr> List(const KWSampleFilter& filter);

// A copy of each matching sample into folder as "<body><n><ext>" with the smallest free n from 1 to
// 999; a sample whose 999 names are all taken is not copied (nothing is replaced). A copy's lines
// '#include "<body><ext>"' that name another sample copied with it name that one's copy, so the copies
// build together as the samples do. The copies made; failed tells whether any copy could not be made.
std::vector<CKWStr> CopyInto(const KWSampleFilter& filter, const CKWStr& folder, bool& failed);

// A folder or sub-folder argument stays inside the sample folder: no "/", "\" or "..".
bool IsPlainFolderName(std::u16string_view name);

// Copies from to a temporary file beside to and renames it into place; with replace false an existing
// to is left alone (false). Nothing is left under to's name when a step fails.
bool CopyFileAtomically(const CKWStr& from, const CKWStr& to, bool replace);

// Names sorted ignoring case by their upper-case form, as folder listings are ordered here.
bool InDirectoryOrder(std::u16string_view a, std::u16string_view b);
void SortInDirectoryOrder(std::vector<CKWStr>& names);

// A sample's or template's name split at "_" into at most most fields, the last holding the rest.
std::vector<std::u16string_view> NameFields(std::u16string_view name, std::size_t most);

} // namespace kwsample
