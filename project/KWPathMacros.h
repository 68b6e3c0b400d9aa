// CKWPathMacros: the rules of one project's path macros ($(ProjectDir) and the like) on its record:
// changing the list, expanding names, making them absolute or relative, and putting a macro into a
// name. Names given without a base folder are taken from the project's "ProjDir". Changes hold the
// project manager's lock.
#pragma once

#include "KWProjectManager.h"

#include "core/KWStr.h"

#include <optional>
#include <string_view>

class CKWPathMacros {
public:
    explicit CKWPathMacros(CKWProjectRecord& record) : m_record(record) {}

    const KWPathMacroEntry* Find(std::u16string_view name) const;
    // Adds a macro; with store it is also written to the project (refused when the name exists),
    // without it an existing macro's path is replaced in memory only.
    bool Add(const CKWStr& name, const CKWStr& path, bool store);
    bool Change(std::u16string_view name, const CKWStr& path);
    bool Delete(std::u16string_view name);

    // The first macro (in list order) whose name occurs in text has its first occurrence replaced.
    CKWStr ExpandOnce(std::u16string_view text) const;
    // The macro whose path is the name (ignoring ASCII case), or the name taken from base.
    const KWPathMacroEntry* MacroOfPath(std::u16string_view name, std::u16string_view base) const;
    // The expanded name, absolute; nothing when it cannot be combined with the base.
    std::optional<CKWStr> Absolute(std::u16string_view name, std::u16string_view base) const;
    // The expanded name relative to base, as project files hold it: "./sub/file" below the base,
    // "../file" elsewhere; a name that is not absolute stays as expanded.
    CKWStr Relative(std::u16string_view name, std::u16string_view base) const;
    // name with the first occurrence of the macro's path replaced by its name.
    CKWStr WithMacro(const KWPathMacroEntry& macro, std::u16string_view name, std::u16string_view base) const;

    // base, or the project folder when base is empty.
    CKWStr BaseOr(std::u16string_view base) const;

private:
    KWPathMacroEntry* Entry(std::u16string_view name);

    CKWProjectRecord& m_record;
};
