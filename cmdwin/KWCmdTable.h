// The command window's table of statements and commands: 256 buckets by the low 8 bits of the name's
// hash (case ignored), each entry with its id and two flags: a macro statement, recorded in the
// history.
#pragma once

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Ids of the lines the interpreter tells apart.
enum KWCmdId : int32_t {
    kCmdBel = 1,
    kCmdDir = 2,
    kCmdHelp = 3,
    kCmdVer = 4,
    kCmdRepeatPrefix = 7, // !
    kCmdRepeatLast = 8,   // !!
    kCmdTime = 9,
    kCmdPf = 10,
    kCmdPrintf = 11,
    kCmdSystem = 12,
    kCmdKeyIn = 13,
    kCmdWait = 14,
    kCmdList = 15,
    kCmdNList = 16,
    kCmdLAll = 17,
    kCmdSAll = 18,
    kCmdMList = 19,
    kCmdMListOut = 20,
    kCmdKill = 21,
    kCmdPrompt = 22,
    kCmdBreak = 23,
    kCmdCd = 24,
    kCmdChDir = 25,
    kCmdCls = 26,
    kCmdComment = 27,
    kCmdSlashComment = 28,
    kCmdAssign = 29,
    kCmdRegisterAssign = 30,
    kCmdSetS = 31,
    kCmdSetF = 32,
    kCmdQuit = 33,
    kCmdRunFile = 34,
    kCmdOutput = 35,
    kCmdOutputAppend = 36,
    kCmdForOpen = 37,
    kCmdWhileClose = 46,
    kCmdDefine = 47, // "<name>{": a named macro's definition
    kCmdBusCommand = 48,
    kCmdMacroCall = 49,
};

// Result codes of the window itself.
inline constexpr int32_t kCmdNoHandler = -3671;     // a statement without a handler
inline constexpr int32_t kCmdMissingArgument = -3784;
inline constexpr int32_t kCmdWrongState = -3777;
inline constexpr int32_t kCmdUnmatchedElse = -3783;
inline constexpr int32_t kCmdNestedTooDeep = -1985;
inline constexpr int32_t kCmdNoSuchMacro = -1986;
inline constexpr int32_t kCmdBlockCannotRun = -1980;
inline constexpr int32_t kCmdMacroStopped = -1; // what a run stopped by Esc, KWMACROESC or the project's close ends with

struct KWCmdEntry {
    CKWStr name;
    int32_t id = kCmdBusCommand;
    bool statement = false;
    bool record = false;
};

class CKWCmdTable {
public:
    // The window's statements.
    CKWCmdTable();
    // The entry of name, case ignored; null for a miss.
    const KWCmdEntry* Find(std::u16string_view name) const;
    // Every name, in the order of the statements' table.
    const std::vector<CKWStr>& Names() const { return m_names; }

private:
    static std::size_t Bucket(std::u16string_view name);
    void Add(const char16_t* name, int32_t id, bool statement, bool record);

    std::array<std::vector<KWCmdEntry>, 256> m_buckets;
    std::vector<CKWStr> m_names;
};
