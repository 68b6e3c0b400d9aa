/*
 * Reads window definitions from the tree database's manifest key and loads more into it. Windows
 * lists every named WINDOW key under the manifest's GUI keys, and FindWindow, FindTable, Value and
 * Rows narrow from a window to its tables, rows and values, each answering 0 or empty when handed
 * key 0 or when nothing matches. LoadFile and LoadStartupDefinitions add definition files under
 * the manifest, and RegisterFonts sends a window's font table to the host as one message.
 */
#include "KWGuiDefinitions.h"

#include "core/KWFile.h"
#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

namespace kwguidef {

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

} // namespace

bool SameName(std::u16string_view a, std::u16string_view b) { return NoCaseEqual{}(a, b); }

std::vector<KWWindowDefinition> Windows() {
    std::vector<KWWindowDefinition> windows;
    for (const int32_t gui : Db().GetKeyIdList(ManifestKey())) {
        // Keys of the manifest not named GUI are skipped, so other keys may sit beside them.
        if (!SameName(Db().GetKeyName(gui).View(), u"GUI"))
            continue;
        // A WINDOW key without a NAME value is left out, so FindWindow can never find it.
        for (const int32_t window : Db().GetKeyIdList(gui))
            if (SameName(Db().GetKeyName(window).View(), u"WINDOW"))
                if (CKWStr name = Value(window, u"NAME"); !name.IsEmpty())
                    windows.push_back({std::move(name), window});
    }
    return windows;
}

int32_t ManifestKey() { return Db().GetKeyIdByName(Db().Root(KWRoot::GuiDef), u"KWV5Manifest", true); }

bool LoadFile(const CKWStr& path, CKWStr& why) {
    const std::string file = path.ToUtf8();
    // An unreadable file fails before the database is touched, with the reason described from the
    // read failure.
    if (const KWReadFailure failure = WholeFileFailure(file); failure != KWReadFailure::None) {
        why = CKWStr::FromUtf8(DescribeReadFailure(failure));
        return false;
    }
    // Loaded aside first: a file that does not load leaves the manifest as it was.
    const int32_t scratch = Db().AddKey(Db().Root(KWRoot::CurWS), u"GuiDefLoad");
    if (scratch == 0 || !Db().LoadXMLFile(scratch, path.c_str())) {
        Db().DeleteKey(scratch);
        why = CKWStr(u"it is not a definition file in the tree database's XML format");
        return false;
    }
    const int32_t manifest = ManifestKey();
    // Each top-level key of the loaded file moves under the manifest, and the scratch key is then
    // deleted once empty.
    for (const int32_t key : Db().GetKeyIdList(scratch))
        Db().MoveKey(key, manifest);
    Db().DeleteKey(scratch);
    return true;
}

void LoadStartupDefinitions() {
    // Each entry's Name value is taken as a file path; a failing file is logged and the loop goes
    // on with the next entry.
    for (const int32_t entry : Db().GetKeyIdList(Db().GetKeyId(u"\\DB_Startup\\GuiList"))) {
        const CKWStr file = Db().GetStr(entry, u"Name");
        if (CKWStr why; !LoadFile(file, why)) {
            CKWStr line(u"The window definition file ");
            line += file.View();
            line += u" was not loaded: ";
            line += why.View();
            line += u".";
            SendAsHost(u"KWAddCmdLog", line.c_str());
        }
    }
}

int32_t FindWindow(std::u16string_view name) {
    // Builds the full window list on each call and answers the first match in manifest order, so
    // of two windows with one name the earlier wins.
    for (const KWWindowDefinition& window : Windows())
        if (SameName(window.name.View(), name))
            return window.key;
    return 0;
}

int32_t FindTable(int32_t window, std::u16string_view table) {
    if (window == 0)
        return 0;
    // A table is the first child key whose NAME value matches; key 0 answers 0 before the database
    // is asked.
    for (const int32_t child : Db().GetKeyIdList(window))
        if (SameName(Value(child, u"NAME").View(), table))
            return child;
    return 0;
}

CKWStr Value(int32_t key, std::u16string_view name) {
    if (key == 0)
        return {};
    // When a key holds several values of the same name, the first one in value order wins.
    for (int32_t i = 0, count = Db().GetValueCount(key); i < count; ++i)
        if (SameName(Db().GetValueNameByIndex(key, i).View(), name))
            return Db().GetStrByIndex(key, i);
    return {};
}

bool IsOn(const CKWStr& value) { return IsSwitchOn(value.View()); }

std::vector<int32_t> Rows(int32_t table) { return table != 0 ? Db().GetKeyIdList(table) : std::vector<int32_t>{}; }

} // namespace kwguidef

void kwguidef::RegisterFonts(const CKWStr& window, const CKWStr& caption, int32_t fontColorTable) {
    const std::vector<int32_t> targets = Rows(fontColorTable);
    // A window without a FontColorTable, or with an empty one, sends nothing to the host.
    if (targets.empty())
        return;
    CKWStrDic& dictionary = CKWStrDic::Instance();
    CKWStr lines;
    // Each target becomes one line of eleven comma-joined fields, and the lines are joined by
    // newlines: two targets give "w,c,t1,…\nw,c,t2,…" after "/AddList,", sent to the host in a
    // single message.
    for (const int32_t target : targets) {
        const CKWStr name = Value(target, u"SetTargetID");
        const CKWStr fields[] = {window,
                                 caption,
                                 name,
                                 dictionary.Translate(name.View()),
                                 Value(target, u"fontname"),
                                 Value(target, u"fontsize"),
                                 Value(target, u"style"),
                                 Value(target, u"color"),
                                 Value(target, u"background"),
                                 Value(target, u"fixedPitch"),
                                 Value(target, u"styleOption")};
        if (!lines.IsEmpty())
            lines += u"\n";
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0)
                lines += u",";
            lines += fields[i].View();
        }
    }
    SendAsHost(u"KWFont", (CKWStr(u"/AddList,") += lines.View()).c_str());
}
