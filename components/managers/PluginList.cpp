/*
 * Models the plug-in list over the KWPlugin command. Reload reads /getlist and then asks
 * /IsSystemPlugin about each entry. Add vets the fields and sends /add. Refusal blocks removing a
 * system plug-in, and removing or switching off the library this code runs from.
 */
#include "PluginList.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <filesystem>

namespace {

bool SameFile(const CKWStr& a, const CKWStr& b) {
    std::error_code error;
    // equivalent compares the files on disk, so two spellings of one path match. An error such as
    // a missing file gives false, and an empty path never matches.
    return !a.IsEmpty() && !b.IsEmpty() && std::filesystem::equivalent(a.ToUtf8(), b.ToUtf8(), error);
}

} // namespace

CPluginList::CPluginList(CKWSock* sender, CKWStr ownLibrary) : CManagerList(sender, u"KWPlugin"), m_ownLibrary(std::move(ownLibrary)) {}

bool CPluginList::Reload(CKWStr& why) {
    // Cleared first, so a failed read leaves no old rows, and Remember then forgets every number.
    m_entries.clear();
    CKWStr list;
    const int32_t code = m_command.Send(u"/getlist", {}, &list);
    if (code == kKWDone)
        m_entries = ParsePluginList(list.View());
    else
        why = Failure(u"Manager_List_Unread", u"/getlist", {}, code);
    for (KWPluginEntry& entry : m_entries) {
        CKWStr answer;
        // Sends one extra command per entry. Any code but done, or any answer but "true", counts
        // as not a system plug-in.
        entry.system = m_command.Send(NumberedForm(u"/IsSystemPlugin,", entry.number).View(), {}, &answer) == kKWDone &&
                       SameTextNoCase(TrimBlanks(answer.View()), u"true");
    }
    Remember(m_entries);
    return code == kKWDone;
}

bool CPluginList::Add(const KWEntryFields& fields, CKWStr& why) {
    const std::optional<KWEntryFields> checked = Checked(fields, why);
    if (!checked)
        return false;
    // When the command does not take the request, the refusal names the file as its detail.
    return Change(u"/add", {checked->on ? u"on" : u"off", checked->title.View(), checked->file.View()}, u"Plugin_File_Refused",
                  checked->file.View(), why);
}

CKWStr CPluginList::Refusal(int32_t number, bool removing) const {
    for (const KWPluginEntry& entry : m_entries) {
        if (entry.number != number)
            continue;
        if (removing && entry.system)
            return ManagerMessage(u"Manager_System_Plugin");
        if (SameFile(entry.file, m_ownLibrary))
            return ManagerMessage(u"Manager_Own_Library");
    }
    return {};
}
