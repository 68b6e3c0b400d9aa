// CWatchActions' edits: a value or a comment typed into a cell (or into the box of "Change_value" and
// the comment dialog), and the display range of an array node.
#include "WatchActions.h"

#include "WatchComments.h"
#include "WatchDialogs.h"
#include "WatchRange.h"
#include "WatchValueEdit.h"

#include "core/KWText.h"
#include "debugwin/MemMessages.h"
#include "debugwin/MemValueText.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

namespace {

// The columns EndEdit acts on; any other column is refused.
constexpr int kValueColumn = 1;
constexpr int kCommentColumn = 2;

bool Is(const CKWStr& text, std::u16string_view word) { return SameTextNoCase(text.View(), word); }

// Follows parent links up to the item at the top of the list. A top item returns itself.
const KWLTNode& TopOf(const KWLTNode& node) {
    const KWLTNode* top = &node;
    while (top->parent != nullptr)
        top = top->parent;
    return *top;
}

// A memory item without a radix of its own takes the window's: hexadecimal, else decimal (mixed shows
// integers in decimal).
CKWStr RadixOf(const CWatchCtrl& window, const KWLTNode& top) {
    // The item's own Radix entry wins whenever it is not empty.
    const CKWStr own = window.ItemValue(top.key, u"Radix");
    if (!own.IsEmpty())
        return own;
    return Is(window.ViewOption(u"Radix"), u"HEX") ? CKWStr(u"HEX") : CKWStr(u"DEC");
}

// Where a memory item's unit lies: the item names its own address; its elements ("[i]") have none of
// their own and lie one unit after another from it.
CKWStr UnitAddress(const CWatchCtrl& window, const KWLTNode& node, const KWLTNode& top) {
    const CKWStr own = window.ItemValue(node.key, u"Address");
    if (!own.IsEmpty())
        return own;
    CKWStr itemAddress = window.ItemValue(top.key, u"Address");
    if (itemAddress.IsEmpty())
        itemAddress = window.ItemValue(top.key, u"NodeName");
    if (&node == &top)
        return itemAddress;
    const CKWStr name = window.ItemValue(node.key, u"NodeName");
    const std::u16string_view element = name.View();
    // Only direct children of the top whose names are at least "[x]" in shape count as elements.
    if (node.parent != &top || element.size() < 3 || element.front() != u'[' || element.back() != u']')
        return {};
    const std::optional<int64_t> index = kwmemtext::ParseTyped(element.substr(1, element.size() - 2), 10);
    if (!index)
        return {};
    const CKWStr kind = window.ItemValue(top.key, u"Type");
    return kwwatchedit::ElementAddress(itemAddress.View(), kind.View(), *index);
}

// ValueEdit's converter. Blank text, or a host failure from KWCalc, gives no value. Otherwise the
// trimmed text is sent with ",10" appended, and the answer is returned as it comes.
std::optional<CKWStr> DecimalToHex(std::u16string_view decimal) {
    if (TrimBlanks(decimal).empty())
        return std::nullopt;
    CKWStr arguments(TrimBlanks(decimal));
    arguments += u",10";
    CKWStr answer;
    if (SendAsHost(u"KWCalc", arguments.c_str(), &answer) < 0)
        return std::nullopt;
    return answer;
}

} // namespace

// Each step is inserted at the front, so the steps run from the top down. A top "s", its child "a"
// and a grandchild "[2]" give s, a, [2], each with its own ValType, for NamePath to join.
CKWStr CWatchActions::NodeExpression(const KWLTNode& node) const {
    std::vector<kwwatchedit::KWNameStep> steps;
    for (const KWLTNode* step = &node; step != nullptr; step = step->parent)
        steps.insert(steps.begin(),
                     {m_window.ItemValue(step->key, u"NodeName"), m_window.ItemValue(step->key, u"ValType")});
    return kwwatchedit::NamePath(steps);
}

bool CWatchActions::EndEdit(KWLTNode& node, int column, const CKWStr& text) {
    if (column == kValueColumn)
        return EditValue(node, text);
    // The local window keeps no comments, so its comment column edits nothing.
    if (column == kCommentColumn && !Local())
        return EditComment(node, text);
    return false;
}

