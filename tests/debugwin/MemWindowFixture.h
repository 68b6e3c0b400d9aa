// The memory windows of the installation's DebugWindows.xml on a list component, with $MemScript,
// a recorder standing in for the debugger and scripted dialogs. The recorder answers the row fetches
// as the debugger does, from memory whose byte at an address is the address's low byte (or what a
// test wrote into `memory`), in one- two- and four-byte hexadecimal.
#pragma once

#include "support/ProjectFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWModuleFolder.h"
#include "debugwin/MemDialogs.h"
#include "debugwin/MemScript.h"
#include "debugwin/MemValueText.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "services/KWScriptEngine.h"

#include "core/KWTokenList.h"

#include <map>
#include <set>

// Runs the memory windows against a recorder instead of the debugger. SetUp routes the mode and
// row commands of both windows to SetMode and Rows. Those two keep a Shape per window name and
// write the rows into `db`, as the windows expect to find them.
class MemWindowFixture : public ProjectFixture {
protected:
    // These are the commands the recorder takes in place of the debugger. Sent and LastSent report
    // what the windows passed to them.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWSETMEMWINMODE",
                u"KWGETMEMWIN_DB",
                u"KWRAMMON",
                u"KWSETRAMMONWINMODE",
                u"KWGETRAMMONWIN_DB",
                u"KWMemRead",
                u"EB",
                u"EW",
                u"ED",
                u"ES",
                u"EL",
                u"EA",
                u"KWSEARCHMEMORY",
                u"KWGETBIOSPROGRESS",
                u"KWSymAddrSelect_Show",
                u"KWCalc",
                u"KWMemoryCtrl_ShowF",
                u"KWMemoryCtrl_ShowM",
                u"KWMemoryCtrl_ShowW",
                u"KWMemoryCtrl_ShowR",
                u"KWGETBIOSSTATUS",
                u"KWMainMenu",
                u"KWAddCmdLog",
                u"KWSettingDlg_Show"};
    }
    // The order matters. The script engine is loaded before any window script runs. The debugger
    // is told to answer STOP to every status query. The window definitions are loaded before the
    // socket makes the windows, and $MemScript is offered before CreateWindows.
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        auto scripted = std::make_unique<CScriptedPrompt>();
        // The script is kept before the prompt is moved away, so that tests can still read the
        // boxes it showed.
        prompt = scripted->script;
        SetKWPrompt(std::move(scripted));
        recorder->Answer(u"KWGETBIOSSTATUS", 0, u"STOP");
        recorder->OnRequest(u"KWSETMEMWINMODE",
                            [this](const char16_t* arguments, CKWStr&) { return SetMode(arguments); });
        recorder->OnRequest(u"KWSETRAMMONWINMODE",
                            [this](const char16_t* arguments, CKWStr&) { return SetMode(arguments, u"RammonWin"); });
        recorder->OnRequest(u"KWGETMEMWIN_DB",
                            [this](const char16_t* arguments, CKWStr&) { return Rows(arguments); });
        recorder->OnRequest(u"KWGETRAMMONWIN_DB", [this](const char16_t* arguments, CKWStr&) {
            return Rows(arguments, u"RammonWin");
        });
        CKWStr why;
        ASSERT_TRUE(kwguidef::LoadFile(CKWStr::FromUtf8(ProgramFolder() + "/../conf/DebugWindows.xml"), why))
            << why.ToUtf8();
        lists = std::make_unique<CListSocket>();
        lists->Attach();
        OfferMemScript(*lists);
        lists->CreateWindows();
    }
    // The dialog runners a test set are cleared first, so they cannot reach the next test. The
    // windows go before the prompt and the engine they use.
    void TearDown() override {
        MemDialogRunners() = {};
        lists.reset();
        SetKWPrompt(nullptr);
        CKWScriptEngine::Instance().Unload();
        ProjectFixture::TearDown();
    }

    // Looks up a window of the socket by name; the default is the first memory window.
    CDynamicListControl& Window(const char16_t* name = u"MemWin") {
        auto* window = dynamic_cast<CDynamicListControl*>(lists->Window(name));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Runs $MemScript(<call>) in the window's scope with the variables given; its answer.
    std::u16string Script(const char16_t* call, const std::map<std::u16string, CKWStr>& variables = {},
                          const char16_t* window = u"MemWin") {
        // `call` carries its own closing parenthesis, as in u"Scroll)".
        return Window(window)
            .RunScript(CKWStr(u"$MemScript(") += std::u16string_view(call), u"test", variables)
            .Text();
    }
    std::vector<std::u16string> Sent(const char16_t* command) const { return recorder->ArgumentsOf(command); }
    // Returns an empty string when the command was never sent.
    std::u16string LastSent(const char16_t* command) const {
        const auto lines = Sent(command);
        return lines.empty() ? std::u16string() : lines.back();
    }
    // Gives the captions of the message boxes the scripted prompt showed, in the order they were
    // shown.
    std::vector<std::u16string> BoxCaptions() const {
        std::vector<std::u16string> captions;
        for (const auto& box : prompt->boxes)
            captions.push_back(box.caption.Text());
        return captions;
    }

    // The debugger's side: the mode per window, and rows as it writes them.
    int32_t SetMode(const char16_t* arguments, std::u16string window = u"MemWin") {
        // The arguments are a comma-separated list such as "DW,/H,/C8,/Win=MemWin2". Without
        // /Win=, the window given as the default is used.
        const CKWTokenList tokens(arguments, u',', true, true, false);
        // Shape starts as one byte per cell, two characters wide. "DB" therefore needs no branch
        // of its own.
        Shape shape;
        for (int i = 0; i < tokens.Count(); ++i) {
            const std::u16string_view token = tokens.GetToken(i);
            if (token.starts_with(u"/Win="))
                window = token.substr(5);
            else if (token.starts_with(u"/C"))
                shape.columns = int(kwmemtext::ParseTyped(token.substr(2), 16).value_or(1));
            else if (token == u"/M")
                shape.marked = true;
            else if (token == u"DW")
                shape.bytes = 2, shape.width = 4;
            else if (token == u"DD")
                shape.bytes = 4, shape.width = 9;
        }
        // The whole shape is replaced. A mode line without /M therefore ends the marking.
        modes[window] = shape;
        return 0;
    }
    // The arguments are "address,count[,/prev]", with the count in decimal. The mode set last for
    // that window decides the row layout.
    int32_t Rows(const char16_t* arguments, std::u16string window = u"MemWin") {
        const CKWTokenList tokens(arguments, u',', true, true, false);
        for (int i = 0; i < tokens.Count(); ++i)
            if (std::u16string_view(tokens.GetToken(i)).starts_with(u"/Win="))
                window = std::u16string_view(tokens.GetToken(i)).substr(5);
        const Shape shape = modes[window];
        // A row holds columns times cell bytes, for example 16 × 1 = 16, or 8 × 2 = 16 after
        // DW,/C8.
        const uint64_t rowBytes = uint64_t(shape.columns * shape.bytes);
        const uint64_t address = kwmemtext::ParseAddress(tokens.GetToken(0)).value_or(0);
        const int64_t count = kwmemtext::ParseTyped(tokens.GetToken(1), 10).value_or(0);
        const bool back = tokens.Count() > 2 && std::u16string_view(tokens.GetToken(2)) == u"/prev";
        // This is the number of rows that cover 4 GiB, rounded up: 2^32 / 16 = 268435456 rows.
        // With one one-byte column it is 2^32 rows.
        const uint64_t total = ((uint64_t(1) << 32) + rowBytes - 1) / rowBytes;
        // Fetching starts at the row that holds the address. With /prev, the `count` rows end at
        // that row and are clamped at row 0.
        int64_t first = int64_t(address / rowBytes);
        if (back)
            first = std::max<int64_t>(first - count + 1, 0);
        // As the debugger does: the key made anew, under a new id.
        db.DeleteKey(lists->Window(window)->LineInfoKey());
        // The new key is read again here, because deleting the old key has changed it.
        const int32_t info = lists->Window(window)->LineInfoKey();
        int32_t delivered = 0;
        // Delivery stops at the last row of 4 GiB, so Count can be smaller than the count asked
        // for.
        for (int64_t row = first; row < first + count && uint64_t(row) < total; ++row, ++delivered) {
            const uint64_t start = uint64_t(row) * rowBytes;
            // A row reads: the address in eight digits; then a space and each cell, right-aligned
            // to the shape's width; then two spaces and the characters of the bytes.
            std::u16string content = kwmemtext::Hex(start, 8);
            std::u16string text;
            for (int cell = 0; cell < shape.columns; ++cell) {
                uint64_t value = 0;
                // The highest byte is taken first, so each cell reads little-endian. The bytes 10
                // 11 at 0x10 show as 1110.
                for (int b = shape.bytes - 1; b >= 0; --b)
                    value = value << 8 | Byte(start + uint64_t(cell * shape.bytes + b));
                std::u16string cellText = kwmemtext::Hex(value, shape.bytes * 2);
                content += u" " + std::u16string(std::size_t(shape.width) - cellText.size(), u' ') + cellText;
                for (int b = 0; b < shape.bytes; ++b) {
                    const uint8_t byte = Byte(start + uint64_t(cell * shape.bytes + b));
                    // Only bytes from 0x20 to 0x7E are shown as themselves; every other byte shows
                    // as '.'.
                    text += byte >= 0x20 && byte <= 0x7E ? char16_t(byte) : u'.';
                }
            }
            content += u"  " + text;
            if (shape.marked) {
                // The cells marked as changed: "start,length" each, in the text type "Marked".
                std::u16string marks;
                for (int cell = 0; cell < shape.columns; ++cell)
                    if (marked.count(start + uint64_t(cell * shape.bytes)) != 0) {
                        if (!marks.empty())
                            marks += u";";
                        // The address and its space take 9 characters, and each cell field takes
                        // width + 1. For example, one-byte cell 2 starts at 9 + 2 × 3 = 15 with
                        // length 2.
                        marks += Decimal(uint64_t(9 + cell * (shape.width + 1))) + u"," +
                                 Decimal(uint64_t(shape.width));
                    }
                // Marks is written only in marked mode. It is an empty string when no cell of the
                // row is marked.
                db.AddValue(info, u"Marks", marks.c_str());
            }
            db.AddValue(info, u"Type", u"Mem");
            db.AddValue(info, u"status", u"");
            db.AddValue(info, u"Index", kwmemtext::Hex(start, 8).c_str());
            db.AddValue(info, u"SubIndex", u"");
            db.AddValue(info, u"Content", content.c_str());
        }
        // Count is what was delivered. Total is the row count for the whole 4 GiB, written in
        // decimal.
        db.SetInt(info, u"Count", delivered);
        db.SetValue(info, u"Total", Decimal(total).c_str());
        return 0;
    }
    // Memory the test did not write reads as the low byte of its address, so 0x20000013 reads
    // 0x13.
    uint8_t Byte(uint64_t address) const {
        const auto written = memory.find(address);
        return written != memory.end() ? written->second : uint8_t(address & 0xFF);
    }
    // Widens each ASCII digit to a char16_t.
    static std::u16string Decimal(uint64_t value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    // The defaults are the layout that "DB,/H,/C10" gives.
    struct Shape {
        int bytes = 1;
        int width = 2;
        int columns = 16;
        bool marked = false;
    };
    // The shape of each window, keyed by the name that /Win= carries.
    std::map<std::u16string, Shape> modes;
    // Bytes written by a test, which override the low-byte rule of Byte.
    std::map<uint64_t, uint8_t> memory;
    std::set<uint64_t> marked; // cells the RAM monitor marks as changed
    std::shared_ptr<CScriptedPrompt::Script> prompt;
    std::unique_ptr<CListSocket> lists;
};
