/*
 * Reads and writes the target's core registers through GDB MI commands, finding each register by
 * the number GDB gives it. RegisterNames asks GDB for its register names, folds them to lower case
 * and keeps them in static state tied to GDB's process id. NumberOf turns a name into an index in
 * that list, which ReadRegister uses directly and WriteRegister uses to fetch GDB's spelling of
 * the name. ReadRegisters fetches every value in one request and pairs the values back with names
 * by number. FlagsText and WithFlags convert between xPSR's top bits and the letters of
 * kFlagLetters.
 */
#include "components/target/memory/TargetRegisters.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <charconv>

namespace kwtarget {

namespace {

// Letter i of kFlagLetters is bit 31 - i, so N is bit 31 and Q is bit 27.
constexpr int kFirstFlagBit = 31;

// GDB's register names in lower case, as core folds them.
std::string Lower(std::string_view text) { return Utf16ToUtf8(ToLowerAscii(Utf8ToUtf16(text))); }

// The number GDB gives the register, by its name in any case; -1 for none.
int NumberOf(std::string_view name, std::u16string& error) {
    const std::vector<std::string> names = RegisterNames(error);
    if (names.empty())
        return -1;
    // An empty wanted name never matches, so it cannot hit the empty names GDB leaves at numbers
    // it does not use.
    const std::string wanted = Lower(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!wanted.empty() && names[i] == wanted)
            return int(i);
    error = CalcMessage(u"Mem_Unknown_Register", Utf8ToUtf16(name));
    return -1;
}

// A value of "-data-list-register-values x" ("0x1f"); nothing for what GDB could not read
// ("<unavailable>") or a value wider than a register.
std::optional<uint32_t> ValueOf(std::string_view text) {
    // Values above UINT32_MAX are refused rather than truncated; "0x1f" gives 31.
    const std::optional<uint64_t> value = WholeHexOf(text);
    if (!value || *value > UINT32_MAX)
        return std::nullopt;
    return uint32_t(*value);
}

} // namespace

std::vector<std::string> RegisterNames(std::u16string& error) {
    // GDB's numbering holds for the life of its process.
    static int namesOfGdb = 0;
    static std::vector<std::string> names;
    CTargetSession& session = CTargetSession::Instance();
    if (!session.Connected()) {
        error = *Unavailable();
        return {};
    }
    // The cache is reused only for the same GDB process and only when it holds names, so a new
    // GDB, or an earlier failed request, causes GDB to be asked again.
    if (namesOfGdb == session.GdbPid() && !names.empty())
        return names;
    const KWMiResult answer = session.Command("-data-list-register-names");
    const kwmi::Value* list = answer.done ? answer.results.Find("register-names") : nullptr;
    if (list == nullptr) {
        error = CalcMessage(u"Mem_No_Registers", Utf8ToUtf16(answer.message));
        return {};
    }
    // The old list is cleared first so that a new GDB's numbering never mixes with the previous
    // one's.
    names.clear();
    for (const kwmi::Value& item : list->items)
        names.push_back(Lower(item.text)); // an empty name keeps a number GDB does not use
    // The process id is recorded only after a successful answer.
    namesOfGdb = session.GdbPid();
    return names;
}

std::optional<uint32_t> ReadRegister(std::string_view name, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    const int number = NumberOf(name, error);
    if (number < 0)
        return std::nullopt;
    // "x" asks for hexadecimal, and the single number limits the answer to that register, whose
    // entry is the first item.
    const KWMiResult answer = CTargetSession::Instance().Command("-data-list-register-values x " + std::to_string(number));
    const kwmi::Value* values = answer.done ? answer.results.Find("register-values") : nullptr;
    const std::optional<uint32_t> value =
        values != nullptr && !values->items.empty() ? ValueOf(values->items.front().Text("value")) : std::nullopt;
    // This one reason covers both a refused command and a value GDB could not read; in the second
    // case answer.message may be empty.
    if (!value)
        error = CalcMessage(u"Mem_Register_Unreadable", Utf8ToUtf16(std::string(name) + ": " + answer.message));
    return value;
}

std::optional<std::vector<KWRegisterValue>> ReadRegisters(std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    const std::vector<std::string> names = RegisterNames(error);
    if (names.empty())
        return std::nullopt;
    const KWMiResult answer = CTargetSession::Instance().Command("-data-list-register-values x");
    const kwmi::Value* values = answer.done ? answer.results.Find("register-values") : nullptr;
    if (values == nullptr) {
        error = CalcMessage(u"Mem_Register_Unreadable", Utf8ToUtf16(answer.message));
        return std::nullopt;
    }
    // GDB answers in its numbering; the registers are listed in that order, by name.
    std::vector<std::optional<uint32_t>> byNumber(names.size());
    for (const kwmi::Value& item : values->items) {
        uint64_t number = 0;
        const std::string_view text = item.Text("number");
        if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc() && number < byNumber.size())
            byNumber[number] = ValueOf(item.Text("value"));
    }
    std::vector<KWRegisterValue> registers;
    // Registers with empty names are skipped, so the result can be shorter than names while
    // keeping GDB's order.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            registers.push_back({names[i], byNumber[i]});
    return registers;
}

bool WriteRegister(std::string_view name, uint32_t value, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return false;
    }
    const int number = NumberOf(name, error);
    if (number < 0)
        return false;
    std::u16string ignored;
    // GDB's lower-case spelling goes into the expression, so "PC" with 5 becomes "$pc=5"; the
    // value is written in decimal.
    const std::string lower = RegisterNames(ignored)[std::size_t(number)];
    const KWMiResult answer = CTargetSession::Instance().Command(
        "-data-evaluate-expression " + kwmi::Quote("$" + lower + "=" + std::to_string(value)));
    if (!answer.done)
        error = CalcMessage(u"Mem_Register_Unwritable", Utf8ToUtf16(lower + ": " + answer.message));
    return answer.done;
}

std::u16string FlagsText(uint32_t xpsr) {
    std::u16string text;
    // With xpsr 0x61000000, bits 30 and 29 are set, which gives "-ZC--".
    for (std::size_t i = 0; i < kFlagLetters.size(); ++i)
        text += (xpsr >> (kFirstFlagBit - int(i))) & 1 ? kFlagLetters[i] : u'-';
    return text;
}

std::optional<uint32_t> WithFlags(uint32_t xpsr, std::u16string_view letters) {
    // All five flag bits are cleared first so that the letters alone decide them; every other bit
    // of xpsr is kept.
    for (std::size_t i = 0; i < kFlagLetters.size(); ++i)
        xpsr &= ~(uint32_t(1) << (kFirstFlagBit - int(i)));
    for (char16_t letter : letters) {
        if (letter == u'-' || letter == u' ' || letter == u'\t')
            continue;
        // Lower-case letters are folded to upper case before the lookup, and a repeated letter
        // just sets its bit again.
        if (letter >= u'a' && letter <= u'z')
            letter = char16_t(letter - u'a' + u'A');
        const std::size_t at = kFlagLetters.find(letter);
        // One unknown letter fails the whole call. By contrast, WithFlags(0x61000000, u"n-z")
        // clears to 0x01000000 and then sets bits 31 and 30, giving 0xC1000000.
        if (at == std::u16string_view::npos)
            return std::nullopt;
        xpsr |= uint32_t(1) << (kFirstFlagBit - int(at));
    }
    return xpsr;
}

} // namespace kwtarget
