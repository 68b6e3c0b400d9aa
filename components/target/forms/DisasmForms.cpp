// The disassembly's commands: the window's rows (KWGetDisasm_DB, to its LineInfo, or to
// \DB_View\TempAsm for a look backwards), the source display (KWSETDISASMMODE), the cache
// (KWCACHECLEAR /DISASM), one instruction as text (KWDISASMSTR) and the search (KWSEARCHDISASM, its
// progress and cancel through KWGETBIOSPROGRESS). The rows' form and the cache are in disasm/. A
// refusal answers -10 with the translated reason and leaves what the window shows as it was.
#include "components/target/disasm/CodeSearch.h"
#include "components/target/disasm/DisasmCache.h"
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/memory/MemoryArguments.h"
#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"
#include "components/target/watch/VarObjects.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"

#include <optional>
#include <string>
#include <vector>

using namespace kwtarget;
using namespace kwforms;

namespace {

// GetRows accepts counts from 1 to this bound inclusive; 4097 is refused.
constexpr uint64_t kMaxRows = 4096;
// The window whose LineInfo receives the rows unless /KEYID is given.
constexpr char16_t kWindow[] = u"DisasmWin";
// The key under the View root that receives the rows with /KEYID.
constexpr char16_t kLookBack[] = u"TempAsm";
// The key under the View root that Search empties and fills with its hit.
constexpr char16_t kSearchHit[] = u"SearchAsm";

// All commands share this one cache, so KWCACHECLEAR /DISASM affects every later request.
CDisasmCache& Cache() { return CDisasmCache::Instance(); }

bool IsOption(std::u16string_view word, std::u16string_view option) { return SameTextNoCase(word, option); }

// "<address>[/<type>[#<sub>]]": the address hexadecimal ("0x" allowed), the type A, S or L, the number decimal.
std::optional<KWRowPlace> PlaceOf(std::u16string_view text) {
    KWRowPlace place;
    const std::size_t slash = text.find(u'/');
    // The part before the first slash, with any 0x removed, must be hexadecimal: "0x1A4/S#2" gives
    // address 0x1A4.
    const std::optional<uint64_t> address = WholeDigits(WithoutHexPrefix(text.substr(0, slash)), 16, 8);
    if (!address)
        return std::nullopt;
    place.address = *address;
    // Without a slash, type and sub keep KWRowPlace's defaults.
    if (slash == std::u16string_view::npos)
        return place;
    std::u16string_view type = text.substr(slash + 1);
    const std::size_t hash = type.find(u'#');
    if (hash != std::u16string_view::npos) {
        // The sub number after "#" is decimal: "/S#2" gives 2; a non-number refuses the whole
        // place.
        const std::optional<uint64_t> sub = WholeDigits(type.substr(hash + 1), 10, 4);
        if (!sub)
            return std::nullopt;
        place.sub = int(*sub);
        type = type.substr(0, hash);
    }
    // A single lower-case letter is raised: "s" becomes 'S'; the size check below rejects anything
    // but one letter.
    const char16_t letter = type.size() == 1 && type[0] >= u'a' && type[0] <= u'z' ? char16_t(type[0] - u'a' + u'A') : type.empty() ? 0 : type[0];
    // "/" with no letter, "/AB" or "/X" are refused.
    if (type.size() != 1 || (letter != u'A' && letter != u'S' && letter != u'L'))
        return std::nullopt;
    place.type = letter;
    return place;
}

void WriteRows(int32_t info, const std::vector<KWDisasmRow>& rows) {
    const CKWDBAccess& db = KWDatabase();
    for (const KWDisasmRow& row : rows) {
        // Each row appends five values in a fixed order; a negative sub leaves SubIndex empty.
        db.AddValue(info, u"Type", std::u16string(1, row.type).c_str());
        db.AddValue(info, u"status", u"");
        db.AddValue(info, u"Index", HexWord(row.address).c_str());
        db.AddValue(info, u"SubIndex", row.sub < 0 ? u"" : Utf8ToUtf16(std::to_string(row.sub)).c_str());
        db.AddValue(info, u"Content", row.content.c_str());
    }
    // Count is the number of rows written here; Total is the cache map's row count.
    db.SetInt(info, u"Count", int32_t(rows.size()));
    db.SetValue(info, u"Total", Utf8ToUtf16(std::to_string(Cache().Map().TotalRows())).c_str());
    // Where the rows' scale starts: the window turns a scroll position into an address with it.
    db.SetValue(info, u"First", HexWord(Cache().Map().Lowest()).c_str());
}

// "<line>,<count>[,/prev][,/KEYID]"
int32_t GetRows(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const std::vector<std::u16string> words = Arguments(arguments);
    // Both the place and the count are required.
    if (words.size() < 2)
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    const std::optional<KWRowPlace> place = PlaceOf(words[0]);
    if (!place)
        return Refuse(result, CalcMessage(u"Disasm_Bad_Line", words[0]));
    const std::optional<uint64_t> count = WholeDigits(words[1], 10, 4);
    // The count is decimal, from 1 to kMaxRows.
    if (!count || *count < 1 || *count > kMaxRows)
        return Refuse(result, CalcMessage(u"MemRows_Bad_Count", words[1]));
    bool back = false, lookBack = false;
    // Options follow the second word in any case and order; an unknown one refuses the command
    // before the cache is touched.
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (IsOption(words[i], u"/prev"))
            back = true;
        else if (IsOption(words[i], u"/KEYID"))
            lookBack = true;
        else
            return Refuse(result, CalcMessage(u"MemRows_Bad_Option", words[i]));
    }
    // Checked after the arguments, so a malformed request is reported even when disconnected.
    if (!CTargetSession::Instance().Connected())
        return Refuse(result, CalcMessage(u"Target_Not_Connected"));
    std::u16string why;
    const std::optional<std::vector<KWDisasmRow>> rows =
        Cache().Rows(*place, *count, back, &DisassembleWithGdb, ProjectSources(projectId), why);
    if (!rows)
        return Refuse(result, why);
    // The target key is emptied before writing, so no rows from an earlier request remain.
    WriteRows(lookBack ? EmptiedLineInfo(KWDatabase().Root(KWRoot::View), kLookBack) : EmptiedLineInfo(kWindow), *rows);
    return kKWDone;
}

