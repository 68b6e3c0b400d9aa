/*
 * Builds each memory dialog's fields from its request's argument words, lets the view edit them by
 * name, and turns them into one command line on OK. The constructor fixes each kind's field order,
 * and CommandLine depends on it: it gathers the Text and File fields' checked texts in that order
 * and indexes them by position, reading choice fields through Find instead. Accept runs
 * CommandLine, sends the line through the bus client, and for the address dialog turns KWCALC's
 * hexadecimal answer into a 32-bit address for the caller.
 */
#include "components/target/memory/MemoryDialogModel.h"

#include "components/target/expressions/CalcMessage.h"
#include "components/target/memory/MemoryArguments.h"
#include "components/target/memory/TargetMemory.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "core/KWUnicode.h"


namespace kwtarget {

namespace {

using kwcalc::CalcMessage;

// The save dialog's formats, in the order of its choice.
enum SaveChoice { kBinary, kIntelHex, kTextRows };

// A missing word reads as empty, which leaves the field for the user to type.
std::u16string ArgumentAt(const std::vector<KWArgument>& words, std::size_t i) {
    return i < words.size() ? words[i].text : std::u16string();
}

} // namespace

CMemoryDialogModel::CMemoryDialogModel(KWMemoryDialogKind kind, std::u16string_view arguments) : m_kind(kind) {
    const std::vector<KWArgument> words = SplitArguments(arguments);
    switch (kind) {
    // The request gives the value first, but the fields go start, end, value, the order the /Fill
    // line sends them in as texts[0] to texts[2].
    case KWMemoryDialogKind::Fill: {
        m_title = u"MemOps_Fill_Title";
        Add("start", u"MemOps_Start", ArgumentAt(words, 1));
        Add("end", u"MemOps_End", ArgumentAt(words, 2));
        Add("value", u"MemOps_Value", ArgumentAt(words, 0));
        Add("size", u"MemOps_Size", {}, KWDialogField::Kind::Choice);
        m_fields.back().choiceNames = {u"MemOps_Size_1", u"MemOps_Size_2", u"MemOps_Size_4"};
        const std::u16string size = ArgumentAt(words, 3);
        // "2" picks index 1, "4" or "8" pick index 2 (4 bytes, there being no 8-byte choice), and
        // anything else, empty included, picks index 0 (1 byte).
        m_fields.back().choice = size == u"2" ? 1 : size == u"4" || size == u"8" ? 2 : 0;
        break;
    }
    case KWMemoryDialogKind::Move:
        m_title = u"MemOps_Move_Title";
        Add("start", u"MemOps_Start", ArgumentAt(words, 0));
        Add("end", u"MemOps_End", ArgumentAt(words, 1));
        Add("destination", u"MemOps_Destination", {});
        break;
    case KWMemoryDialogKind::Save: {
        m_title = u"MemOps_Save_Title";
        Add("start", u"MemOps_Start", ArgumentAt(words, 0));
        Add("end", u"MemOps_End", ArgumentAt(words, 1));
        Add("file", u"MemOps_File", {}, KWDialogField::Kind::File);
        Add("format", u"MemOps_Format", {}, KWDialogField::Kind::Choice);
        m_fields.back().choiceNames = {u"MemOps_Format_Binary", u"MemOps_Format_Hex", u"MemOps_Format_Text"};
        // The rows as the window shows them: its unit and radix, one byte hexadecimal without them.
        const std::u16string dump = ArgumentAt(words, 2), radix = ArgumentAt(words, 3);
        // For example, dump "DW" with radix "/D" gives "DW,/D", dump "DW" with no radix gives
        // "DW", and no dump gives "DB,/H".
        m_rows = dump.empty() ? u"DB,/H" : dump + (radix.empty() ? u"" : u"," + radix);
        break;
    }
    case KWMemoryDialogKind::Load:
        m_title = u"MemOps_Load_Title";
        Add("start", u"MemOps_Start", ArgumentAt(words, 0));
        Add("file", u"MemOps_File", {}, KWDialogField::Kind::File);
        break;
    case KWMemoryDialogKind::Address: {
        const std::u16string caption = ArgumentAt(words, 0);
        // A first word starting with "/" is an option such as /Addr rather than a caption, so the
        // default title is used.
        m_title = caption.empty() || caption.starts_with(u"/") ? u"MemOps_Address_Title" : caption;
        Add("address", u"MemOps_Address", {});
        break;
    }
    }
}

void CMemoryDialogModel::Add(std::string name, std::u16string captionName, std::u16string text, KWDialogField::Kind kind) {
    KWDialogField field;
    field.name = std::move(name);
    field.captionName = std::move(captionName);
    field.kind = kind;
    field.text = std::move(text);
    m_fields.push_back(std::move(field));
}

const KWDialogField* CMemoryDialogModel::Find(std::string_view name) const {
    for (const KWDialogField& field : m_fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// The pointer points into m_fields and stays valid only while no field is added.
KWDialogField* CMemoryDialogModel::Field(std::string_view name) { return const_cast<KWDialogField*>(Find(name)); }

bool CMemoryDialogModel::Set(std::string_view name, std::u16string_view value) {
    KWDialogField* field = Field(name);
    if (field == nullptr)
        return false;
    if (field->kind != KWDialogField::Kind::Choice) {
        field->text = value;
        return true;
    }
    // The value must be exactly one digit: "2" gives index 2, while "12", "" or "A" give an index
    // out of range and false, leaving the choice as it was.
    const int index = value.size() == 1 ? value[0] - u'0' : -1;
    if (index < 0 || index >= int(field->choiceNames.size()))
        return false;
    field->choice = index;
    return true;
}

std::optional<std::u16string> CMemoryDialogModel::CommandLine(std::u16string& why) const {
    std::vector<std::u16string> texts; // the fields' texts, checked, in order
    for (const KWDialogField& field : m_fields) {
        if (field.kind == KWDialogField::Kind::Choice)
            continue;
        // Blanks around a text are dropped before the checks, and choice fields are skipped, so
        // texts holds only Text and File fields in field order.
        const std::u16string text(TrimBlanks(field.text));
        if (text.empty()) {
            why = CalcMessage(u"MemOps_Field_Empty", CalcMessage(field.captionName));
            return std::nullopt;
        }
        // A comma is refused only in Text fields; File fields are sent quoted, so their commas
        // stay inside one argument.
        if (field.kind == KWDialogField::Kind::Text && text.find(u',') != std::u16string::npos) {
            why = CalcMessage(u"MemOps_Field_Comma", CalcMessage(field.captionName));
            return std::nullopt;
        }
        texts.push_back(field.kind == KWDialogField::Kind::File ? QuotedArgument(text) : text);
    }
    switch (m_kind) {
    case KWMemoryDialogKind::Fill: {
        static constexpr const char16_t* kSizes[] = {u"1", u"2", u"4"};
        // kSizes maps the size choice's index to the bytes per cell the line names.
        return u"KWMemoryCtrl /Fill," + texts[0] + u"," + texts[1] + u"," + texts[2] + u"," + kSizes[Find("size")->choice];
    }
    case KWMemoryDialogKind::Move: return u"KWMemoryCtrl /Move," + texts[0] + u"," + texts[1] + u"," + texts[2];
    case KWMemoryDialogKind::Save: {
        const int format = Find("format")->choice;
        // The text-rows format sends m_rows, which adds its "<dump>,<radix>" words to the line.
        const std::u16string how = format == kBinary ? u"/BIN" : format == kIntelHex ? u"/HEX" : m_rows;
        return u"KWMemoryCtrl /Save," + texts[0] + u"," + texts[1] + u"," + texts[2] + u"," + how;
    }
    case KWMemoryDialogKind::Load: return u"KWMemoryCtrl /Load," + texts[0] + u"," + texts[1];
    // The address field's expression goes to KWCALC whole, to be evaluated there.
    case KWMemoryDialogKind::Address: return u"KWCALC " + texts[0];
    }
    // Reached only for a kind outside the enum's values.
    return std::nullopt;
}

bool CMemoryDialogModel::Accept(CKWSock* sender, std::u16string& answer) const {
    answer.clear();
    const std::optional<std::u16string> line = CommandLine(answer);
    if (!line)
        return false;
    CKWStr result;
    // On refusal the sender's result text, when there is one, becomes the reason the dialog shows;
    // otherwise a general "not done" message is used.
    if (SendCommandLine(sender, line->c_str(), &result) != kKWDone) {
        answer = result.IsEmpty() ? CalcMessage(u"MemOps_Not_Done") : std::u16string(result.View());
        return false;
    }
    if (m_kind != KWMemoryDialogKind::Address)
        return true;
    // KWCALC answers hexadecimal as wide as the expression's type.
    const std::u16string_view value = result.View();
    // The answer is read as hexadecimal, and a value above 0xFFFFFFFF is refused as too wide for a
    // 32-bit address.
    const std::optional<uint64_t> address = WholeDigits(value, 16, 16);
    if (!address || *address > 0xFFFFFFFFu) {
        answer = CalcMessage(u"Mem_Too_Wide", value);
        return false;
    }
    // For example, a result of 2000 gives "0x00002000".
    answer = u"0x" + HexWord(uint32_t(*address));
    return true;
}

} // namespace kwtarget
