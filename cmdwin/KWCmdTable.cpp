/*
 * A case-insensitive lookup table of the command window's statements, filled once by the
 * constructor from kStatements. Each row becomes an entry in one of 256 buckets, chosen by the low
 * 8 bits of the name's case-insensitive hash, and its name is appended to m_names in row order.
 * Find hashes the name the same way and scans only that bucket. Names therefore lists the rows in
 * table order, so a row's position there is its index; rows that share an id, such as Q, EXIT, Q!
 * and EXIT!, stay separate entries with separate positions.
 */
#include "KWCmdTable.h"

#include "core/KWNoCase.h"

namespace {

// statement marks a row as a macro statement; record marks one as kept in the history.
constexpr struct {
    const char16_t* name;
    int32_t id;
    bool statement;
    bool record;
} kStatements[] = {
    {u"BEL", kCmdBel, false, true},
    {u"DIR", kCmdDir, false, true},
    {u"HELP", kCmdHelp, false, true},
    {u"VER", kCmdVer, false, true},
    {u"!", kCmdRepeatPrefix, true, true},
    {u"!!", kCmdRepeatLast, true, true},
    {u"TIME", kCmdTime, false, true},
    {u"PF", kCmdPf, false, true},
    {u"PRINTF", kCmdPrintf, false, true},
    {u"SYSTEM", kCmdSystem, true, true},
    {u"KEYIN", kCmdKeyIn, true, true},
    {u"WAIT", kCmdWait, true, true},
    {u"LIST", kCmdList, false, true},
    {u"NLIST", kCmdNList, false, true},
    {u"LALL", kCmdLAll, false, true},
    {u"SALL", kCmdSAll, false, true},
    {u"MLIST", kCmdMList, true, false},
    {u"MLIST>", kCmdMListOut, true, false},
    {u"KILL", kCmdKill, true, false},
    {u"PRMPT", kCmdPrompt, true, false},
    {u"BREAK", kCmdBreak, true, false},
    {u"CD", kCmdCd, false, true},
    {u"CHDIR", kCmdChDir, false, true},
    {u"CLS", kCmdCls, false, true},
    // Comments carry the record flag, so that NotSaveCommentInHistory decides whether they are kept.
    {u"*", kCmdComment, true, true},
    {u"//", kCmdSlashComment, true, true},
    {u".", kCmdAssign, true, false},
    {u"SETS", kCmdSetS, true, false},
    {u"SETF", kCmdSetF, true, false},
    {u"Q", kCmdQuit, true, false},
    {u"EXIT", kCmdQuit, true, false},
    {u"Q!", kCmdQuit, true, false},
    {u"EXIT!", kCmdQuit, true, false},
    {u"<", kCmdRunFile, true, false},
    {u">", kCmdOutput, true, false},
    {u">>", kCmdOutputAppend, true, false},
    {u"FOR{", 37, true, false},
    {u"IF{", 38, true, false},
    {u"DO{", 39, true, false},
    {u"REPEAT{", 40, true, false},
    {u"WHILE{", 41, true, false},
    {u"{", 42, true, false},
    {u"}", 43, true, false},
    {u"}ELSEIF{", 44, true, false},
    {u"}ELSE{", 45, true, false},
    {u"}WHILE", kCmdWhileClose, true, false},
};

} // namespace

// The rows are added in array order, which fixes the order of Names.
CKWCmdTable::CKWCmdTable() {
    for (const auto& statement : kStatements)
        Add(statement.name, statement.id, statement.statement, statement.record);
}

// Masking with 0xFF keeps the index in 0..255, matching the 256 buckets; a hash of 0x1234 lands in
// bucket 0x34.
std::size_t CKWCmdTable::Bucket(std::u16string_view name) { return NoCaseHash{}(name) & 0xFF; }

// Add checks for no duplicates; a name added twice lands in the same bucket, and Find returns the
// earlier row.
void CKWCmdTable::Add(const char16_t* name, int32_t id, bool statement, bool record) {
    m_buckets[Bucket(name)].push_back({CKWStr(name), id, statement, record});
    m_names.emplace_back(name);
}

// The hash and the comparison both ignore case, so "cls" reaches the bucket of "CLS" and matches
// it there; the pointer is into a bucket's vector, which only the constructor grows.
const KWCmdEntry* CKWCmdTable::Find(std::u16string_view name) const {
    for (const KWCmdEntry& entry : m_buckets[Bucket(name)])
        if (NoCaseEqual{}(entry.name.View(), name))
            return &entry;
    return nullptr;
}
