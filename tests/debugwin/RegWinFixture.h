// The register window of the installation's definition over a stand-in target: the recorder serves
// what the debugger component would (KWGETREGWIN_DB writes the lines of a small board's registers into
// the window's LineInfo, KWCPUREG reads and writes them and the flags), and questions are answered by a
// scripted prompt and a scripted flag dialog.
#pragma once

#include "support/HostFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWBusClient.h"
#include "debugwin/ChangeFlagsModel.h"
#include "debugwin/RegScript.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RegWinFixture : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWGETREGWIN_DB", u"KWSETREGWINMODE", u"KWCPUREG", u"KWGETBIOSSTATUS", u"KWFont"};
    }

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        CKWStr why;
        ASSERT_TRUE(kwguidef::LoadFile(InstallFolder() += u"conf/DebugWindows.xml", why)) << why.ToUtf8();
        auto prompt = std::make_unique<CScriptedPrompt>();
        answers = prompt->script;
        SetKWPrompt(std::move(prompt));
        recorder->OnRequest(u"KWGETREGWIN_DB", [this](const char16_t*, CKWStr&) { return WriteLines(); });
        recorder->OnRequest(u"KWCPUREG", [this](const char16_t* arguments, CKWStr& result) {
            return CpuReg(arguments, result);
        });
        recorder->OnRequest(u"KWGETBIOSSTATUS", [this](const char16_t*, CKWStr& result) {
            result = running ? u"RUN" : u"BREAK";
            return 0;
        });
        sock = std::make_unique<CListSocket>();
        sock->Attach();
        OfferRegScript(*sock);
        sock->CreateWindows();
        window = dynamic_cast<CDynamicListControl*>(sock->Window(u"RegWin"));
        ASSERT_NE(window, nullptr);
        window->SetVisibleLines(30);
    }
    void TearDown() override {
        SetChangeFlagsRunner(nullptr);
        sock.reset();
        SetKWPrompt(nullptr);
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }

    // The board: its registers in the order GDB lists them, the flags it supports and those set.
    std::vector<std::pair<std::u16string, uint32_t>> registers{{u"r0", 0},          {u"r1", 0x2A},
                                                               {u"r2", 0x20000010}, {u"sp", 0x20007FF0},
                                                               {u"pc", 0x000001C4}, {u"xpsr", 0xA1000000}};
    std::u16string supported = u"NZCVQ";
    std::u16string flags = u"N-C-Q";
    bool running = false;
    int failWrites = 0;            // writes refused before one is taken
    std::u16string readAnswer;     // KWCPUREG <name> answers this when set
    std::function<void()> onFetch; // runs inside each KWGETREGWIN_DB

    // The lines as the debugger component writes them: "name|value|decimal|memory|symbol".
    int32_t WriteLines() {
        if (onFetch)
            onFetch();
        if (running)
            return -10;
        db.DeleteKey(window->LineInfoKey()); // as the debugger does: the key made anew, under a new id
        const int32_t info = window->LineInfoKey();
        const auto line = [&](const char16_t* type, const std::u16string& index,
                              const std::u16string& content) {
            db.AddValue(info, u"Type", type);
            db.AddValue(info, u"status", u"");
            db.AddValue(info, u"Index", index.c_str());
            db.AddValue(info, u"SubIndex", u"");
            db.AddValue(info, u"Content", content.c_str());
        };
        for (const auto& [name, value] : registers) {
            char cells[64];
            std::snprintf(cells, sizeof cells, "|%08X|%u|%s|%s", value, value,
                          value == 0x20000010 ? "0000002A" : "", name == u"pc" ? "main+4" : "");
            line(u"Reg", name, name + CKWStr::FromUtf8(cells).Text());
        }
        line(u"Flags", u"FLAGS", u"FLAGS|" + flags + u"|||");
        db.SetInt(info, u"Count", int32_t(registers.size() + 1));
        return 0;
    }

    int32_t CpuReg(std::u16string_view arguments, CKWStr& result) {
        const std::size_t comma = arguments.find(u',');
        const std::u16string_view name = arguments.substr(0, comma);
        if (name == u"/SUPPORTFLAGS") {
            result = CKWStr(supported);
            return 0;
        }
        if (name == u"PSWFLAGS" && comma == std::u16string_view::npos) {
            result = CKWStr(flags);
            return 0;
        }
        if (name == u"PSWFLAGS") {
            std::u16string now;
            for (const char16_t letter : supported)
                now += arguments.find(letter, comma) != std::u16string_view::npos ? letter : u'-';
            flags = now;
            return 0;
        }
        auto reg =
            std::find_if(registers.begin(), registers.end(), [&](const auto& r) { return r.first == name; });
        if (reg == registers.end()) {
            result = u"Unknown register";
            return -10;
        }
        if (comma == std::u16string_view::npos) {
            if (!readAnswer.empty()) {
                result = CKWStr(readAnswer);
                return 0;
            }
            result.Format(u"%08X", reg->second);
            return 0;
        }
        if (failWrites > 0) {
            --failWrites;
            result = u"Not a value of the register";
            return -10;
        }
        reg->second = ParseNumber(CKWStr(arguments.substr(comma + 1)).c_str());
        return 0;
    }

    // The arguments of every request of command, in order.
    std::vector<std::u16string> Sent(const char16_t* command) const {
        std::vector<std::u16string> sent;
        for (const auto& record : recorder->records)
            if (record.command == command)
                sent.push_back(record.arguments);
        return sent;
    }
    // The writes of KWCPUREG: "<name>,<value>".
    std::vector<std::u16string> Writes() const {
        std::vector<std::u16string> writes;
        for (const std::u16string& sent : Sent(u"KWCPUREG"))
            if (sent.find(u',') != std::u16string::npos)
                writes.push_back(sent);
        return writes;
    }
    std::size_t Fetches() const { return Sent(u"KWGETREGWIN_DB").size(); }
    void Notify(const char16_t* notification) { Send(recorder.get(), notification, u""); }
    CKWStr Script(const char16_t* text) { return window->RunScript(CKWStr(text), u"test"); }
    // Selects the line of the register named.
    void Select(const char16_t* name) {
        window->ClearSelection();
        for (int32_t n = 0; n < window->LineCount(); ++n)
            if (window->Line(n) != nullptr && window->Line(n)->index.View() == name)
                window->Select(n, true);
    }

    std::shared_ptr<CScriptedPrompt::Script> answers;
    std::unique_ptr<CListSocket> sock;
    CDynamicListControl* window = nullptr;
};
