// The operations on ranges of memory: search (KWSEARCHMEMORY, with KWGETBIOSPROGRESS for its progress
// and cancel), fill, move, save and load (KWMemoryCtrl), and their dialogs (KWMemoryCtrl_ShowF, _ShowM,
// _ShowW, _ShowR, KWSymAddrSelect_Show). All need a stopped target; a refusal answers -10 with the
// translated reason and changes nothing; every write is told with KWNotifyChangeMem.
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/memory/MemoryArguments.h"
#include "components/target/memory/MemoryDialogModel.h"
#include "components/target/memory/MemoryRanges.h"
#include "components/target/memory/MemorySearch.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/TargetSock.h"
#include "components/target/ui/MemoryDialog.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <cstdio>

using namespace kwtarget;
using namespace kwforms;

namespace {

// The address of words[i] by KWCALC's rules; nothing with the reason in result.
std::optional<uint64_t> AddressAt(const std::vector<KWArgument>& words, std::size_t i, CKWStr& result) {
    // Unlike Argument, this works on SplitArguments' words; an absent or empty word is refused,
    // and the rest is evaluated as a four-byte address.
    if (i >= words.size() || words[i].text.empty()) {
        Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
        return std::nullopt;
    }
    return ValueOf(words[i].text, 4, result);
}

// [words[first], words[first + 1]] as an address and its length.
std::optional<std::pair<uint64_t, uint64_t>> RangeAt(const std::vector<KWArgument>& words, std::size_t first, CKWStr& result) {
    // The second word is an end address, not a length; RangeLength turns the pair into a length
    // and sets the reason when it refuses them.
    const std::optional<uint64_t> start = AddressAt(words, first, result);
    const std::optional<uint64_t> end = start ? AddressAt(words, first + 1, result) : std::nullopt;
    if (!end)
        return std::nullopt;
    std::u16string error;
    const std::optional<uint64_t> length = RangeLength(*start, *end, error);
    if (!length) {
        Refuse(result, error);
        return std::nullopt;
    }
    return std::pair{*start, *length};
}

// kKWDone means the target is ready; callers compare the answer with it and refuse when it
// differs.
int32_t Unready(CKWStr& result) {
    const std::optional<std::u16string> why = Unavailable();
    return why ? Refuse(result, *why) : kKWDone;
}

// "0x<pos>,0x<mask>,{0x<value>|"<text>"},<1|2|4>,/FORWARD|/BACKWARD[,/Limit=0x<addr>]" => "0x%08x"
int32_t SearchMemory(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    std::u16string error;
    // The request is parsed before the target is checked, so a malformed request is refused with
    // its own reason even when the target is unavailable.
    const std::optional<KWSearchRequest> request = ParseSearchRequest(arguments, error);
    if (!request)
        return Refuse(result, error);
    if (Unready(result) != kKWDone)
        return kKWRefused;
    const CMemorySearch::Outcome outcome = CMemorySearch::Run(*request, &ReadReadablePieces);
    switch (outcome.kind) {
    case CMemorySearch::Outcome::Kind::Found: {
        char text[16];
        // The found address is cut to 32 bits and written as eight lower-case digits, e.g.
        // 0x20000010.
        std::snprintf(text, sizeof text, "0x%08x", unsigned(outcome.address));
        return Answer(result, Utf8ToUtf16(text));
    }
    case CMemorySearch::Outcome::Kind::NotFound: return Refuse(result, CalcMessage(u"MemOps_Not_Found"));
    case CMemorySearch::Outcome::Kind::Cancelled: return Refuse(result, CalcMessage(u"MemOps_Cancelled"));
    case CMemorySearch::Outcome::Kind::Failed: return Refuse(result, outcome.why);
    }
    // Reached only by an outcome kind that none of the four cases names.
    return kKWRefused;
}

// "" => "<percent>,<done bytes>,<total bytes>" of the running search ("0,0,0" with none), at once;
// "/CANCEL" ends it after its current block.
int32_t SearchProgress(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<KWArgument> words = SplitArguments(arguments);
    if (!words.empty()) {
        // Any first word other than "/CANCEL", in any case, is answered as unknown.
        if (ToLowerAscii(words[0].text) != u"/cancel")
            return kKWUnknown;
        CMemorySearch::Cancel();
        return kKWDone;
    }
    const KWSearchProgress progress = CMemorySearch::Progress();
    // The percentage is rounded down: 3000 bytes done of 12000 gives 25. A total of 0 gives 0 and
    // never divides.
    const uint64_t percent = progress.total == 0 ? 0 : progress.done * 100 / progress.total;
    // 64 characters are enough: three 20-digit numbers, two commas and the terminator need 63.
    char text[64];
    std::snprintf(text, sizeof text, "%llu,%llu,%llu", static_cast<unsigned long long>(percent),
                  static_cast<unsigned long long>(progress.done), static_cast<unsigned long long>(progress.total));
    return Answer(result, Utf8ToUtf16(text));
}

// "/Fill,<start>,<end>,<value>[,<1|2|4>]": the value repeated little-endian, the last one cut short.
int32_t Fill(CTargetSock& target, const std::vector<KWArgument>& words, CKWStr& result) {
    const std::optional<std::pair<uint64_t, uint64_t>> range = RangeAt(words, 1, result);
    if (!range)
        return kKWRefused;
    // Without a fifth word the value fills single bytes.
    std::optional<int> width = 1;
    if (words.size() > 4)
        width = WidthOf(&words[4].text, result);
    if (words.size() < 4 || words[3].text.empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    // The value is checked and masked against the width, so "0x1234" with width 2 over 5 bytes
    // writes 34 12 34 12 34.
    const std::optional<uint64_t> value = width ? ValueOf(words[3].text, *width, result) : std::nullopt;
    if (!value)
        return kKWRefused;
    return Write(target, range->first, FillBytes(*value, *width, range->second), result);
}

// "/Move,<start>,<end>,<dest>": as memmove, whichever way the two ranges overlap.
int32_t Move(CTargetSock& target, const std::vector<KWArgument>& words, CKWStr& result) {
    const std::optional<std::pair<uint64_t, uint64_t>> range = RangeAt(words, 1, result);
    const std::optional<uint64_t> destination = range ? AddressAt(words, 3, result) : std::nullopt;
    if (!destination)
        return kKWRefused;
    std::u16string error;
    // The whole source range is read before anything is written, which is why an overlap in either
    // direction cannot mix old and new bytes.
    const std::optional<KWBytes> bytes = ReadMemory(range->first, range->second, error);
    return bytes ? Write(target, *destination, *bytes, result) : Refuse(result, error);
}

// "/Save,<start>,<end>,"<file>",{/BIN|/HEX|<dump>,<radix>}"
int32_t Save(CTargetSock&, const std::vector<KWArgument>& words, CKWStr& result) {
    const std::optional<std::pair<uint64_t, uint64_t>> range = RangeAt(words, 1, result);
    if (!range)
        return kKWRefused;
    // The file is word 3 and the format word 4; a sixth word, when present, is the radix for a
    // dump format.
    if (words.size() < 5 || words[3].text.empty() || words[4].text.empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    std::u16string error;
    const std::optional<KWSaveFormat> format = SaveFormatOf(words[4].text, words.size() > 5 ? words[5].text : u"", error);
    if (!format)
        return Refuse(result, error);
    const std::string path = Utf16ToUtf8(words[3].text);
    // The file is written only after the whole range has been read, so a failed read leaves no
    // file behind.
    const std::optional<KWBytes> bytes = ReadMemory(range->first, range->second, error);
    if (!bytes || !SaveRangeFile(path, SavedContent(*format, range->first, *bytes), error))
        return Refuse(result, error);
    return kKWDone;
}

// "/Load,<start>,"<file>"": the whole file checked, and every range it fills found writable, before
// anything is written.
int32_t Load(CTargetSock& target, const std::vector<KWArgument>& words, CKWStr& result) {
    const std::optional<uint64_t> start = AddressAt(words, 1, result);
    if (!start)
        return kKWRefused;
    if (words.size() < 3 || words[2].text.empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    std::u16string error;
    const std::optional<std::vector<KWMemoryPiece>> pieces = LoadedPieces(Utf16ToUtf8(words[2].text), *start, error);
    if (!pieces)
        return Refuse(result, error);
    // Each piece's range is read first, and a read that fails refuses the load before any byte is
    // written.
    for (const KWMemoryPiece& piece : *pieces)
        if (!ReadMemory(piece.address, piece.bytes.size(), error))
            return Refuse(result, error);
    // The writes stop at the first failure, whose reason Write has already put in result; the
    // pieces before it stay written.
    for (const KWMemoryPiece& piece : *pieces)
        if (Write(target, piece.address, piece.bytes, result) != kKWDone)
            return kKWRefused;
    return kKWDone;
}

int32_t MemoryControl(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<KWArgument> words = SplitArguments(arguments);
    const std::u16string form = words.empty() ? std::u16string() : ToLowerAscii(words[0].text);
    // The form picks its handler, so all four share the readiness check below.
    int32_t (*run)(CTargetSock&, const std::vector<KWArgument>&, CKWStr&) = nullptr;
    if (form == u"/fill")
        run = &Fill;
    else if (form == u"/move")
        run = &Move;
    else if (form == u"/save")
        run = &Save;
    else if (form == u"/load")
        run = &Load;
    // An unknown form is answered before the readiness check, so it is never refused because the
    // target is unavailable.
    if (run == nullptr)
        return kKWUnknown;
    // Checked before the values, which may need GDB.
    if (Unready(result) != kKWDone)
        return kKWRefused;
    return run(target, words, result);
}

// Each dialog form passes its arguments unchanged to ShowMemoryDialog, differing only in the
// dialog kind.
int32_t ShowFill(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return ShowMemoryDialog(&target, KWMemoryDialogKind::Fill, arguments, result);
}
int32_t ShowMove(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return ShowMemoryDialog(&target, KWMemoryDialogKind::Move, arguments, result);
}
int32_t ShowSave(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return ShowMemoryDialog(&target, KWMemoryDialogKind::Save, arguments, result);
}
int32_t ShowLoad(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return ShowMemoryDialog(&target, KWMemoryDialogKind::Load, arguments, result);
}
int32_t ShowAddress(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return ShowMemoryDialog(&target, KWMemoryDialogKind::Address, arguments, result);
}

// The usage texts give the argument order that the handlers above read by position.
constexpr KWTargetCommand kCommands[] = {
    {u"KWSEARCHMEMORY", &SearchMemory,
     u"KWSEARCHMEMORY 0x<pos>,0x<mask>,{0x<value> | \"<text>\"},{1 | 2 | 4},{/FORWARD | /BACKWARD}[,/Limit=0x<addr>] => 0x<address>"},
    {u"KWGETBIOSPROGRESS", &SearchProgress, u"KWGETBIOSPROGRESS => <percent>,<done>,<total>\nKWGETBIOSPROGRESS /CANCEL"},
    {u"KWMemoryCtrl", &MemoryControl,
     u"KWMemoryCtrl /Fill,<start>,<end>,<value>[,{1 | 2 | 4}]\nKWMemoryCtrl /Move,<start>,<end>,<dest>\n"
     u"KWMemoryCtrl /Save,<start>,<end>,\"<file>\",{/BIN | /HEX | <dump>,<radix>}\nKWMemoryCtrl /Load,<start>,\"<file>\""},
    {u"KWMemoryCtrl_ShowF", &ShowFill, u"KWMemoryCtrl_ShowF <value>,<start>,<end>,<bytes per cell>: the fill dialog"},
    {u"KWMemoryCtrl_ShowM", &ShowMove, u"KWMemoryCtrl_ShowM <start>,<end>: the move dialog"},
    {u"KWMemoryCtrl_ShowW", &ShowSave, u"KWMemoryCtrl_ShowW <start>,<end>,<dump>,<radix>: the save dialog"},
    {u"KWMemoryCtrl_ShowR", &ShowLoad, u"KWMemoryCtrl_ShowR <start>: the load dialog"},
    {u"KWSymAddrSelect_Show", &ShowAddress, u"KWSymAddrSelect_Show <caption>,/Addr => 0x<address>: the address dialog"},
};

} // namespace

// The span refers to the static table and stays valid for the whole run.
std::span<const KWTargetCommand> MemoryOperationCommands() { return kCommands; }
