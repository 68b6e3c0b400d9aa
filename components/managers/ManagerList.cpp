/*
 * Checks and applies changes to a plug-in or tool list. Checked trims and vets the form's fields.
 * Current finds a shown entry again after a fresh Reload. Remove and Switch chain Current, the
 * derived Refusal and Change, which sends the command and then reads the list again whatever the
 * answer. Failure and ManagerMessage build the translated texts handed back in why.
 */
#include "ManagerList.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

bool HoldsControl(const CKWStr& text) {
    // Every character below 0x20 counts, so a tab, line feed or carriage return in any field
    // refuses the fields, and so does 0x7F.
    return std::any_of(text.View().begin(), text.View().end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

} // namespace

CKWStr ManagerMessage(const char16_t* name, std::u16string_view detail) {
    CKWStr message = CKWStrDic::Instance().Translate(name); // a copy: the dictionary's answer is reused
    if (!detail.empty()) {
        message += u" ";
        message += detail;
    }
    return message;
}

CKWStr CManagerList::NumberedForm(const char16_t* form, int32_t number) {
    CKWStr text(form);
    text.AppendInt(number);
    return text;
}

std::optional<KWEntryFields> CManagerList::Checked(const KWEntryFields& fields, CKWStr& why) {
    // Only the texts are trimmed, and they are checked after trimming, so a title of blanks counts
    // as missing. The on flag is copied unchanged.
    KWEntryFields checked{CKWStr(TrimBlanks(fields.title.View())), CKWStr(TrimBlanks(fields.file.View())),
                          CKWStr(TrimBlanks(fields.option.View())), fields.on};
    // The title is tested before the file, so when both are empty only the missing title is
    // reported.
    if (checked.title.IsEmpty())
        why = ManagerMessage(u"Manager_No_Title");
    else if (checked.file.IsEmpty())
        why = ManagerMessage(u"Manager_No_File");
    else if (HoldsControl(checked.title) || HoldsControl(checked.file) || HoldsControl(checked.option))
        why = ManagerMessage(u"Manager_Text_Breaks_List");
    else
        return checked;
    return std::nullopt;
}

std::optional<int32_t> CManagerList::Current(int32_t number, CKWStr& why) {
    const auto shown = std::find_if(m_known.begin(), m_known.end(), [&](const auto& known) { return known.first == number; });
    const bool known = shown != m_known.end();
    const CKWStr file = known ? shown->second : CKWStr(); // a copy: the read below replaces the list
    if (!Reload(why))
        return std::nullopt;
    // A number that was not shown before the read is never matched, even if the fresh list now has
    // it. For example, if 3 showed /a.so and the command renumbered its list so that 2 holds
    // /a.so, the answer is 2.
    if (known) {
        for (const auto& [listed, listedFile] : m_known)
            if (listed == number && listedFile == file)
                return listed;
        // When one file is listed under several numbers, the first in list order is taken.
        for (const auto& [listed, listedFile] : m_known)
            if (listedFile == file)
                return listed;
    }
    why = ManagerMessage(u"Manager_Entry_Gone");
    return std::nullopt;
}

CKWStr CManagerList::Failure(const char16_t* name, std::u16string_view form, std::initializer_list<std::u16string_view> arguments,
                             int32_t code, const CKWStr& answer) const {
    CKWStr line = m_command.Line(form, arguments);
    line += u" (";
    line.AppendInt(code);
    line += u")";
    if (!answer.IsEmpty()) {
        line += u": ";
        line += answer.View();
    }
    return ManagerMessage(name, line.View());
}

bool CManagerList::Change(std::u16string_view form, std::initializer_list<std::u16string_view> arguments, const char16_t* refusedName,
                          std::u16string_view detail, CKWStr& why) {
    CKWStr answer;
    const int32_t code = m_command.Send(form, arguments, &answer);
    CKWStr unread; // a list that cannot be read now shows on the next read; the change stands
    Reload(unread);
    // Success is judged only after the reload, so the entries include the change whichever way the
    // command answered.
    if (code == kKWDone)
        return true;
    // For the unknown-request code the caller's own text and detail are shown. Any other code
    // shows the whole line sent, the code and the command's answer.
    if (code == kKWUnknown) {
        why = ManagerMessage(refusedName, detail);
    } else {
        why = Failure(u"Manager_Command_Failed", form, arguments, code, answer);
    }
    return false;
}

bool CManagerList::Remove(int32_t number, CKWStr& why) {
    const std::optional<int32_t> current = Current(number, why);
    if (!current)
        return false;
    // The refusal is asked for under the renumbered current number, which matches the entries just
    // read.
    if (why = Refusal(*current, true); !why.IsEmpty())
        return false;
    return Change(NumberedForm(u"/delete,", *current).View(), {}, u"Manager_Entry_Gone", {}, why);
}

bool CManagerList::Switch(int32_t number, bool on, CKWStr& why) {
    const std::optional<int32_t> current = Current(number, why);
    if (!current)
        return false;
    // Switching on is never refused; only switching off asks Refusal, with removing false.
    if (!on) {
        if (why = Refusal(*current, false); !why.IsEmpty())
            return false;
    }
    // The number sent is the one found again, so entry 3 now listed as 2 is sent as "/disable,2".
    return Change(NumberedForm(on ? u"/enable," : u"/disable,", *current).View(), {}, u"Manager_Entry_Gone", {}, why);
}
