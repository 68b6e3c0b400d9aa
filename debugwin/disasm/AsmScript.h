// CAsmScript ($AsmScript): the behaviour of the disassembly window "DisasmWin" (conf/DebugWindows.xml),
// called by its definition's scripts as $AsmScript(<message>, ...). The rows come from the debugger
// (KWGetDisasm_DB fills the window's LineInfo): instruction rows "A", source rows "S" and function rows
// "L", addressed by the instruction's address and a sub-index. Scrolling finds rows through the
// debugger's scratch key \DB_View\TempAsm, so any page of a large program costs only its own rows.
// The mark column asks the debugger's breakpoint and event tables per row and the program counter once
// per refetch (AsmMarks.h). The object toggles breakpoints and events, runs to the cursor, moves the
// program counter, opens the source, runs the change and search dialogs (AsmDialogs.h), copies and
// shows the window inside the editor.
#pragma once

#include "DisasmSearch.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CListSocket;
class CListViewControl;
class CDynamicListControl;
struct KWListLine;

class CAsmScript {
public:
    explicit CAsmScript(CListViewControl& window);

    // Serves $AsmScript(message, arguments...): the result text; false for a message it does not know.
    bool Message(std::u16string_view message, const std::vector<CKWStr>& arguments, CKWStr& result);

    bool Running() const { return m_running; }
    // Whether the software breakpoint's failure is still shown in a message box.
    bool ShowsSoftwareBreakFailure() const { return m_showSoftBreakFailure; }

    // The window that shows disassembly rows.
    static constexpr const char16_t* kWindowName = u"DisasmWin";
    // Where the debugger leaves the rows asked for with /KEYID.
    static constexpr const char16_t* kScratchKey = u"\\DB_View\\TempAsm\\LineInfo";
    // Where the window keeps its menu's state ("Source_code_display", "DisplayInEditor").
    static constexpr const char16_t* kMenuKey = u"\\DB_ProjGrpSet\\DisasmWin\\menu";

private:
    using Arguments = std::vector<CKWStr>;
    using Handler = bool (CAsmScript::*)(const Arguments& arguments, CKWStr& result);
    static const std::map<std::u16string, Handler, std::less<>>& Handlers();

    // A row as the debugger addresses it.
    struct Row {
        CKWStr index; // the address, "%08X"
        CKWStr type;  // "A", "S", "L"
        CKWStr subIndex;
        uint32_t Address() const;
    };

    // --- Rows and scrolling (AsmScript.cpp) ---
    bool GetLine(const Arguments&, CKWStr&);
    bool Scroll(const Arguments&, CKWStr&);
    bool Refresh(const Arguments&, CKWStr&);
    bool ShowPc(const Arguments&, CKWStr&);
    bool LoadOption(const Arguments&, CKWStr&);
    bool TargetRun(const Arguments&, CKWStr&);
    bool TargetStop(const Arguments&, CKWStr&);
    bool ChangeMem(const Arguments&, CKWStr&);
    bool ChangeReg(const Arguments&, CKWStr&);
    bool ChangeMode(const Arguments&, CKWStr&);
    bool ChangeOption(const Arguments&, CKWStr&);
    bool Marks(const Arguments&, CKWStr&);
    bool Mark(const Arguments&, CKWStr&);
    bool SetFocus(const Arguments&, CKWStr&);
    bool SetAddr(const Arguments&, CKWStr&);
    bool Jump(const Arguments&, CKWStr&);
    bool Source(const Arguments&, CKWStr&);
    bool SourceIs(const Arguments&, CKWStr&);
    bool MenuEnable(const Arguments&, CKWStr&);
    bool Customize(const Arguments&, CKWStr&);
    bool Nothing(const Arguments&, CKWStr&);