// "LABLESRCDISP,ON|OFF"
int32_t SetMode(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    // Exactly two words, any case: LABLESRCDISP, then ON or OFF.
    if (words.size() != 2 || !IsOption(words[0], u"LABLESRCDISP") || (!IsOption(words[1], u"ON") && !IsOption(words[1], u"OFF")))
        return Refuse(result, CalcMessage(u"Disasm_Bad_Mode", arguments));
    Cache().ShowSource(IsOption(words[1], u"ON"));
    return kKWDone;
}

// "/DISASM"
int32_t ClearCache(CTargetSock&, const char16_t* arguments, CKWStr&, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    // /SYM drops only the watch objects; the disassembly cache is kept.
    if (words.size() == 1 && IsOption(words[0], u"/SYM")) {
        ForgetVariableObjects(); // the watch values are read anew from new objects
        return kKWDone;
    }
    // Anything else answers kKWUnknown and leaves result untouched, unlike the refusals elsewhere.
    if (words.size() != 1 || !IsOption(words[0], u"/DISASM"))
        return kKWUnknown;
    Cache().Clear();
    return kKWDone;
}

// "<addr>,/CODE,/NOSYMSEARCH,/NOSYMBOL" => "<instruction's addr>,<code bytes> <instruction>"; with
// "/Next" => "<instruction's addr>,<next instruction's addr>".
int32_t InstructionText(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    // A bad address returns with result as AddressOf left it.
    if (!address)
        return kKWRefused;
    bool next = false, symbols = true;
    // Options start after the address; /CODE and /NOSYMSEARCH are accepted but change nothing, and
    // code bytes are always included.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (IsOption(words[i], u"/Next"))
            next = true;
        else if (IsOption(words[i], u"/NOSYMBOL"))
            symbols = false;
        else if (!IsOption(words[i], u"/CODE") && !IsOption(words[i], u"/NOSYMSEARCH"))
            return Refuse(result, CalcMessage(u"MemRows_Bad_Option", words[i]));
    }
    if (!CTargetSession::Instance().Connected())
        return Refuse(result, CalcMessage(u"Target_Not_Connected"));
    // An address inside an instruction (or a data word) means that one: the answer names its start.
    std::u16string why;
    const std::optional<KWAsmUnit> unit = Cache().UnitAt(*address, &DisassembleWithGdb, why);
    if (!unit)
        return Refuse(result, why);
    const std::u16string here = HexWord(unit->address) + u",";
    if (!next)
        return Answer(result, here + CodeBytes(unit->bytes) + u" " + (symbols ? unit->instruction : WithoutSymbols(unit->instruction)));
    const std::optional<KWAsmUnit> after = Cache().UnitAfter(*unit, &DisassembleWithGdb, why);
    // An empty reason means there is no next instruction, so the message names the current one's
    // address.
    if (!after)
        return Refuse(result, why.empty() ? CalcMessage(u"Disasm_No_Next", Utf8ToUtf16(HexAddress(unit->address))) : why);
    return Answer(result, here + HexWord(after->address));
}

