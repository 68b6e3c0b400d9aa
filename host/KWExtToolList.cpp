/*
 * Implements the external-tool commands on the "ExToolList" customize list and keeps the main
 * menu's tool submenu in step with it. Add, Set, Delete and SetEnabled change the entry's values
 * in the database, then call RebuildMenu. RebuildMenu deletes every item under the submenu node
 * and adds one item for each tool that is on. A missing entry or an unacceptable file makes a
 * command answer an empty optional or false, without rebuilding the menu.
 */
#include "KWExtToolList.h"

#include "KWCustomizeList.h"

#include "core/KWTokenList.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"

namespace kwexttools {

namespace {

constexpr const char16_t* kMenuNode = u"ToolExtProgList";

const CKWCustomizeList& List() {
    static const CKWCustomizeList list(u"ExToolList");
    return list;
}

// The tool list's own rule for "On" (the plug-in list reads an integer).
bool IsToolOn(const CKWStr& on) { return !on.IsEmpty() && on.View().front() == u'1'; }

void Store(int32_t entry, const Tool& tool) {
    const CKWDBAccess& db = KWDatabase();
    // On is stored here as the text "1" or "0", which IsToolOn reads by its first character.
    db.SetValue(entry, u"On", tool.on ? u"1" : u"0");
    db.SetValue(entry, u"Title", tool.title.c_str());
    db.SetValue(entry, u"File", tool.file.c_str());
    db.SetValue(entry, u"Option", tool.option.c_str());
}

void SendToMenu(const CKWStr& arguments) { SendAsHost(u"KWMainMenu", arguments.c_str()); }

} // namespace

std::optional<CKWStr> Add(const Tool& tool) {
    if (!IsAcceptableFile(tool.file.View()))
        return std::nullopt;
    CKWStr answer;
    // A file already listed is updated in place, not added twice. The answer is then its position,
    // not its number. With entries 0, 2 and 5, a file in entry 5 answers "2".
    if (const auto position = List().PositionOfFile(tool.file.View())) {
        // The position indexes the same key order as Entries, which reaches that entry's key.
        Store(KWDatabase().GetKeyIdByIndex(List().Key(), *position), tool);
        answer = CKWStr(*position);
    } else {
        const int32_t entry = List().AddEntry();
        // A zero entry means no key was made, so nothing is stored and the menu is left as it was.
        if (entry == 0)
            return std::nullopt;
        Store(entry, tool);
        // The entry's number, which the other forms take (the database's key id would name nothing).
        answer = KWDatabase().GetKeyName(entry);
    }
    RebuildMenu();
    return answer;
}

std::optional<CKWStr> Set(const char16_t* number, const Tool& tool) {
    const int32_t entry = List().Find(number);
    if (entry == 0 || !IsAcceptableFile(tool.file.View()))
        return std::nullopt;
    // This is taken before Store and may find a different entry that already holds this file. The
    // answer is that entry's position, or the set entry's number when the file was not listed.
    const auto listed = List().PositionOfFile(tool.file.View());
    Store(entry, tool);
    RebuildMenu();
    return listed ? CKWStr(*listed) : KWDatabase().GetKeyName(entry);
}

bool Delete(const char16_t* number) {
    const int32_t entry = List().Find(number);
    if (entry == 0)
        return false;
    KWDatabase().DeleteKey(entry);
    RebuildMenu();
    return true;
}

bool SetEnabled(const char16_t* number, bool on) {
    const int32_t entry = List().Find(number);
    if (entry == 0)
        return false;
    KWDatabase().SetInt(entry, u"On", on ? 1 : 0);
    RebuildMenu();
    return true;
}

CKWStr GetList() {
    const CKWDBAccess& db = KWDatabase();
    CKWStr lines;
    for (const int32_t entry : List().Entries()) {
        if (!lines.IsEmpty())
            lines += u"\n";
        lines += db.GetKeyName(entry).View();
        lines += IsToolOn(db.GetStr(entry, u"On")) ? u"\ton\t" : u"\toff\t";
        lines += db.GetStr(entry, u"Title").View();
        lines += u"\t";
        lines += db.GetStr(entry, u"Option").View();
        lines += u"\t";
        lines += db.GetStr(entry, u"File").View();
    }
    return lines;
}

std::optional<CKWStr> RunArguments(const char16_t* number) {
    const int32_t entry = List().Find(number);
    if (entry == 0)
        return std::nullopt;
    // File and Option are each quoted and joined by a comma. An empty option adds nothing, leaving
    // one argument.
    CKWStr arguments = KWQuotedArgument(KWDatabase().GetStr(entry, u"File").View());
    if (const CKWStr option = KWDatabase().GetStr(entry, u"Option"); !option.IsEmpty()) {
        arguments += u",";
        arguments += KWQuotedArgument(option.View()).View();
    }
    return arguments;
}

void RebuildMenu() {
    CKWStr children;
    // The current children come back as a comma list. Empty tokens are skipped, so an empty answer
    // deletes nothing.
    SendAsHost(u"KWMainMenu", (CKWStr(u"/getsubmenulist,") + kMenuNode).c_str(), &children);
    const CKWTokenList names(children.c_str(), 0, u',');
    for (int i = 0; i < names.Count(); ++i)
        if (*names.GetToken(i) != 0)
            SendToMenu(CKWStr(u"/delete,") + names.GetToken(i));

    const CKWDBAccess& db = KWDatabase();
    const std::vector<int32_t> entries = List().Entries();
    // The node is disabled only when the list has no entries. If every tool is off, the node stays
    // enabled but has no items.
    SendToMenu(CKWStr(entries.empty() ? u"/disable," : u"/enable,") + kMenuNode);
    int32_t shown = 0;
    for (const int32_t entry : entries) {
        if (!IsToolOn(db.GetStr(entry, u"On")))
            continue;
        // shown counts only tools that are on, so items are numbered 1, 2, 3 without gaps. If
        // entries 0 and 2 are off, entry 5 becomes ToolExtProgList_1, and that item still runs
        // "KWExtTool /run,5".
        const CKWStr n(++shown);
        CKWStr caption = n;
        caption += u" ";
        caption += KWMenuCaptionOf(db.GetStr(entry, u"Title").View()).View();
        CKWStr line(u"/addsubmenu,");
        line += kMenuNode;
        line += u",";
        line += kMenuNode;
        line += u"_";
        line += n.View();
        line += u",";
        line += KWQuotedArgument(caption.View()).View();
        line += u",";
        line += KWQuotedArgument((CKWStr(u"KWExtTool /run,") + db.GetKeyName(entry).View()).View()).View();
        SendToMenu(line);
    }
}

} // namespace kwexttools
