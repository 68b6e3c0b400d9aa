#include "components/target/forms/FormKit.h"

#include "components/target/disasm/DisasmCache.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/memory/RamMonitor.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/TargetSock.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"

#include <algorithm>

using namespace kwtarget;

namespace kwforms {

std::vector<std::u16string> Arguments(const char16_t* text) {
    const CKWTokenList tokens(text, 0, u',');
    std::vector<std::u16string> words;
    for (int i = 0; i < tokens.Count(); ++i)
        words.emplace_back(TrimBlanks(tokens.GetToken(i)));
    if (words.size() == 1 && words.front().empty())
        words.clear();
    return words;
}

int32_t Refuse(CKWStr& result, std::u16string_view why) {
    result = why;
    return kKWRefused;
}

int32_t Answer(CKWStr& result, std::u16string_view text) {
    result = text;
    return kKWDone;
}

// The argument at i, or nothing with the reason in result when it is missing.
const std::u16string* Argument(const std::vector<std::u16string>& words, std::size_t i, CKWStr& result) {
    if (i < words.size() && !words[i].empty())
        return &words[i];
    Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    return nullptr;
}

// A whole number written in decimal, or in hexadecimal after "0x".
std::optional<uint64_t> WholeNumber(std::u16string_view text) {
    const std::u16string_view digits = WithoutHexPrefix(text);
    return digits.size() != text.size() ? WholeDigits(digits, 16, 10) : WholeDigits(text, 10, 10);
}

// Whether value fits width bytes: as an unsigned number, or as a negative number of its own type
// ("-1" writes 0xFF as a byte; "FFFFFFFF" is unsigned, as KWCALC reads it, and too wide for a byte).
static bool Fits(const kwcalc::KWCalcValue& value, int width) {
    if (width >= 8 || value.value < (uint64_t(1) << (8 * width)))
        return true;
    const int typeBits = 8 * std::clamp(value.bytes, 1, 8);
    const int64_t signedValue = typeBits == 64 ? int64_t(value.value) : int64_t(value.value << (64 - typeBits)) >> (64 - typeBits);
    return !value.isUnsigned && signedValue < 0 && signedValue >= -(int64_t(1) << (8 * width - 1));
}

// An expression's value that fits width bytes; nothing with the reason in result.
std::optional<uint64_t> ValueOf(std::u16string_view expression, int width, CKWStr& result) {
    const kwcalc::KWCalcAnswer answer = kwcalc::Evaluate(expression);
    if (!answer.value) {
        Refuse(result, answer.error);
        return std::nullopt;
    }
    if (!Fits(*answer.value, width)) {
        Refuse(result, CalcMessage(u"Mem_Too_Wide", expression));
        return std::nullopt;
    }
    return answer.value->value & (width >= 8 ? UINT64_MAX : (uint64_t(1) << (8 * width)) - 1);
}

std::optional<uint64_t> AddressOf(const std::vector<std::u16string>& words, CKWStr& result) {
    const std::u16string* text = Argument(words, 0, result);
    return text != nullptr ? ValueOf(*text, 4, result) : std::nullopt;
}

// A byte count of 1, 2 or 4.
std::optional<int> WidthOf(const std::u16string* text, CKWStr& result) {
    if (text == nullptr)
        return std::nullopt;
    const std::optional<uint64_t> width = WholeNumber(*text);
    if (width == 1u || width == 2u || width == 4u)
        return int(*width);
    Refuse(result, CalcMessage(u"Mem_Bad_Size", *text));
    return std::nullopt;
}

int32_t EmptiedLineInfo(int32_t top, std::u16string_view window) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t windowKey = db.GetKeyIdByName(top, std::u16string(window).c_str(), true);
    db.DeleteKey(db.GetKeyIdByName(windowKey, u"LineInfo"));
    return db.GetKeyIdByName(windowKey, u"LineInfo", true);
}

int32_t EmptiedLineInfo(std::u16string_view window) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t project = db.ProjectTop(u"GetCurrentDBViewTop", 0);
    return EmptiedLineInfo(project != 0 ? project : db.Root(KWRoot::View), window);
}

// Every write of the component comes through here: the RAM monitor's cached area is stale.
void NotifyChange(CTargetSock& target, uint64_t address, std::size_t bytes) {
    kwtarget::CRamMonitor::Instance().ForgetCache();
    kwtarget::CDisasmCache::Instance().Clear();
    CKWStr notice(u"0x");
    notice += kwcalc::Hex({address, 4});
    notice += u",";
    notice.AppendInt(int32_t(bytes));
    Post(&target, u"KWNotifyChangeMem", notice.c_str());
}

int32_t Write(CTargetSock& target, uint64_t address, const KWBytes& bytes, CKWStr& result) {
    std::u16string error;
    const uint64_t changed = WriteMemory(address, bytes, error);
    if (changed != 0)
        NotifyChange(target, address, changed);
    return changed == bytes.size() ? kKWDone : Refuse(result, error);
}

} // namespace kwforms
