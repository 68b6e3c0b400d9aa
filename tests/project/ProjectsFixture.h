// The projects on a manual clock: the host with its timers, a recorder subscribed to every project
// notification and taking the build, target, menu and title requests, a scripted prompt and a projects
// folder in the test home.
#pragma once

#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"
#include "support/ScriptedPrompt.h"

#include "core/KWUnicode.h"
#include "host/TimerCallbacks.h"
#include "project/KWProjectManager.h"
#include "services/KWEventLoop.h"

#include <filesystem>
#include <string>
#include <vector>

namespace projecttest {

namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;
using How = CScriptedPrompt::Answer::How;

// Converts through UTF-8 to a decimal UTF-16 string, so that 42 becomes u"42" when ids are spliced
// into expected command text.
inline std::u16string Number(int32_t value) { return Utf8ToUtf16(std::to_string(value)); }

// The recorder subscribes to each of these in SetUp, and each subscription is asserted, so that a
// test can check which project notifications arrived and in what order.
constexpr const char16_t* kNotifications[] = {
    u"KWNotifyCloseAllThread",    u"KWNotifyOpenProject",       u"KWNotifyInitProject",
    u"KWNotifyPostInitProject",   u"KWNotifyPreChangeProject",  u"KWNotifyChangeProject",
    u"KWNotifySaveProject",       u"KWNotifySaveAsProject",     u"KWNotifyCloseQueryProject",
    u"KWNotifyPreCloseProject",   u"KWNotifyPauseCloseProject", u"KWNotifyCloseProject",
    u"KWNotifyCloseAllProject"};

class Projects : public HostFixture {
protected:
    // The recorder takes these requests in place of a real handler. Received and the tests read
    // back what the project code asked of them.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMakefile", u"KWBuildFunc", u"Build",       u"KWCloseTarget",
                u"KWSetMainTitle", u"KWMainMenu", u"KWPrjSrcFile"};
    }

    // The manual event loop is installed before the base set-up and removed only after the base
    // tear-down. Timed work therefore runs on this clock for the whole test and moves only through
    // clock->Advance.
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        ConnectBusToEventLoop();
        CKWProjectManager::RegisterCallbacks();
        SetApp(u"Ver", u"5.0.0");
        folder = (home / "projects").string();
        fs::create_directories(folder);
        // A recorded KWBuildFunc request is answered with code 0 and the text "false" unless a
        // test queues another answer.
        recorder->Answer(u"KWBuildFunc", 0, u"false");
        for (const char16_t* notification : kNotifications)
            ASSERT_TRUE(recorder->Subscribe(notification));
        // The prompt itself is handed to the host. The fixture keeps only the shared script, so
        // that Answer can still queue replies after ownership has passed.
        auto prompt = std::make_unique<CScriptedPrompt>();
        script = prompt->script;
        SetKWPrompt(std::move(prompt));
    }
    void TearDown() override {
        // The open projects are cleared while the scripted prompt is still installed, and only
        // then is the prompt removed.
        CKWProjectManager::Instance().Clear();
        SetKWPrompt(nullptr);
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }

    std::u16string Folder() const { return Utf8ToUtf16(folder); }
    // For example, "One" gives the projects folder followed by "/One.kwp5".
    std::u16string FileOf(const char16_t* name) const { return Folder() + u"/" + name + u".kwp5"; }
    // The extra text is appended as written after ",/Series=KM32", so it must begin with its own
    // comma.
    KWRunResult Create(const char16_t* name, const char16_t* more = u"") {
        return Run((u"KWProject /Create,/Template=Empty," + std::u16string(name) + u",/Path=" + Folder() + u",/Series=KM32" + more).c_str());
    }
    // What the recorder received, in order, as "<command> <arguments>", posted title requests left out.
    Lines Received() {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command != u"KWSetMainTitle" && record.command != u"KWMainMenu")
                lines.push_back(record.command + (record.arguments.empty() ? u"" : u" " + record.arguments));
        // Clearing the records makes each call return only what arrived since the previous call.
        recorder->records.clear();
        return lines;
    }
    // "<name>,<id>,<key>" of an open project, as notifications name it.
    std::u16string TripleOf(const std::u16string& name, int32_t id) const {
        // With name "One", id 1 and a database key id of 7 for \DB_Proj\One, the result is
        // "One,1,7".
        return name + u"," + Number(id) + u"," + Number(db.GetKeyId((u"\\DB_Proj\\" + name).c_str()));
    }
    std::u16string ProjDump() { return Run(u"KWDB /KEYS, \\DB_Proj").text; }
    // Replies are queued in order on the script the installed prompt reads.
    void Answer(How how, const char16_t* button = u"") { script->answers.push_back({how, button, {}}); }

    CManualEventLoop* clock = nullptr;
    std::shared_ptr<CScriptedPrompt::Script> script;
    std::string folder;
};

} // namespace projecttest
