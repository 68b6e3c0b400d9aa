/*
 * Builds the watch item dialog's six fields from an item's values and turns them back into a
 * checked item. The two choice fields hold an index into kKindChoices or kRadixChoices. Item reads
 * the fields by name, maps the indexes back to names and checks the result with CheckedItem.
 * Accept sends the checked item as a KWShowWatchSetWindow command and reports the command's
 * answer.
 */
#include "components/target/watch/WatchSetModel.h"

#include "components/target/watch/WatchSetRequest.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"

#include <algorithm>

namespace kwtarget {

namespace {

// The choices as the item holds them; the first radix, empty, is the window's radix.
const std::vector<std::u16string> kKindChoices = {u"SYMBOL", u"BYTE", u"WORD", u"DWORD", u"ASCII", u"FLOAT"};
// Index 0 is the empty radix; a radix field's choice is an index into this list.
const std::vector<std::u16string> kRadixChoices = {u"", u"DEC", u"UDEC", u"OCT", u"BIN", u"HEX"};

KWDialogField TextField(std::string name, std::u16string caption, std::u16string text) {
    KWDialogField field;
    field.name = std::move(name);
    field.captionName = std::move(caption);
    field.text = std::move(text);
    return field;
}

// A choice among names; the dictionary names the view shows are the choices' own, "Watch_Set_Radix_Window"
// for the empty radix.
KWDialogField ChoiceField(std::string name, std::u16string caption,
                          const std::vector<std::u16string>& choices, std::u16string_view value) {
    // The field's text stays empty; the choice index carries the value.
    KWDialogField field = TextField(std::move(name), std::move(caption), {});
    field.kind = KWDialogField::Kind::Choice;
    for (const std::u16string& choice : choices)
        field.choiceNames.push_back(choice.empty() ? u"Watch_Set_Radix_Window" : choice);
    const auto chosen = std::find(choices.begin(), choices.end(), value);
    // A value not in the list selects the first choice: SYMBOL, or the window's radix.
    field.choice = chosen != choices.end() ? int(chosen - choices.begin()) : 0;
    return field;
}

} // namespace

CWatchSetModel::CWatchSetModel(int32_t key, const KWKeptItem& start) : m_key(key) {
    m_fields.push_back(TextField("expression", u"Watch_Set_Expression", start.nodeName));
    // ItemKind folds the start's kind to the list's spelling before the lookup, so "word" selects
    // WORD; an unknown kind selects SYMBOL.
    m_fields.push_back(
        ChoiceField("kind", u"Watch_Set_Kind", kKindChoices, ItemKind(start.type).value_or(u"SYMBOL")));
    m_fields.push_back(TextField("count", u"Watch_Set_Count", start.memcount));
    m_fields.push_back(
        ChoiceField("radix", u"Watch_Set_Radix", kRadixChoices, ItemRadix(start.radix).value_or(u"")));
    m_fields.push_back(TextField("function", u"Watch_Set_Function", start.func));
    m_fields.push_back(TextField("file", u"Watch_Set_File", start.file));
}

const KWDialogField* CWatchSetModel::Find(std::string_view name) const {
    const auto field = std::find_if(m_fields.begin(), m_fields.end(),
                                    [&](const KWDialogField& each) { return each.name == name; });
    // Null for a name no field has; Text and Item use only the names the constructor made.
    return field != m_fields.end() ? &*field : nullptr;
}

KWDialogField* CWatchSetModel::Field(std::string_view name) { return const_cast<KWDialogField*>(Find(name)); }

std::u16string CWatchSetModel::Text(std::string_view name) const { return Find(name)->text; }

std::optional<KWKeptItem> CWatchSetModel::Item(std::u16string& why) const {
    KWKeptItem item;
    item.nodeName = Text("expression");
    // A choice out of range is pulled to the nearest end of the list, never read past it.
    item.type = kKindChoices[std::size_t(std::clamp(Find("kind")->choice, 0, int(kKindChoices.size()) - 1))];
    item.memcount = Text("count");
    item.radix =
        kRadixChoices[std::size_t(std::clamp(Find("radix")->choice, 0, int(kRadixChoices.size()) - 1))];
    item.func = Text("function");
    item.file = Text("file");
    // The count and the texts are checked only here, by CheckedItem.
    return CheckedItem(std::move(item), why);
}

bool CWatchSetModel::Accept(CKWSock* sender, int32_t projectId, std::u16string& answer) const {
    const std::optional<KWKeptItem> item = Item(answer);
    if (!item)
        return false;
    // With a nonzero key the arguments start with /KEYID, so the command edits that item; with 0
    // it adds one.
    const std::u16string line = u"KWShowWatchSetWindow " + WatchSetArguments(m_key, *item);
    CKWStr result;
    const int32_t code = SendCommandLine(sender, line.c_str(), &result, projectId);
    // answer now holds the command's reply, whether or not it succeeded.
    answer = result.View();
    return code == kKWDone;
}

} // namespace kwtarget
