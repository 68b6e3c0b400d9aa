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
#include "MacroRedirect.h"
#include "MacroRunner.h"
#include "MacroVariables.h"
#include "NamedMacros.h"
#include "RegisterAssignment.h"

#include "core/KWStr.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CKWScriptSocket;
class CStaticListControl;
namespace kwmacro {
class CMacroSystem;
struct CalcValue;
} // namespace kwmacro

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
    // A line typed (the console's too): the answer of a pending input, the key a macro waits for, or a
    // line to run.
    int32_t TypeText(const CKWStr& text);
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
    // The project closes: the run ends, a block half typed is dropped, a dump listing ends.
    void ProjectClosing();
    // Design and debugging changed places: the settings are read again and a dump listing ends.
    void ModeChanged();

    int32_t LastError() const { return m_lastError; }

    // Macros.
    kwmacro::CMacroRunner& Runner() { return m_runner; }
    bool MacroRunning() const { return m_runner.Running(); }
    // A macro waits for a key, or a line is asked for: the next typed line is for it.
    bool WaitingForInput() const { return m_input.has_value() || m_ctrl->IsWaitKey(); }
    bool MacrosEnabled() const { return m_macrosEnabled; }
    void SetMacrosEnabled(bool enabled);
    CMacroVariables& Variables() { return m_variables; }
    CNamedMacros& Macros() { return m_macros; }
    // Runs the macro file (resolved against the current folder); the run starts, or is nested when a
    // macro line is running or nested is asked.
    int32_t RunMacroFile(const CKWStr& file, bool nested, CKWStr& message);
    // Runs a named macro: a hook runs nested in a run going on.
    int32_t RunNamedMacro(const CKWStr& name, bool nested, CKWStr& message);
    // The macro named after the notification's hook, when it is defined.
    void RunHook(const char16_t* macroName);
    // The project's start-up macros, from its folder, when they exist.
    void RunStartupMacros();
    // KWINTERACTIVEINPUT: asks for one line; waits for it (the run too).
    int32_t InteractiveInput(std::u16string_view arguments, CKWStr& result);
    bool AbortInteractiveInput(std::u16string_view number);
    // Output of the window also goes to the listener while it is set (a remote client's macro).
    void SetOutputTee(std::function<void(const CKWStr& line)> tee) { m_outputTee = std::move(tee); }

    // What the run loop needs.
    int32_t RunMacroLine(const CKWStr& text, kwmacro::Context& context, CKWStr& result);
    // A FOR header's first and third part: run without echo.
    int32_t RunQuietLine(const CKWStr& text, CKWStr& result);
    int32_t EvaluateExpression(std::u16string_view expression, int radix, kwmacro::CalcValue& value, CKWStr& message);
    // KWCALC <arguments>: its answer, or why it failed.
    int32_t SendCalc(const char16_t* arguments, CKWStr& answer);
    int32_t DefineMacro(const CKWStr& name, std::vector<CKWStr> body, CKWStr& message);
    int32_t SendCommand(const char16_t* command, const char16_t* arguments, CKWStr* result = nullptr);
    void MacroRunEnded();
    // A failure of a macro told after its line returned (a program waited for) is the last error.
    void NoteFailure(int32_t code) { m_lastError = code; }
    // A line sent to this window by the running macro's own line (KWSCW, KWMACROEXEC).
    int32_t RunLineOfTheRun(const CKWStr& text, CKWStr& result, bool printResult);
    // Runs the line once no macro runs (now, when none does).
    void RunWhenMacrosEnd(const CKWStr& text);
    // Ends the program SYSTEM started, if it still runs.
    void KillProgram();
    static CKWStr ErrorTextOf(int32_t code);
    // "<name>(<line>): <text>", the code's own text when text is empty.
    static CKWStr MacroErrorText(const CKWStr& name, int line, int32_t code, const CKWStr& text);

    // Candidates for the word before the caret: the statements and the bus's commands beginning with
    // it, each with its help text.
    std::vector<KWCompletion> Candidates(std::u16string_view word);
    CKWStr HelpText(std::u16string_view keyword);

    // Progress output of KWSTARTENDCMDPROGRESS and KWAPPENDCMDPROGRESSSTR; false when not started.
    void StartProgress();
    void NextProgressLine() { m_progressLinePending = true; }
    // A blank output line (KWADDCMDLOG without text).
    void PrintBlankLine();
    bool EndProgress();
    bool AppendProgress(const CKWStr& text);
    void SetPromptText(const CKWStr& prompt);
    // F1 in the input line: the window's help page.
    void ShowWindowHelp();
    // $CmdWinScript of the pane's menu: 1 when the message was served, with its result.
    int32_t MenuScript(std::u16string_view message, std::u16string_view item, CKWStr& result);