    // --- Actions on rows (AsmScriptActions.cpp) ---
    bool SoftBp(const Arguments&, CKWStr&);
    bool HardBp(const Arguments&, CKWStr&);
    bool Event(const Arguments&, CKWStr&);
    bool LeftUp(const Arguments&, CKWStr&);
    bool Come(const Arguments&, CKWStr&);
    bool PcCursor(const Arguments&, CKWStr&);
    bool Editor(const Arguments&, CKWStr&);
    bool PcEditor(const Arguments&, CKWStr&);
    bool ChangeCode(const Arguments&, CKWStr&);
    bool ChangeAsm(const Arguments&, CKWStr&);
    bool ShowHint(const Arguments&, CKWStr&);
    bool FindDlg(const Arguments&, CKWStr&);
    bool ToolbarSearch(const Arguments&, CKWStr&);
    bool Forward(const Arguments&, CKWStr&);
    bool Backward(const Arguments&, CKWStr&);
    bool Copy(const Arguments&, CKWStr&);
    bool DisplayInEditor(const Arguments&, CKWStr&);
    bool CancelDisplayInEditor(const Arguments&, CKWStr&);

    enum class Toggle { Software, Hardware, Event };
    // Sets or clears the breakpoint or event of the kind at address; false when the debugger refused.
    bool ToggleAt(Toggle kind, uint32_t address);
    // A refused breakpoint command: its reason on the status bar, and for a software breakpoint that
    // cannot be set the message box while the user keeps it.
    void ReportRefusal(int32_t code, const CKWStr& reason, bool softwareSet);
    void OpenSourceOf(uint32_t address);
    bool RunChange(bool assembly);
    void SelectInstruction(uint32_t address);
    // Searches from the row after (or before, upwards) the selected one and shows a hit selected.
    bool SearchOn(bool up);
    // Whether the editor shows the disassembly now (KWIsDiasmDockingInEditor).
    static bool DockedInEditor();

    // --- Shared ---
    CDynamicListControl* Dynamic() const;
    CKWStr Var(const char16_t* name) const;
    CKWStr Argument(const Arguments& arguments, std::size_t n, const char16_t* variable) const;
    // The instruction row the user picked: the first selected "A" row.
    std::optional<uint32_t> SelectedInstruction() const;
    // The first selected row of any type (source rows lead to their file too).
    std::optional<uint32_t> SelectedAddress() const;
    // The stopped program counter, asked once after each stop or change and then kept; none while the
    // target runs or when the debugger has none.
    std::optional<uint32_t> ProgramCounter();
    // The lowest code address and the row count the debugger gives for scrolling.
    uint32_t CodeStart();
    bool PageReadable(const Row& row);
    void FillLastPage();
    int64_t Position(uint32_t address);
    // Rows from the row named (forward: starting with it; back: ending with it) from the scratch key.
    std::vector<Row> RowsFrom(const Row& from, int64_t count, bool back);
    // Makes row the top row at its scroll position.
    void ShowRow(const Row& row);
    // Shows the rows of address (its label and source rows first) at the top; placed only when the
    // window is hidden or being shown.
    void ShowAddress(uint32_t address, bool placeOnly = false);
    // The page read again where it is (the marks follow).
    void Refetch();
    // KWSETDISASMMODE LABLESRCDISP as the menu keeps it.
    void SendSourceMode();
    bool SourceShown() const;
    void SetRunning(bool running);
    static const char16_t* Truth(bool value) { return value ? u"true" : u"false"; }

    CListViewControl& m_window;
    bool m_running = false;
    bool m_showSoftBreakFailure = true;
    bool m_modeSent = false;
    std::optional<std::optional<uint32_t>> m_pc;     // asked: the answer (none: no program counter)
    std::optional<uint32_t> m_codeStart;             // asked once per program
    std::optional<std::vector<CKWStr>> m_registers;  // KWCPUREG /REGLIST, once per connection
    CDisasmSearchWin m_search;
};

// Fits the disassembly window of the list component, made now or later, with $AsmScript.
void OfferAsmScript(CListSocket& lists);
