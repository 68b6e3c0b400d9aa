/*
 * Builds the register window's rows. Values come from ReadRegisters, then one batch of MI requests
 * fetches the pointed-to word and the symbol for every readable register. AskColumns and
 * TakeColumns must walk the registers and columns in the same order, because TakeColumns pairs
 * answers with requests by position through the shared index next. Each row is text joined by the
 * column delimiter, and a flags row from xPSR comes last.
 */
#include "components/target/memory/RegisterRows.h"

#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWUnicode.h"


namespace kwtarget {

namespace {

constexpr std::u16string_view kUnreadableWord = u"????????";

// The requests that fill the columns of one register, in the order their answers are taken.
void AskColumns(uint32_t value, const KWRegisterColumns& columns, std::vector<std::string>& requests) {
    // Memory comes before symbol, the order TakeColumns takes the answers in.
    if (columns.memory)
        requests.push_back(ReadMemoryRequest(value, 4));
    if (columns.symbol)
        requests.push_back("-data-evaluate-expression " + kwmi::Quote("(void*)" + HexAddress(value)));
}

// The cells of one register from its answers, taken from the front of answers.
KWRegisterCells TakeColumns(uint32_t value, const KWRegisterColumns& columns, const std::vector<KWMiResult>& answers,
                            std::size_t& next) {
    KWRegisterCells cells;
    // next advances even for a failed answer, which keeps later registers paired with their own
    // requests; a failed or missing answer leaves the cell empty.
    if (columns.memory && next < answers.size()) {
        const KWMiResult& answer = answers[next++];
        if (answer.done)
            if (const std::optional<KWBytes> bytes = ContentsCovering(answer.results, value, 4))
                cells.memory = uint32_t(ValueAt(*bytes, 0, 4));
    }
    if (columns.symbol && next < answers.size()) {
        const KWMiResult& answer = answers[next++];
        if (answer.done)
            cells.symbol = SymbolIn(answer.results.Text("value"));
    }
    return cells;
}

} // namespace

// Always five fields and four delimiters, so columns stay aligned when a cell is empty. Example:
// r0 holding 5 with only decimal on gives "r0|00000005|5||".
std::u16string RegisterContent(const KWRegisterValue& value, const KWRegisterColumns& columns, const KWRegisterCells& cells) {
    std::u16string content = Utf8ToUtf16(value.name);
    content += kRegisterColumnDelimiter;
    content += value.value ? HexWord(*value.value) : std::u16string(kUnreadableWord);
    content += kRegisterColumnDelimiter;
    if (columns.decimal && value.value)
        content += Utf8ToUtf16(std::to_string(*value.value));
    content += kRegisterColumnDelimiter;
    if (columns.memory && value.value)
        content += cells.memory ? HexWord(*cells.memory) : std::u16string(kUnreadableWord);
    content += kRegisterColumnDelimiter;
    if (columns.symbol && value.value)
        content += Utf8ToUtf16(cells.symbol);
    return content;
}

std::u16string FlagsContent(std::optional<uint32_t> xpsr) {
    std::u16string content = Utf8ToUtf16(kFlagsRowIndex);
    content += kRegisterColumnDelimiter;
    // An unread xPSR gives one '?' for each flag letter.
    content += xpsr ? FlagsText(*xpsr) : std::u16string(kFlagLetters.size(), u'?');
    // Three trailing delimiters give the flags row the same five fields as a register row.
    content.append(3, kRegisterColumnDelimiter);
    return content;
}

// Example: in "0x7c <main+4>", open is 4, so the text starts at 6 and its length drops the " <"
// and the ">", giving "main+4". Text without " <" or not ending in '>' gives an empty string.
std::string SymbolIn(std::string_view value) {
    const std::size_t open = value.find(" <");
    if (open == std::string_view::npos || !value.ends_with('>'))
        return {};
    return std::string(value.substr(open + 2, value.size() - open - 3));
}

std::optional<std::vector<KWRegisterRow>> ReadRegisterRows(const KWRegisterColumns& columns, std::u16string& error) {
    const std::optional<std::vector<KWRegisterValue>> values = ReadRegisters(error);
    if (!values)
        return std::nullopt;
    // What the columns need of the target, for all registers at once.
    std::vector<std::string> requests;
    for (const KWRegisterValue& value : *values)
        if (value.value)
            AskColumns(*value.value, columns, requests);
    // With no requests, as when every target column is off, no command is sent.
    const std::vector<KWMiResult> answers =
        requests.empty() ? std::vector<KWMiResult>() : CTargetSession::Instance().Commands(requests);
    // Esc, the time limit or the session's end: no columns to show.
    for (const KWMiResult& answer : answers)
        if (answer.unanswered) {
            // One unanswered request fails the whole read, not just its cell.
            error = CalcMessage(u"Mem_Register_Unreadable", Utf8ToUtf16(answer.message));
            return std::nullopt;
        }
    std::vector<KWRegisterRow> rows;
    std::optional<uint32_t> xpsr;
    std::size_t next = 0;
    for (const KWRegisterValue& value : *values) {
        // Registers without a value skip TakeColumns, as they were skipped by AskColumns.
        const KWRegisterCells cells = value.value ? TakeColumns(*value.value, columns, answers, next) : KWRegisterCells();
        rows.push_back({value.name, RegisterContent(value, columns, cells)});
        // GDB's lower-case name of the status register.
        if (value.name == "xpsr")
            xpsr = value.value;
    }
    rows.push_back({std::string(kFlagsRowIndex), FlagsContent(xpsr), true});
    return rows;
}

} // namespace kwtarget