private:
    // Not const: a "name = value" line may ask the debugger whether name is a register.
    KWCmdLine Parse(const CKWStr& line, KWLineSource source);
    // The line with the variables' values in place; a SYSTEM line takes them as shell words
    // (MacroVariables.h). False, with message, when a value cannot go into it.
    bool ExpandLine(const CKWStr& text, CKWStr& expanded, CKWStr& message) const;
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
    // Statements of macros.
    int32_t BlockStatement(KWCmdLine& line);
    int32_t Break(KWCmdLine& line);
    int32_t Printf(KWCmdLine& line);
    int32_t System(KWCmdLine& line);
    int32_t Kill(KWCmdLine& line);
    int32_t KeyIn(KWCmdLine& line);
    int32_t Wait(KWCmdLine& line);
    int32_t WaitOutsideAMacro(KWCmdLine& line);
    int32_t Listing(KWCmdLine& line);
    int32_t MList(KWCmdLine& line);
    int32_t MListOut(KWCmdLine& line);
    int32_t Assign(KWCmdLine& line);
    int32_t AssignRegister(KWCmdLine& line);
    int32_t SetVariable(KWCmdLine& line);
    int32_t RunFile(KWCmdLine& line);
    int32_t Redirect(KWCmdLine& line);
    int32_t CallMacro(KWCmdLine& line);
    bool StartedByTheRun(const KWCmdLine& line) const;
    int32_t StoreCalc(std::u16string_view name, std::u16string_view expression, CKWStr& result);
    // Lines of a block typed in the window, collected up to its end and then run as one macro.
    int32_t CollectTyped(const CKWStr& text, KWLineSource source);
    void Output(const CKWStr& line);
    void OutputProgressLine();
    void EchoText(const CKWStr& text, const CKWStr& prompt, bool continued);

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
    CKWStr m_progressLine; // the progress line's text so far, for the redirection and the remote client
    int m_depth = 0; // lines running inside each other (a line that sends a statement back)
    CMacroVariables m_variables;
    CNamedMacros m_macros;
    CRegisterAssignment m_registers;
    kwmacro::CMacroRunner m_runner;
    std::unique_ptr<kwmacro::CMacroSystem> m_system;
    CMacroRedirect m_redirect;
    std::function<void(const CKWStr&)> m_outputTee;
    bool m_macrosEnabled = true;
    bool m_quietLine = false; // a FOR part runs: no echo
    bool m_lineOfTheRun = false; // the line running was sent by a line of the running macro
    // A block being typed: its lines and how deep it is open.
    struct TypedBlock {
        std::vector<CKWStr> lines;
        int depth = 0;
        bool continued = false; // an IF's: its lines echo as continued lines
        bool refused = false;   // nested too deep: its lines are taken up to its end and none runs
        CKWStr prompt;
    };
    std::optional<TypedBlock> m_typed;
    // The input asked for with KWINTERACTIVEINPUT.
    struct PendingInput {
        int32_t number = 0;
        std::optional<CKWStr> answer;
        bool aborted = false;
    };
    std::optional<PendingInput> m_input;
    int32_t m_inputCount = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lap;
};
