/*
 * Backs the change-flags dialog. Load asks the host for the supported flag letters and the ones
 * that are set, and Take turns them into ticked or unticked boxes plus kept letters that have no
 * box. Write sends the ticked letters and the kept ones back. The dialog itself runs through a
 * runner installed with SetChangeFlagsRunner.
 */
#include "ChangeFlagsModel.h"

#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

struct KnownFlag {
    char16_t letter;
    const char16_t* name; // dictionary name of its meaning
};
// The flags the dialog has boxes for.
constexpr KnownFlag kShown[] = {{u'B', u"Bank_disable_flag"}, {u'I', u"Interrupt_enable_flag"},
                                {u'V', u"Overflow_flag"},     {u'C', u"Carry_flag"},
                                {u'N', u"Negative_flag"},     {u'Z', u"Zero_flag"}};
// Flags named in the note of kept flags, though they have no box.
constexpr KnownFlag kNamedOnly[] = {{u'Q', u"RegWinView_Q_flag"}};

// nullptr when letter is not among flags.
const KnownFlag* Find(std::span<const KnownFlag> flags, char16_t letter) {
    const auto found = std::find_if(flags.begin(), flags.end(),
                                    [&](const KnownFlag& flag) { return flag.letter == letter; });
    return found == flags.end() ? nullptr : &*found;
}

// "C (Carry flag)"; a flag of unknown meaning is its letter.
CKWStr Described(char16_t letter, const KnownFlag* flag) {
    CKWStr text(std::u16string(1, letter));
    if (flag == nullptr)
        return text;
    text += u" (";
    text += CKWStrDic::Instance().Translate(flag->name).View();
    text += u")";
    return text;
}

KWChangeFlagsRunner& Runner() {
    static KWChangeFlagsRunner runner;
    return runner;
}

} // namespace

bool CChangeFlagsModel::Load(CKWStr& reason) {
    CKWStr supported;
    // A failed request leaves its answer as the reason, and the flags are then not asked for.
    if (SendAsHost(u"KWCPUREG", u"/SUPPORTFLAGS", &supported) < 0) {
        reason = supported;
        return false;
    }
    CKWStr flags;
    if (SendAsHost(u"KWCPUREG", u"PSWFLAGS", &flags) < 0) {
        reason = flags;
        return false;
    }
    Take(supported.View(), flags.View());
    return true;
}

// Example: supported "CZQ" with flags "CQ" gives box C ticked, box Z unticked, and kept "Q". Boxes
// follow the order of supported, and a repeated letter gets one box.
void CChangeFlagsModel::Take(std::u16string_view supported, std::u16string_view flags) {
    m_items.clear();
    m_kept.clear();
    for (const char16_t letter : supported) {
        const KnownFlag* flag = Find(kShown, letter);
        const bool listed = std::any_of(m_items.begin(), m_items.end(),
                                        [&](const Item& item) { return item.letter == letter; });
        if (flag != nullptr && !listed)
            m_items.push_back({letter, Described(letter, flag), false});
    }
    for (const char16_t set : flags) {
        // '-' and blank or control units mark no flag.
        if (set == u'-' || set <= u' ')
            continue;
        const auto item =
            std::find_if(m_items.begin(), m_items.end(), [&](const Item& it) { return it.letter == set; });
        // A set flag without a box is kept once, so Write leaves it set.
        if (item != m_items.end())
            item->ticked = true;
        else if (m_kept.find(set) == std::u16string::npos)
            m_kept += set;
    }
}

void CChangeFlagsModel::SetTicked(std::size_t item, bool ticked) {
    // An index out of range is ignored.
    if (item < m_items.size())
        m_items[item].ticked = ticked;
}

CKWStr CChangeFlagsModel::Caption() { return CKWStrDic::Instance().Translate(u"Change_flag"); }

// Only kNamedOnly letters get a name here; a boxed letter that is kept because it is unsupported
// shows as its bare letter.
CKWStr CChangeFlagsModel::KeptText() const {
    CKWStr text;
    for (const char16_t letter : m_kept) {
        if (!text.IsEmpty())
            text += u", ";
        text += Described(letter, Find(kNamedOnly, letter)).View();
    }
    return text;
}

CKWStr CChangeFlagsModel::Letters() const {
    std::u16string letters;
    for (const Item& item : m_items)
        if (item.ticked)
            letters += item.letter;
    // Kept letters go last, so the example gives "CQ" and Write sends "PSWFLAGS,CQ".
    return CKWStr(letters + m_kept);
}

int32_t CChangeFlagsModel::Write(CKWStr& reason) const {
    CKWStr arguments(u"PSWFLAGS,");
    arguments += Letters().View();
    return SendAsHost(u"KWCPUREG", arguments.c_str(), &reason);
}

void SetChangeFlagsRunner(KWChangeFlagsRunner runner) { Runner() = std::move(runner); }

// false when the runner tests false; otherwise the runner's answer.
bool RunChangeFlagsDialog(CChangeFlagsModel& model) { return Runner() && Runner()(model); }
