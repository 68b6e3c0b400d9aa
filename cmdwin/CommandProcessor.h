// CCommandProcessor: the command window's interpreter. A line typed, sent by another component or
// run for a client is echoed, looked up in the statements' table, run (a statement here, anything
// else on the bus), recorded in the history as the user's settings say, and its result printed. It
// owns the component "KWScript" (CKWScriptSocket), the history and its file, the command help texts
// and its own current folder, which never changes the process's working folder.
#pragma once

#include "CmdWinPane.h"
#include "KWCmdHistory.h"
#include "KWCmdTable.h"
#include "KWCommandHelp.h"

#include "core/KWStr.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CKWScriptSocket;
class CStaticListControl;

// Where a line came from: typed in the window (or console), sent on the bus, run by a macro.
enum class KWLineSource { Typed, Bus, Macro };

// One line as it runs.
struct KWCmdLine {
    CKWStr raw;
    CKWStr name;
    CKWStr arguments;
    int32_t id = kCmdBusCommand;
    bool statement = false;
    bool record = false;
    bool echoed = false;
    KWLineSource source = KWLineSource::Typed;
    CKWStr result;
};

// A completion candidate with its tool tip.
struct KWCompletion {
    CKWStr word;
    CKWStr tip;
};

class CCommandProcessor {
public:
    // The pane is the list window "CommandWin" (null without its definition).
    explicit CCommandProcessor(CStaticListControl* pane);
    ~CCommandProcessor();
    CCommandProcessor(const CCommandProcessor&) = delete;
    CCommandProcessor& operator=(const CCommandProcessor&) = delete;

    // The processor while it exists.
    static CCommandProcessor* Instance();

    // The input line that shows the window: the docked one, the terminal, a test's recorder. Null
    // goes back to the pane alone.
    void SetCtrl(ICmdWinCtrl* ctrl);
    ICmdWinCtrl& Ctrl() const { return *m_ctrl; }
    CCmdWinPane& Pane() { return m_pane; }

    // Enter in the input line: the text is taken from it and run.
    int32_t TypeLine();
    // Lines run inside each other at most this deep (a line that brings itself back stops there).
    static constexpr int kMaxNesting = 256;

    // Runs one line; answers its code, with its result text in *result. Without printResult the
    // result is left to the line that ran this one (it prints it as its own).
    int32_t RunLine(const CKWStr& line, KWLineSource source, CKWStr* result = nullptr, bool printResult = true);
    // Whether the line running now sends a line to the window itself (KWSCW, KWMACROEXEC): that line
    // leaves its result to the one that sent it.
    bool SendingToItself() const { return m_sendingToItself; }
    // The dictionary's text of name with its "%s" replaced by argument; name itself when missing.
    static CKWStr WindowText(const char16_t* name, std::u16string_view argument = {});
    // Output lines, split at line feeds (carriage returns dropped), painted once.
    void Print(const CKWStr& text);
    // A key typed into the input line ends a dump listing.
    void KeyTyped() { m_dumpListing = false; }

    CKWCmdHistory& History() { return m_history; }
    const CKWCmdTable& Table() const { return m_table; }
    // \DB_Customize\Customize\CommandWindow: the history switches, its limit, CmdHistoryAutoShow.
    void ReadSettings();
    // The history file found and read (start), written back (close).
    void LoadHistory();
    // Also when the processor goes, if the history changed since it was last written (the window may
    // have left the bus before the close was announced).
    bool SaveHistory();
    const CKWStr& HistoryFile() const { return m_historyFile; }

    const CKWStr& CurrentDir() const { return m_currentDir; }
    // A relative folder is taken against the current one; false (and no change) when it is no folder.
    bool SetCurrentDir(const CKWStr& folder, bool broadcast);
    // The current project's folder, when there is a current project.
    void FollowProject();

    int32_t LastError() const { return m_lastError; }

    // Candidates for the word before the caret: the statements and the bus's commands beginning with
    // it, each with its help text.
    std::vector<KWCompletion> Candidates(std::u16string_view word);
    CKWStr HelpText(std::u16string_view keyword);

    // Progress output of KWSTARTENDCMDPROGRESS and KWAPPENDCMDPROGRESSSTR; false when not started.
    void StartProgress();
    void NextProgressLine() { m_progressLinePending = true; }
    bool EndProgress();
    bool AppendProgress(const CKWStr& text);
    void SetPromptText(const CKWStr& prompt);
    // F1 in the input line: the window's help page.
    void ShowWindowHelp();
    // $CmdWinScript of the pane's menu: 1 when the message was served, with its result.
    int32_t MenuScript(std::u16string_view message, std::u16string_view item, CKWStr& result);

private:
    KWCmdLine Parse(const CKWStr& line, KWLineSource source) const;
    int32_t Dispatch(KWCmdLine& line);
    int32_t RunBusCommand(KWCmdLine& line);
    void Echo(KWCmdLine& line);
    void Record(const KWCmdLine& line, int32_t code);
    void LoadHelp();
    void OfferMenuScript();

    // Statements.
    int32_t Bel(KWCmdLine& line);
    int32_t Dir(KWCmdLine& line);
    int32_t Help(KWCmdLine& line);
    int32_t Ver(KWCmdLine& line);
    int32_t Repeat(KWCmdLine& line);
    int32_t Time(KWCmdLine& line);
    int32_t Prompt(KWCmdLine& line);
    int32_t ChangeDir(KWCmdLine& line);
    int32_t Cls(KWCmdLine& line);
    int32_t Comment(KWCmdLine& line);
    int32_t Quit(KWCmdLine& line);

    CCmdWinPane m_pane;
    ICmdWinCtrl* m_ctrl;
    std::unique_ptr<CKWScriptSocket> m_socket;
    CKWCmdTable m_table;
    CKWCmdHistory m_history;
    CKWStr m_historyFile;
    CKWCommandHelp m_help;
    CKWStr m_currentDir;
    int32_t m_lastError = 0;
    bool m_historyChanged = false;
    bool m_sendingToItself = false;
    bool m_saveComments = true;
    bool m_saveMacroLines = true;
    bool m_saveFailed = true;
    bool m_dumpListing = false;
    bool m_progressStarted = false;
    bool m_progressLinePending = false;
    int m_depth = 0; // lines running inside each other (a line that sends a statement back)
    std::optional<std::chrono::steady_clock::time_point> m_lap;
};
