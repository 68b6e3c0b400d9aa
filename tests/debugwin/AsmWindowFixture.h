// The disassembly window of the installation's DebugWindows.xml on a list component, with $AsmScript
// and a recorder standing in for the debugger. The recorder answers KWGetDisasm_DB as the debugger
// does, from a made-up program: two-byte instructions from 0x100, a function row ("L") at each
// function's start and a source row ("S") before every fourth instruction. Its breakpoint and event
// tables answer KWBPCHECK and KWEVCHECK and follow BP, BC, BH, BHC, EV and EC.
#pragma once

#include "support/ProjectFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWModuleFolder.h"
#include "core/KWTokenList.h"
#include "debugwin/MemDialogs.h"
#include "debugwin/MemValueText.h"
#include "debugwin/disasm/AsmDialogs.h"
#include "debugwin/disasm/AsmScript.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "services/KWScriptEngine.h"

#include <map>

// Serves the disassembly window's requests from a program held in memory and keeps breakpoint and
// event tables that BP, BH, EV and their clears change. It also loads the window definitions and
// offers $AsmScript before the windows are built. Tests drive the window through Script, then read
// the requests it sent with Sent and LastSent.
class AsmWindowFixture : public ProjectFixture {
protected:
    // One row of the program the recorder serves: its instruction address, its kind ("L" function,
    // "S" source, "A" instruction), its sub index among the rows at that address (empty for
    // instruction rows) and the Content text written to the database.
    struct ProgramRow {
        uint32_t address;
        std::u16string type, subIndex, content;
    };
    // State of one address in the recorder's tables: each kind stays "NONE" until BP, BH or EV
    // sets it to "ENABLED", and its number is 0 while it is "NONE".
    struct Breakpoint {
        std::u16string software = u"NONE", hardware = u"NONE", event = u"NONE";
        int software_number = 0, hardware_number = 0, event_number = 0;
    };

    // An address below this one is never refused for falling between rows: a request for 0 starts
    // at the program's first row, while any other address must match a row exactly.
    static constexpr uint32_t kCodeStart = 0x100;
    // Instructions are two bytes apart, so the last one sits at 0x100 + 2 × 199 = 0x28E; Rows
    // reports this count, not the number of program rows, as Total.
    static constexpr int kInstructions = 200;

