// The watch window's actions without a debugger: a project "Demo", a recorder answering what the window
// sends to the target component (all 0 and empty unless a test says otherwise), a scripted prompt, and
// the watch window's dialog runners emptied after each test.
#pragma once

#include "support/ProjectFixture.h"
#include "support/ScriptedPrompt.h"

#include "debugwin/MemDialogs.h"
#include "debugwin/watch/WatchDialogs.h"
#include "services/KWStrDic.h"

class WatchActionsFixture : public ProjectFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWGETBIOSSTATUS",
                u"KWGETDEBUGSETTING",
                u"KWSAVEDEBUGSETTING",
                u"KWLOADDEBUGSETTING",
                u"KWSETWATCH",
                u"KWMOVEWATCHLIST",
                u"KWShowWatchSetWindow",
                u"KWINSPECT",
                u"EB",
                u"EW",
                u"ED",
                u"ES",
                u"EA",
                u"KWCalc",
                u"KWRAMMON",
                u"KWCACHECLEAR",
                u"W?",
                u"KWSETWATCHWINMODE",
                u"KWGETWATCHWIN_DB",
                u"KWSETLOCALWINMODE",
                u"KWGETLOCALWIN_DB",
                u"KWStatusBar",
                u"KWSettingDlg_Show",
                u"KWFont",
                u"KWGetCmdWinFocus",
                u"KWSetCmdWinFocus"};
    }
    void SetUp() override {
        ProjectFixture::SetUp();
        auto scripted = std::make_unique<CScriptedPrompt>();
        prompt = scripted->script;
        SetKWPrompt(std::move(scripted));
        // The project's branches of the view and default roots, as opening it makes them.
        db.GetKeyIdByName(db.Root(KWRoot::View), u"Demo", true);
        db.GetKeyIdByName(db.Root(KWRoot::Dft), u"Demo", true);
        recorder->Answer(u"KWGETBIOSSTATUS", 0, u"STOP");
        recorder->Answer(u"KWGETDEBUGSETTING", 0, u"False");
    }
    void TearDown() override {
        WatchDialogRunners() = {};
        MemDialogRunners() = {};
        SetKWPrompt(nullptr);
        ProjectFixture::TearDown();
    }

    std::vector<std::u16string> Sent(const char16_t* command) const { return recorder->ArgumentsOf(command); }
    // The dictionary's text, as boxes show it (some names come with other branches' rows).
    static std::u16string Text(const char16_t* name) { return CKWStrDic::Instance().Translate(name).Text(); }
    std::vector<std::u16string> BoxMessages() const {
        std::vector<std::u16string> messages;
        for (const auto& box : prompt->boxes)
            messages.push_back(box.message.Text());
        return messages;
    }

    std::shared_ptr<CScriptedPrompt::Script> prompt;
};
