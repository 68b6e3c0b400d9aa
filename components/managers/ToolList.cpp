/*
 * Each operation sends a KWExtTool command through m_command and turns a failure into a translated
 * reason in why. Reload replaces the cached entries with the parsed /getlist answer. Add and Set
 * check the fields first and pass on/off, title, option and file in that order. Set and Run map
 * the shown number through Current before they send.
 */
#include "ToolList.h"

#include "core/KWReturnCodes.h"

namespace {

// The switch state is the first argument of both /add and /set.
std::u16string_view SwitchWord(const KWEntryFields& fields) { return fields.on ? u"on" : u"off"; }

} // namespace

bool CToolList::Reload(CKWStr& why) {
    // Cleared first, so a failed read leaves an empty list, not the old one, and Remember records
    // that.
    m_entries.clear();
    CKWStr list;
    const int32_t code = m_command.Send(u"/getlist", {}, &list);
    if (code == kKWDone)
        m_entries = ParseToolList(list.View());
    else
        why = Failure(u"Manager_List_Unread", u"/getlist", {}, code);
    Remember(m_entries);
    return code == kKWDone;
}

bool CToolList::Add(const KWEntryFields& fields, CKWStr& why) {
    const std::optional<KWEntryFields> checked = Checked(fields, why);
    if (!checked)
        return false;
    return Change(u"/add", {SwitchWord(*checked), checked->title.View(), checked->option.View(), checked->file.View()}, u"Tool_File_Refused",
                  checked->file.View(), why);
}

bool CToolList::Set(int32_t number, const KWEntryFields& fields, CKWStr& why) {
    const std::optional<KWEntryFields> checked = Checked(fields, why);
    if (!checked)
        return false;
    // A number that Current cannot map ends the call with false before anything is sent.
    const std::optional<int32_t> current = Current(number, why);
    if (!current)
        return false;
    return Change(NumberedForm(u"/set,", *current).View(), {SwitchWord(*checked), checked->title.View(), checked->option.View(), checked->file.View()},
                  u"Tool_File_Refused", checked->file.View(), why);
}

bool CToolList::Run(int32_t number, CKWStr& why) {
    const std::optional<int32_t> current = Current(number, why);
    if (!current)
        return false;
    const CKWStr form = NumberedForm(u"/run,", *current);
    CKWStr answer;
    // The command's answer goes into the reason, so the user sees what the command said.
    if (const int32_t code = m_command.Send(form.View(), {}, &answer); code != kKWDone) {
        why = Failure(u"Manager_Command_Failed", form.View(), {}, code, answer);
        return false;
    }
    return true;
}