// "<start>,<end>,"<text>"[,/MatchCase][,/Up]" => "<addr %08X>", the hit in \DB_View\SearchAsm.
int32_t Search(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    // The hit's key holds the last search's hit only: a search that finds nothing leaves it empty.
    const CKWDBAccess& db = KWDatabase();
    const int32_t hit = db.GetKeyIdByName(db.Root(KWRoot::View), kSearchHit, true);
    // Emptied before the arguments are checked, so any refusal also leaves no hit.
    db.SetValue(hit, u"Address", u"");
    db.SetValue(hit, u"Content", u"");
    const std::vector<KWArgument> words = SplitArguments(arguments);
    // The quoted search text is the third argument and must not be empty.
    if (words.size() < 3 || words[2].text.empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    KWCodeSearch search;
    // ValueOf's messages are discarded: any bad bound gives the same region message.
    CKWStr unused;
    const std::optional<uint64_t> start = ValueOf(words[0].text, 4, unused);
    // The end is read only when the start was valid.
    const std::optional<uint64_t> end = start ? ValueOf(words[1].text, 4, unused) : std::nullopt;
    // An end below the start is refused; equal bounds are accepted.
    if (!end || *end < *start)
        return Refuse(result, CalcMessage(u"Search_region_is_incorrect"));
    search.start = *start;
    search.end = *end;
    search.text = words[2].text;
    for (std::size_t i = 3; i < words.size(); ++i) {
        if (IsOption(words[i].text, u"/MatchCase"))
            search.matchCase = true;
        else if (IsOption(words[i].text, u"/Up"))
            search.up = true;
        else
            return Refuse(result, CalcMessage(u"MemRows_Bad_Option", words[i].text));
    }
    // Availability is checked only after the arguments parse.
    if (const std::optional<std::u16string> why = Unavailable())
        return Refuse(result, *why);
    // Found writes both values and answers the address; NotFound and Cancelled refuse with fixed
    // messages; Failed passes the search's own reason.
    const KWCodeSearchOutcome outcome = SearchCode(search, Cache(), &DisassembleWithGdb);
    switch (outcome.kind) {
    case KWCodeSearchOutcome::Kind::Found:
        db.SetValue(hit, u"Address", HexWord(outcome.address).c_str());
        db.SetValue(hit, u"Content", outcome.content.c_str());
        return Answer(result, HexWord(outcome.address));
    case KWCodeSearchOutcome::Kind::NotFound: return Refuse(result, CalcMessage(u"Search_Finished"));
    case KWCodeSearchOutcome::Kind::Cancelled: return Refuse(result, CalcMessage(u"Disasm_Search_Cancelled"));
    case KWCodeSearchOutcome::Kind::Failed: return Refuse(result, outcome.why);
    }
    // Reached only if the outcome's kind lies outside the four cases.
    return kKWRefused;
}

// Each entry names a command, its handler and its help text.
constexpr KWTargetCommand kCommands[] = {
    {u"KWGetDisasm_DB", &GetRows,
     u"KWGetDisasm_DB <hex address>[/<A|S|L>[#<n>]],<1-4096 rows>[,/prev][,/KEYID]: the disassembly's rows to DisasmWin's LineInfo "
     u"(\\DB_View\\TempAsm with /KEYID)"},
    {u"KWSETDISASMMODE", &SetMode, u"KWSETDISASMMODE LABLESRCDISP,{ON | OFF}: functions and source lines among the rows"},
    {u"KWCACHECLEAR", &ClearCache, u"KWCACHECLEAR {/DISASM | /SYM}: the disassembly, or the watch values' objects, read anew"},
    {u"KWDISASMSTR", &InstructionText, u"KWDISASMSTR <addr>[,/CODE][,/NOSYMSEARCH][,/NOSYMBOL][,/Next]: the instruction at the address"},
    {u"KWSEARCHDISASM", &Search, u"KWSEARCHDISASM <start>,<end>,\"<text>\"[,/MatchCase][,/Up]: the first instruction holding the text"},
};

} // namespace

// The span views the static table and stays valid for the program's life.
std::span<const KWTargetCommand> DisasmCommands() { return kCommands; }
