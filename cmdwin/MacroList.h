// The project's macro files, as the macro window lists them and the Macro menu runs them: the project
// folder's "Init.mcr" first (number 0, when it exists), then the entries of the key "Macro" in the
// project's branch of \DB_Dft (numbers 1, 2, ... in key order). An entry is a sub-key with the values
// "Link" (the file's absolute path) and "file" (its name); the branch is written with the project's
// per-user file, so the list stays with the project. A file is "Editable" when this user may write it
// and it is not marked read-only (no write permission for anyone), else "Disable_writing".
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <vector>

struct KWMacroFile {
    int32_t number = 0; // 0: the project's Init.mcr; 1 and up: the list's entries
    CKWStr path;        // absolute
    CKWStr name;        // the file's name, as the menu shows it
    CKWStr shown;       // as the window lists it: relative to the project folder when inside it
    bool editable = false;
};

class CMacroList {
public:
    static constexpr char16_t kInitFile[] = u"Init.mcr";

    // The list of project projectId; 0 or less: the current project's.
    explicit CMacroList(int32_t projectId = 0);

    bool HasProject() const { return m_settingsKey != 0; }
    const CKWStr& ProjectFolder() const { return m_folder; }

    // Init.mcr first when it exists, then every entry.
    std::vector<KWMacroFile> Files() const;
    // The entries alone, numbered from 1.
    std::vector<KWMacroFile> Entries() const;
    // Number 0 (Init.mcr, when it exists) or an entry's number; nothing otherwise.
    std::optional<KWMacroFile> File(int32_t number) const;

    // Lists an existing regular file given by its absolute path (or one relative to the project
    // folder); a file listed already keeps its place. Answers the entry's number; nothing when there
    // is no project or the file is no readable regular file.
    std::optional<int32_t> Add(const CKWStr& path) const;
    // Removes entry number (Init.mcr is no entry); false when there is none.
    bool Remove(int32_t number) const;

private:
    int32_t ListKey(bool create) const;
    KWMacroFile Described(int32_t number, const CKWStr& path) const;

    int32_t m_settingsKey = 0; // the project's key in \DB_Dft
    CKWStr m_folder;
};

// Whether this user may write the file and it is not marked read-only.
bool IsEditableMacroFile(const CKWStr& path);
