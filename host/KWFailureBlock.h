// The block a failure adds to "ErrorLog.log", made from a record and its resolved frames, in UTF-8:
//
//   A error occurred at 2026/12/13 09:55:34        the local time of the failure
//   ErrorCode:0000000B SIGSEGV/SEGV_MAPERR         the signal's number and names
//   Address:00007F0012345678                       the failing instruction, at least 8 digits
//   CallStack:
//   Crash():[Library.so] (Crash.cpp:42)            per frame; "N/A" where unknown
//   ----------------------------------------------------------------------
//   (an empty line)
#pragma once

#include "KWFailureRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace kwfailure {

// What the symbol lookup found for one frame; empty texts and line 0 where it found nothing.
struct KWResolvedFrame {
    std::string symbol;     // as the module's symbol table holds it (mangled)
    std::string modulePath;
    std::string sourcePath;
    int line = 0;
};

// Fields longer than this are cut.
inline constexpr std::size_t kFieldLimit = 1023;

std::string FormatFailureBlock(const KWFailureRecord& record, const std::vector<KWResolvedFrame>& frames);

// "SIGSEGV/SEGV_MAPERR": the signal's name and the name of its code (the number when it has none).
std::string SignalNames(int signal, int code);

// The function's name as a reader writes it: demangled, without its parameters, qualifiers or clone
// suffix ("ns::Type::Run" of "_ZN2ns4Type3RunEi").
std::string ReadableFunctionName(std::string_view symbol);

} // namespace kwfailure
