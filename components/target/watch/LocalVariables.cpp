/*
 * Rebuilds the local window's items from GDB's listing of the innermost frame at a stop.
 * RebuildLocals names the frame's function, lists its variables with simple values and puts
 * arguments before locals. SameItems then decides whether the LineInfo items still match by
 * function and name, in order. A match keeps the keys; otherwise LineInfo is made again with one
 * Item key per variable. Every key then gets the frame's type and value through
 * CVarObjects::SetFrameValue.
 */
#include "components/target/watch/LocalVariables.h"

#include "components/target/breaks/ProgramCounter.h"
#include "components/target/disasm/DisasmCache.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"
#include "components/target/watch/NodeKeys.h"
#include "components/target/watch/VarObjects.h"

#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <algorithm>

namespace kwtarget {

namespace {

struct KWFrameVariable {
    std::string name;
    std::string type;
    std::string value; // empty for an aggregate ("--simple-values" gives none)
};

// The frame's function: by the program's symbols at the stop's PC, which costs GDB nothing; GDB is
// asked only when they cannot tell.
std::string FrameFunction() {
    // Read's message is not needed: a failed read, or a PC under no symbol, falls through to
    // asking GDB.
    std::u16string ignored;
    if (const std::optional<uint32_t> pc = CProgramCounter::Instance().Read(ignored))
        if (std::string name = FunctionHolding(*pc); !name.empty())
            return name;
    const KWMiResult frame = CTargetSession::Instance().Command("-stack-info-frame");
    // A failed command or an answer without a frame tuple gives an empty name, which then matches
    // only items whose Func is empty.
    const kwmi::Value* tuple = frame.done ? frame.results.Find("frame") : nullptr;
    return tuple != nullptr ? std::string(tuple->Text("func")) : std::string();
}

// The keys of info when they are the items of function's variables, in that order.
std::optional<std::vector<int32_t>> SameItems(int32_t info, const std::u16string& function, const std::vector<KWFrameVariable>& variables) {
    const CKWDBAccess& db = KWDatabase();
    const std::vector<int32_t> keys = db.GetKeyIdList(info);
    // Only the count, Func and NodeName are compared, position by position: items [a, b] against
    // variables [b, a] fail. Types are not compared, since every value is written again
    // afterwards.
    if (keys.size() != variables.size())
        return std::nullopt;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (db.GetStr(keys[i], u"Func").Text() != function || db.GetStr(keys[i], u"NodeName").Text() != Utf8ToUtf16(variables[i].name))
            return std::nullopt;
    return keys;
}

} // namespace

std::string FunctionHolding(uint64_t address) {
    const KWFunctionSymbol* best = nullptr;
    for (const KWFunctionSymbol& symbol : CDisasmCache::Instance().Map().FunctionSymbols()) {
        // The lowest bit of a symbol's value is cleared before comparing, so a value of 0x101
        // counts as a start at 0x100.
        const uint32_t start = symbol.value & ~uint32_t(1);
        // No end is checked: an address past a function's last byte still maps to the nearest
        // start below it. On equal starts the first symbol listed wins.
        if (start <= address && (best == nullptr || start > (best->value & ~uint32_t(1))))
            best = &symbol;
    }
    return best != nullptr ? best->name : std::string();
}

std::optional<std::vector<int32_t>> RebuildLocals(std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    const std::string function = FrameFunction();
    const KWMiResult answer = CTargetSession::Instance().Command("-stack-list-variables --simple-values");
    const kwmi::Value* list = answer.done ? answer.results.Find("variables") : nullptr;
    if (list == nullptr) {
        error = CalcMessage(u"WatchValue_No_Frame", Utf8ToUtf16(answer.message));
        return std::nullopt;
    }
    std::vector<KWFrameVariable> arguments, locals;
    // Arguments keep GDB's order and locals follow in theirs: x(arg), i, y(arg) becomes x, y, i.
    for (const kwmi::Value& variable : list->items)
        (variable.Text("arg") == "1" ? arguments : locals)
            .push_back({std::string(variable.Text("name")), std::string(variable.Text("type")), std::string(variable.Text("value"))});
    arguments.insert(arguments.end(), locals.begin(), locals.end());
    const CKWDBAccess& db = KWDatabase();
    const std::u16string func = Utf8ToUtf16(function);
    int32_t info = WindowLineInfo(KWWatchWindow::Local, 0, true);
    std::optional<std::vector<int32_t>> keys = SameItems(info, func, arguments);
    if (!keys) {
        // On any mismatch the old LineInfo key is deleted and fetched again by name with create
        // set, so no old item key is reused.
        const int32_t parent = db.GetParentKeyId(info);
        db.DeleteKey(info);
        info = db.GetKeyIdByName(parent, u"LineInfo", true);
        keys.emplace();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const int32_t key = db.AddKey(info, (u"Item" + Utf8ToUtf16(std::to_string(i))).c_str());
            db.SetValue(key, u"NodeName", Utf8ToUtf16(arguments[i].name).c_str());
            db.SetValue(key, u"Type", u"SYMBOL");
            db.SetValue(key, u"Func", func.c_str());
            db.SetValue(key, u"File", u"");
            db.SetValue(key, u"TopKeyID", Utf8ToUtf16(std::to_string(key)).c_str());
            keys->push_back(key);
        }
    }
    // Runs for kept and new keys alike; for kept keys, SameItems already checked that there is one
    // key per variable.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        CVarObjects::Instance().SetFrameValue((*keys)[i], arguments[i].type, arguments[i].value);
    return keys;
}

} // namespace kwtarget
