/*
 * Keeps a project record's path macros as name and path pairs in m_record.pathMacros, and turns
 * file names between macro, relative and absolute forms. Add, Change and Delete hold the project
 * manager's lock and keep the keys under m_record.pathMacroKey in step with the list; the
 * read-side methods take no lock themselves. ExpandOnce puts one macro's path in place of its
 * name. Absolute and Relative work on that result against a base folder that falls back to the
 * project's "ProjDir", while MacroOfPath and WithMacro go the other way.
 */
#include "KWPathMacros.h"

#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"

#include <mutex>
#include <string>
#include <utility>

namespace {

// Where the macro's path stands in name, ignoring ASCII case; an occurrence whose nearest preceding
// character that differs from the path's first one is a backslash does not count.
std::size_t FindPath(std::u16string_view name, std::u16string_view path) {
    // Compared ignoring ASCII case. For path "/d" in "\/d", the run of "/" before the match
    // follows a "\", so that place is skipped and the search goes on.
    for (std::size_t at = 0; at + path.size() <= name.size(); ++at) {
        if (!NoCaseEqual()(name.substr(at, path.size()), path))
            continue;
        std::size_t before = at;
        while (before > 0 && name[before - 1] == path.front())
            --before;
        if (before == 0 || name[before - 1] != u'\\')
            return at;
    }
    return std::u16string_view::npos;
}

} // namespace

// Returns the first entry whose name equals name exactly, case included.
const KWPathMacroEntry* CKWPathMacros::Find(std::u16string_view name) const {
    for (const KWPathMacroEntry& macro : m_record.pathMacros)
        if (macro.name.View() == name)
            return &macro;
    return nullptr;
}

KWPathMacroEntry* CKWPathMacros::Entry(std::u16string_view name) {
    return const_cast<KWPathMacroEntry*>(std::as_const(*this).Find(name));
}

bool CKWPathMacros::Add(const CKWStr& name, const CKWStr& path, bool store) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    // An existing name with store set is refused and nothing changes; without store, only the path
    // in memory is replaced.
    if (KWPathMacroEntry* existing = Entry(name.View())) {
        if (store)
            return false;
        existing->path = path;
        return true;
    }
    m_record.pathMacros.push_back({name, path});
    // A new macro is written as a key of its name under pathMacroKey, with its path in "Path".
    if (store) {
        const CKWDBAccess& db = KWDatabase();
        db.SetValue(db.AddKey(m_record.pathMacroKey, name.c_str()), u"Path", path.c_str());
    }
    return true;
}

bool CKWPathMacros::Change(std::u16string_view name, const CKWStr& path) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    KWPathMacroEntry* macro = Entry(name);
    if (macro == nullptr)
        return false;
    macro->path = path;
    const CKWDBAccess& db = KWDatabase();
    // The database is written only when a key of that name exists; the list entry changes either
    // way.
    if (const int32_t stored = db.GetKeyIdByName(m_record.pathMacroKey, macro->name.c_str()))
        db.SetValue(stored, u"Path", path.c_str());
    return true;
}

bool CKWPathMacros::Delete(std::u16string_view name) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    if (Find(name) == nullptr)
        return false;
    const CKWDBAccess& db = KWDatabase();
    if (const int32_t stored = db.GetKeyIdByName(m_record.pathMacroKey, CKWStr(name).c_str()))
        db.DeleteKey(stored);
    // Every entry of that name is removed, not just the first.
    std::erase_if(m_record.pathMacros, [&](const KWPathMacroEntry& m) { return m.name.View() == name; });
    return true;
}

CKWStr CKWPathMacros::ExpandOnce(std::u16string_view text) const {
    // Nothing is replaced unless "$(" occurs somewhere. Then the first macro in list order whose
    // name occurs is replaced at its first place, once, so a second macro in the text stays as
    // written.
    if (text.find(u"$(") == std::u16string_view::npos)
        return CKWStr(text);
    for (const KWPathMacroEntry& macro : m_record.pathMacros) {
        const std::size_t at = text.find(macro.name.View());
        if (macro.name.IsEmpty() || at == std::u16string_view::npos)
            continue;
        std::u16string expanded(text);
        expanded.replace(at, macro.name.Length(), macro.path.View());
        return CKWStr(std::move(expanded));
    }
    return CKWStr(text);
}

CKWStr CKWPathMacros::BaseOr(std::u16string_view base) const {
    // An empty base means the project's "ProjDir" value.
    return !base.empty() ? CKWStr(base) : KWDatabase().GetStr(m_record.projectKey, u"ProjDir");
}

const KWPathMacroEntry* CKWPathMacros::MacroOfPath(std::u16string_view name, std::u16string_view base) const {
    auto named = [&](std::u16string_view path) -> const KWPathMacroEntry* {
        for (const KWPathMacroEntry& macro : m_record.pathMacros)
            if (NoCaseEqual()(macro.path.View(), path))
                return &macro;
        return nullptr;
    };
    if (const KWPathMacroEntry* macro = named(name))
        return macro;
    // When name is not itself a macro path, it is tried again joined to the base; the result is
    // nothing when Combine fails.
    const auto combined = kwpath::Combine(BaseOr(base).View(), name);
    return combined ? named(combined->View()) : nullptr;
}

std::optional<CKWStr> CKWPathMacros::Absolute(std::u16string_view name, std::u16string_view base) const {
    const CKWStr expanded = ExpandOnce(name);
    // After expansion, an absolute name only has its slashes normalised, while a relative one is
    // joined to the base; the result is nothing when that join fails.
    if (kwpath::IsAbsolute(expanded.View()))
        return kwpath::WithSlashes(expanded.View());
    return kwpath::Combine(BaseOr(base).View(), expanded.View());
}

CKWStr CKWPathMacros::Relative(std::u16string_view name, std::u16string_view base) const {
    const CKWStr expanded = ExpandOnce(name);
    // Only an absolute expanded name is made relative; otherwise, or when Relative fails, the
    // expanded text comes back.
    const auto relative = kwpath::IsAbsolute(expanded.View())
                              ? kwpath::Relative(BaseOr(base).View(), expanded.View())
                              : std::nullopt;
    if (!relative)
        return expanded;
    // A result that does not start with ".." gets "./" in front: "src/a.c" becomes "./src/a.c".
    CKWStr result = StartsWithNoCase(relative->c_str(), u"..") ? CKWStr() : CKWStr(u"./");
    result += relative->View();
    return result;
}

CKWStr CKWPathMacros::WithMacro(const KWPathMacroEntry& macro, std::u16string_view name,
                                std::u16string_view base) const {
    if (macro.path.IsEmpty())
        return CKWStr(name);
    CKWStr file(name);
    std::size_t found = FindPath(file.View(), macro.path.View());
    // A relative name whose text lacks the macro path is joined to the base and searched again;
    // the joined form is kept even when the path is still not found.
    if (found == std::u16string_view::npos && !kwpath::IsAbsolute(file.View())) {
        if (const auto combined = kwpath::Combine(BaseOr(base).View(), file.View()))
            file = *combined;
        found = FindPath(file.View(), macro.path.View());
    }
    if (found == std::u16string_view::npos)
        return file;
    std::u16string text(file.View());
    text.replace(found, macro.path.Length(), macro.name.View());
    return CKWStr(std::move(text));
}
