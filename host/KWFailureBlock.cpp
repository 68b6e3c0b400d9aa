/*
 * Turns a parsed failure record and its resolved frames into the text block added to the log.
 * FormatFailureBlock writes the local time, the signal number with the names SignalNames finds,
 * and the failing address, then one line per frame in the order given. Each frame field passes
 * through OrNotKnown, so an empty field prints as "N/A" and a long one is cut to kFieldLimit bytes
 * on a character boundary.
 */
#include "KWFailureBlock.h"

#include <cxxabi.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace kwfailure {

namespace {

constexpr char kNotKnown[] = "N/A";

// SignalNames takes the first entry that matches, so the signal-specific entries, listed first,
// win over those with signal 0.
struct KWCodeName {
    int signal; // 0: any signal
    int code;
    const char* name;
};

constexpr KWCodeName kCodeNames[] = {
    {SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR"}, {SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR"},
    {SIGSEGV, 3, "SEGV_BNDERR"},           {SIGSEGV, 4, "SEGV_PKUERR"},
    {SIGBUS, BUS_ADRALN, "BUS_ADRALN"},    {SIGBUS, BUS_ADRERR, "BUS_ADRERR"},
    {SIGBUS, BUS_OBJERR, "BUS_OBJERR"},    {SIGBUS, 4, "BUS_MCEERR_AR"},
    {SIGBUS, 5, "BUS_MCEERR_AO"},          {SIGFPE, FPE_INTDIV, "FPE_INTDIV"},
    {SIGFPE, FPE_INTOVF, "FPE_INTOVF"},    {SIGFPE, FPE_FLTDIV, "FPE_FLTDIV"},
    {SIGFPE, FPE_FLTOVF, "FPE_FLTOVF"},    {SIGFPE, FPE_FLTUND, "FPE_FLTUND"},
    {SIGFPE, FPE_FLTRES, "FPE_FLTRES"},    {SIGFPE, FPE_FLTINV, "FPE_FLTINV"},
    {SIGFPE, FPE_FLTSUB, "FPE_FLTSUB"},    {SIGILL, ILL_ILLOPC, "ILL_ILLOPC"},
    {SIGILL, ILL_ILLOPN, "ILL_ILLOPN"},    {SIGILL, ILL_ILLADR, "ILL_ILLADR"},
    {SIGILL, ILL_ILLTRP, "ILL_ILLTRP"},    {SIGILL, ILL_PRVOPC, "ILL_PRVOPC"},
    {SIGILL, ILL_PRVREG, "ILL_PRVREG"},    {SIGILL, ILL_COPROC, "ILL_COPROC"},
    {SIGILL, ILL_BADSTK, "ILL_BADSTK"},    {0, SI_USER, "SI_USER"},
    {0, SI_KERNEL, "SI_KERNEL"},           {0, SI_QUEUE, "SI_QUEUE"},
    {0, SI_TIMER, "SI_TIMER"},             {0, SI_MESGQ, "SI_MESGQ"},
    {0, SI_ASYNCIO, "SI_ASYNCIO"},         {0, SI_SIGIO, "SI_SIGIO"},
    {0, SI_TKILL, "SI_TKILL"},
};

// Only these five signals have names here; any other prints as "SIG" followed by its number.
std::string SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIG" + std::to_string(signal);
    }
}

// At most the limit of bytes, never ending inside a UTF-8 sequence.
std::string Cut(std::string text) {
    if (text.size() <= kFieldLimit)
        return text;
    // text[end] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut
    // moves back, so it ends before the sequence's lead byte. With a three-byte character in bytes
    // 1022 to 1024, text[1023] is a continuation byte, end becomes 1022, and the whole character
    // goes.
    std::size_t end = kFieldLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string OrNotKnown(std::string text) { return text.empty() ? kNotKnown : Cut(std::move(text)); }

std::string_view FileName(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool CutSuffix(std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    text.resize(text.size() - suffix.size());
    return true;
}

std::string Demangled(std::string_view symbol) {
    const std::string mangled(symbol);
    // Only names with the "_Z" prefix go to the demangler; any other name, or one it refuses
    // (nonzero status), is returned unchanged.
    if (mangled.rfind("_Z", 0) != 0)
        return mangled;
    int status = 0;
    // The demangler's answer is malloc'd; the unique_ptr frees it on every return path.
    const std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                            &std::free);
    return status == 0 && plain != nullptr ? std::string(plain.get()) : mangled;
}

} // namespace

std::string SignalNames(int signal, int code) {
    std::string names = SignalName(signal) + "/";
    for (const KWCodeName& entry : kCodeNames)
        if ((entry.signal == signal || entry.signal == 0) && entry.code == code)
            return names + entry.name;
    return names + std::to_string(code);
}

std::string ReadableFunctionName(std::string_view symbol) {
    std::string name = Demangled(symbol);
    // Clone suffixes can repeat; each pass drops the last " [clone " group while the name still
    // ends in ']'.
    for (std::size_t clone; (clone = name.rfind(" [clone ")) != std::string::npos && name.back() == ']';)
        name.resize(clone);
    // Qualifiers come off in any order and number; " &&" is tried before " &" so that it goes
    // whole.
    while (CutSuffix(name, " const") || CutSuffix(name, " volatile") || CutSuffix(name, " &&") ||
           CutSuffix(name, " &") || CutSuffix(name, " noexcept")) {
    }
    if (name.empty() || name.back() != ')')
        return name;
    // The parameter list is the last bracketed group; brackets inside it (function pointers) nest.
    int depth = 0;
    // Walking back from the final ')', depth counts open brackets, and where it returns to 0 is
    // the list's '('. For "Run(int (*)(char))" that is the '(' after "Run", leaving "Run";
    // brackets that never balance leave the name whole.
    for (std::size_t i = name.size(); i-- > 0;) {
        depth += name[i] == ')' ? 1 : name[i] == '(' ? -1 : 0;
        if (depth == 0) {
            name.resize(i);
            break;
        }
    }
    return name;
}

std::string FormatFailureBlock(const KWFailureRecord& record, const std::vector<KWResolvedFrame>& frames) {
    const std::time_t when = std::time_t(record.time);
    std::tm local{};
    localtime_r(&when, &local);
    char line[96];
    std::snprintf(line, sizeof line, "A error occurred at %04d/%02d/%02d %02d:%02d:%02d\n", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string block = line;
    std::snprintf(line, sizeof line, "ErrorCode:%08X ", unsigned(record.signal));
    block += line + SignalNames(record.signal, record.code) + "\n";
    // At least eight hex digits; a larger address prints with as many digits as it needs.
    std::snprintf(line, sizeof line, "Address:%08llX\n", static_cast<unsigned long long>(record.pc));
    block += line;
    block += "CallStack:\n";
    for (const KWResolvedFrame& frame : frames) {
        block += OrNotKnown(frame.symbol.empty() ? std::string() : ReadableFunctionName(frame.symbol));
        block += "():[";
        // Only the last component of each path is printed, split at '/' or '\\'.
        block += OrNotKnown(std::string(FileName(frame.modulePath)));
        block += "] (";
        block += OrNotKnown(std::string(FileName(frame.sourcePath)));
        block += ":";
        block += frame.line > 0 ? std::to_string(frame.line) : kNotKnown;
        block += ")\n";
    }
    block += std::string(70, '-');
    block += "\n\n";
    return block;
}

} // namespace kwfailure