    // Requests for these commands are caught and logged by the recorder, so Sent and LastSent can
    // read their arguments; SetUp or each test sets the answers.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWGetDisasm_DB", u"KWSETDISASMMODE", u"KWCACHECLEAR", u"KWBPCHECK", u"KWEVCHECK", u"KWGetPC",
                u"KWGETBREAKSETMODE", u"BP", u"BC", u"BH", u"BHC", u"EV", u"EC", u"G", u"KWCPUREG", u"KWGetLin",
                u"KWEditor", u"KWStatusBar", u"KWHelp", u"KWSTEPMODE", u"KWCALC", u"KWSymAddrSelect_Show",
                u"KWIsDiasmDockingInEditor", u"KWDISASMSTR", u"E", u"KWGui", u"KWFont", u"KWAddCmdLog", u"KWGETBIOSSTATUS"};
    }
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        // The fixture keeps the prompt's script after SetKWPrompt takes ownership, so tests can
        // queue answers and read the boxes shown.
        auto scripted = std::make_unique<CScriptedPrompt>();
        prompt = scripted->script;
        SetKWPrompt(std::move(scripted));
        // The program must exist before the KWGetDisasm_DB handler reads it.
        MakeProgram();
        recorder->Answer(u"KWGETBIOSSTATUS", 0, u"STOP");
        recorder->Answer(u"KWGETBREAKSETMODE", 0, u"Soft");
        // KWGetPC fails by default; tests that need a stopped program counter answer it
        // themselves.
        recorder->Answer(u"KWGetPC", -10, u"not connected");
        recorder->OnRequest(u"KWGetDisasm_DB", [this](const char16_t* arguments, CKWStr&) { return Rows(arguments); });
        recorder->OnRequest(u"KWBPCHECK", [this](const char16_t* arguments, CKWStr& result) {
            // operator[] adds a default entry for an address never seen, so any address answers
            // "NONE,0,NONE,0,NONE"; with software breakpoint 1 and hardware breakpoint 2 the
            // answer is "ENABLED,1,ENABLED,2,MIX".
            const Breakpoint& b = breakpoints[Address(arguments)];
            const std::u16string kind = b.software != u"NONE" && b.hardware != u"NONE" ? u"MIX"
                                        : b.software != u"NONE"                         ? u"SOFT"
                                        : b.hardware != u"NONE"                         ? u"HARD"
                                                                                        : u"NONE";
            result = CKWStr(b.software + u"," + Number(b.software_number) + u"," + b.hardware + u"," +
                            Number(b.hardware_number) + u"," + kind);
            return 0;
        });
        recorder->OnRequest(u"KWEVCHECK", [this](const char16_t* arguments, CKWStr& result) {
            // Answers "<state>,<number>", or "NONE,0" for an address without an event.
            const Breakpoint& b = breakpoints[Address(arguments)];
            result = CKWStr(b.event + u"," + Number(b.event_number));
            return 0;
        });
        // Builds the handler for BP, BH or EV: the address gets that kind set to "ENABLED" and the
        // next number from the counter all three kinds share, which is also the answer; BP, then
        // BH, then EV at one address give 1, 2 and 3.
        const auto set = [this](std::u16string Breakpoint::*state, int Breakpoint::*number) {
            return [this, state, number](const char16_t* arguments, CKWStr& result) {
                Breakpoint& b = breakpoints[Address(arguments)];
                b.*state = u"ENABLED";
                b.*number = ++numbers;
                result = CKWStr(Number(numbers));
                return 0;
            };
        };
        // Builds the handler for BC, BHC or EC, whose argument is a number: each entry whose
        // number of that kind equals the argument text exactly goes back to "NONE" and 0; an
        // unknown number changes nothing and still answers 0.
        const auto clear = [this](std::u16string Breakpoint::*state, int Breakpoint::*number) {
            return [this, state, number](const char16_t* arguments, CKWStr&) {
                for (auto& [address, b] : breakpoints)
                    if (Number(b.*number) == std::u16string(arguments))
                        b.*state = u"NONE", b.*number = 0;
                return 0;
            };
        };
        recorder->OnRequest(u"BP", set(&Breakpoint::software, &Breakpoint::software_number));
        recorder->OnRequest(u"BH", set(&Breakpoint::hardware, &Breakpoint::hardware_number));
        recorder->OnRequest(u"EV", set(&Breakpoint::event, &Breakpoint::event_number));
        recorder->OnRequest(u"BC", clear(&Breakpoint::software, &Breakpoint::software_number));
        recorder->OnRequest(u"BHC", clear(&Breakpoint::hardware, &Breakpoint::hardware_number));
        recorder->OnRequest(u"EC", clear(&Breakpoint::event, &Breakpoint::event_number));
        CKWStr why;
        // Window definitions come from the conf folder next to the program folder; on failure the
        // reason is printed.
        ASSERT_TRUE(kwguidef::LoadFile(CKWStr::FromUtf8(ProgramFolder() + "/../conf/DebugWindows.xml"), why)) << why.ToUtf8();
        lists = std::make_unique<CListSocket>();
        lists->Attach();
        // $AsmScript is offered to the socket after Attach and before CreateWindows builds the
        // windows.
        OfferAsmScript(*lists);
        lists->CreateWindows();
    }
    void TearDown() override {
        // The dialog and clipboard runners a test set are cleared so they cannot reach the next
        // test; the windows go before the prompt and the engine they use.
        AsmDialogRunners() = {};
        MemDialogRunners() = {};
        lists.reset();
        SetKWPrompt(nullptr);
        CKWScriptEngine::Instance().Unload();
        ProjectFixture::TearDown();
    }

    CDynamicListControl& Window() {
        auto* window = dynamic_cast<CDynamicListControl*>(lists->Window(CAsmScript::kWindowName));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Runs $AsmScript(<call>) in the window's scope with the variables given; its answer.
    std::u16string Script(const char16_t* call, const std::map<std::u16string, CKWStr>& variables = {}) {
        // The call carries its own closing parenthesis, so "GetLine)" runs "$AsmScript(GetLine)";
        // the answer is the script's result as text, such as "true".
        return Window().RunScript(CKWStr(u"$AsmScript(") += std::u16string_view(call), u"test", variables).Text();
    }
    // Arguments of every logged request for the command, oldest first.
    std::vector<std::u16string> Sent(const char16_t* command) const { return recorder->ArgumentsOf(command); }
    std::u16string LastSent(const char16_t* command) const {
        const auto lines = Sent(command);
        // Empty when the command was never sent.
        return lines.empty() ? std::u16string() : lines.back();
    }
    // The top row as "<address>/<type>#<sub>".
    std::u16string TopRow() {
        const KWListLine* top = Window().VisibleLine(0);
        // An instruction row has an empty sub index, so the first page's top reads "00000100/A#";
        // with no visible line the answer is empty.
        return top == nullptr ? u"" : top->index.Text() + u"/" + top->type.Text() + u"#" + top->subIndex.Text();
    }
    // Selects the line n of the page alone.
    void SelectRow(int32_t n) {
        Window().ClearSelection();
        // Select takes a line of the whole list, so the page row is offset by the current top.
        Window().Select(Window().Top() + n, true);
    }
    // The page row that shows the address with the given type, matched against the address
    // formatted the way the window shows it; -1 when it is not on the page.
    int32_t RowOf(uint32_t address, const char16_t* type = u"A") {
        for (int32_t row = 0; row < Window().VisibleLines(); ++row)
            if (const KWListLine* line = Window().VisibleLine(row);
                line != nullptr && line->index.Text() == kwmemtext::Address(address).Text() && line->type.Text() == type)
                return row;
        return -1;
    }

    // --- The debugger's side ---
    void MakeProgram() {
        int line = 10;
        for (int i = 0; i < kInstructions; ++i) {
            const uint32_t address = kCodeStart + uint32_t(2 * i);
            const std::u16string hex = kwmemtext::Address(address).Text();
            int sub = 0;
            // Rows at one address go function, source, instruction, and the sub index counts from
            // 0 at each address: 0x100 gets L#0 and S#1, while 0x108 gets S#0. Function rows fall
            // at instructions 0, 50, 100 and 150, that is at 0x100, 0x164, 0x1C8 and 0x22C.
            if (i % 50 == 0)
                program.push_back({address, u"L", Number(sub++), u"|function" + Number(i / 50) + u":"});
            if (i % 4 == 0)
                program.push_back({address, u"S", Number(sub++), u"|" + Number(line++) + u": x = x + 1;"});
            program.push_back({address, u"A", u"", u"|" + hex + u"|0130|adds    r1, #" + Number(i % 256)});
        }
    }
    static uint32_t Address(std::u16string_view text) {
        // Leading and trailing blanks are dropped; text that does not parse gives 0.
        return kwmemtext::ParseAddress(TrimBlanks(text)).value_or(0);
    }
    // Answers "<address>[/<type>[#<sub>]],<count>[,/prev][,/KEYID]" by writing rows into the
    // database and returning 0, or returns -10 for a request it cannot serve.
    int32_t Rows(const char16_t* arguments) {
        const CKWTokenList tokens(arguments, u',', true, true, false);
        std::u16string_view line = tokens.GetToken(0);
        std::u16string type, sub;
        // "00000108/S#0" splits into address "00000108", type "S" and sub "0"; an empty type or
        // sub matches any.
        if (const std::size_t slash = line.find(u'/'); slash != std::u16string_view::npos) {
            type = line.substr(slash + 1);
            line = line.substr(0, slash);
            if (const std::size_t hash = type.find(u'#'); hash != std::u16string::npos) {
                sub = type.substr(hash + 1);
                type.resize(hash);
            }
        }
        const uint32_t address = Address(line);
        // A missing or non-decimal count gives 0, which is refused below.
        const int64_t count = kwmemtext::ParseTyped(tokens.GetToken(1), 10).value_or(0);
        bool back = false, scratch = false;
        for (int i = 2; i < tokens.Count(); ++i) {
            back |= SameTextNoCase(tokens.GetToken(i), u"/prev");
            scratch |= SameTextNoCase(tokens.GetToken(i), u"/KEYID");
        }
        // The named row is the first at or after the address that matches type and sub. A matching
        // row past an address at or above the code's start means that address has no such row:
        // "00000102/S" meets S at 0x108 and is refused. An address past the last instruction
        // leaves named at the end.
        std::size_t named = program.size();
        for (std::size_t i = 0; i < program.size() && named == program.size(); ++i) {
            const ProgramRow& row = program[i];
            if (row.address < address || (!type.empty() && row.type != type) || (!sub.empty() && row.subIndex != sub))
                continue;
            if (row.address > address && address >= kCodeStart)
                return -10; // no such row
            named = i;
        }
        if (named == program.size() || count < 1)
            return -10;
        // Forward takes count rows from the named one, cut at the end; /prev takes count rows
        // ending with it, cut at the first row. "00000100,3" gives the L, S and A rows of 0x100;
        // "00000104,2,/prev" gives the A rows of 0x102 and 0x104.
        const std::size_t first = back ? std::size_t(std::max<int64_t>(int64_t(named) - count + 1, 0)) : named;
        const std::size_t end = back ? named + 1 : std::min(program.size(), named + std::size_t(count));
        // /KEYID writes into the scratch key, which is created if it is missing; otherwise the
        // rows go into the window's line-info key. The key is emptied first so no rows of an
        // earlier answer remain.
        const int32_t key = scratch ? db.GetKeyId(CAsmScript::kScratchKey, true) : Window().LineInfoKey();
        db.EmptyKey(key);
        for (std::size_t i = first; i < end; ++i) {
            db.AddValue(key, u"Type", program[i].type.c_str());
            db.AddValue(key, u"status", u"");
            db.AddValue(key, u"Index", kwmemtext::Address(program[i].address).c_str());
            db.AddValue(key, u"SubIndex", program[i].subIndex.c_str());
            db.AddValue(key, u"Content", program[i].content.c_str());
        }
        // Count is the number of rows written; Total and First describe the whole program, and the
        // window's line count follows Total.
        db.SetInt(key, u"Count", int32_t(end - first));
        db.SetInt(key, u"Total", kInstructions);
        db.SetValue(key, u"First", kwmemtext::Address(kCodeStart).c_str());
        return 0;
    }
    static std::u16string Number(int64_t value) {
        // std::to_string yields only ASCII digits and a sign, so widening each byte to char16_t is
        // exact.
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    std::vector<ProgramRow> program;
    // Keyed by address; an entry also appears when KWBPCHECK or KWEVCHECK asks about a new
    // address.
    std::map<uint32_t, Breakpoint> breakpoints;
    // The single counter that numbers BP, BH and EV; it rises for the whole test and no number is
    // reused.
    int numbers = 0;
    std::shared_ptr<CScriptedPrompt::Script> prompt;
    std::unique_ptr<CListSocket> lists;
};