// The type, radix, function and file come from the top item. The address, the struct flag and the
// editable flag come from the node itself. Editable holds unless the node says "false". ValueEdit
// either refuses or gives a host command with its arguments.
bool CWatchActions::EditValue(KWLTNode& node, const CKWStr& text) {
    if (TargetRuns()) {
        kwmemmsg::ShowNamed(nullptr, u"Watch_Target_Running", kwmemmsg::Kind::Error);
        return false;
    }
    const KWLTNode& top = TopOf(node);
    kwwatchedit::KWEditedItem item;
    item.kind = m_window.ItemValue(top.key, u"Type");
    item.radix = RadixOf(m_window, top);
    item.expression = NodeExpression(node);
    item.function = m_window.ItemValue(top.key, u"Func");
    item.file = m_window.ItemValue(top.key, u"File");
    item.address = UnitAddress(m_window, node, top);
    item.aggregate = Is(m_window.ItemValue(node.key, u"Data"), u"Struct");
    item.editable = !Is(m_window.ItemValue(node.key, u"Editable"), u"false");
    const kwwatchedit::KWValueEdit edit = kwwatchedit::ValueEdit(item, text.View(), &DecimalToHex);
    // The shown text is the translated refusal name, followed by a space and the subject when
    // there is one.
    if (edit.Refused()) {
        CKWStr why = CKWStrDic::Instance().Translate(edit.refusal.c_str());
        if (!edit.subject.IsEmpty())
            (why += u" ") += edit.subject.View();
        kwmemmsg::Show(nullptr, why, kwmemmsg::Kind::Error);
        return false;
    }
    CKWStr result;
    // On a failure, the host's answer text is the reason shown.
    if (SendAsHost(edit.command.c_str(), edit.arguments.c_str(), &result) < 0) {
        kwmemmsg::Show(nullptr, result, kwmemmsg::Kind::Error);
        return false;
    }
    m_window.RefreshAll(); // the changed memory may show under other items too
    return true;
}

bool CWatchActions::EditComment(KWLTNode& node, const CKWStr& text) {
    CKWStr why;
    // The comment is stored by the node's key, and a refusal returns its reason in why.
    if (!SendCommentByKey(node.key, text, why)) {
        kwmemmsg::Show(nullptr, why, kwmemmsg::Kind::Warning);
        return false;
    }
    RefreshTexts();
    return true;
}

// A comment belongs to a name: every node of that name shows it, so every node's texts are read again.
void CWatchActions::RefreshTexts() {
    m_window.Walk([this](KWLTNode& node) { m_window.FillTexts(node); });
    m_window.Repaint();
}

// The box opens with the node's Data value in its only field. OK is button 0. An answer with no
// values, or any other button, changes nothing.
void CWatchActions::ChangeValue() {
    KWLTNode* node = SelectedNode();
    IKWPrompt* prompt = KWPrompt();
    if (node == nullptr || prompt == nullptr)
        return;
    // The serial is taken before the box opens, because the node pointer may not outlive it.
    const uint32_t serial = node->serial;
    KWMessageBoxRequest box;
    box.caption = CKWStrDic::Instance().Translate(u"Change_value");
    box.message = node->texts[0];
    box.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
    box.modal = true;
    box.fields.push_back({true, m_window.ItemValue(node->key, u"Data"), false});
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(box);
    if (!answer || answer->button != 0 || answer->values.empty())
        return;
    if (KWLTNode* still = m_window.FindBySerial(serial)) // the box let other work run meanwhile
        EditValue(*still, answer->values.front());
}

void CWatchActions::EditSelectedComment() {
    KWLTNode* node = SelectedNode();
    const auto& run = WatchDialogRunners().commentSet;
    if (node == nullptr || !run)
        return;
    // The key is captured by value, so the dialog's save callback stores the comment without
    // holding the node pointer.
    const int32_t key = node->key;
    CCommentSetting setting(NodeExpression(*node), m_window.ItemValue(key, u"Comment"), true,
                            [key](const CKWStr&, const CKWStr& comment, CKWStr& why) {
                                return SendCommentByKey(key, comment, why);
                            });
    if (run(setting))
        RefreshTexts();
}

// The array's length is its child count, and idx16 decides whether indexes are shown and read in
// hex. The dialog starts at the current range. ParseDisplayRange checks the typed range against
// the length, and a failure shows Input_Range_Error.
void CWatchActions::DisplayRange() {
    KWLTNode* node = SelectedNode();
    const auto& run = WatchDialogRunners().range;
    if (node == nullptr || !run)
        return;
    const uint32_t serial = node->serial;
    const int64_t length = node->childCount;
    const bool hex = Is(m_window.ViewOption(u"idx16"), u"true");
    const std::optional<KWTypedRange> typed = run(ShownRange(node->range, length, hex));
    if (!typed)
        return;
    const std::optional<std::pair<int64_t, int64_t>> range = ParseDisplayRange(*typed, length, hex);
    if (!range) {
        kwmemmsg::ShowNamed(nullptr, u"Input_Range_Error", kwmemmsg::Kind::Error);
        return;
    }
    // The range is set by serial, since the dialog may have rebuilt the nodes meanwhile.
    m_window.SetRange(serial, range->first, range->second);
}
