// CMacroControl: what the macro window does, without a display. It owns the window's component
// (CMacroSocket), runs a listed file through the command window (KWMACROEXEC < "<file>"), keeps the
// project's list (CMacroList) and mirrors it in the Tool menu under MacroExec: after every change of
// the list or of the current project the children are made again, one item per file, numbered as
// KWMacroExecByIndex numbers them, led by an item that opens the window (MacroExec itself becomes a
// popup once it has children, so its own command no longer runs). MacroExec is disabled while the
// interpreter forbids macros.
//
// The window itself is a view of kwgui, which registers how it is shown (SetMacroWindowView) when its
// library loads; where none is registered, or the studio is out of sight, opening it is refused.
#pragma once

#include "MacroSocket.h"

#include "core/KWStr.h"

#include <cstdint>
#include <memory>
#include <optional>

class CMacroControl;

// The macro window as the control sees it.
class IMacroWindowView {
public:
    virtual ~IMacroWindowView() = default;
    // The current project changed: its list is shown.
    virtual void ListChanged() = 0;
    // The control goes: the window closes and forgets it.
    virtual void ControlGone() = 0;
};

// Shows (or raises) the window for control; false with the reason when no window can be shown.
using KWMacroWindowShow = bool (*)(CMacroControl& control, CKWStr& why);
void SetMacroWindowShow(KWMacroWindowShow show);

class CMacroControl : public IMacroProcessor {
public:
    CMacroControl();
    ~CMacroControl() override;
    CMacroControl(const CMacroControl&) = delete;
    CMacroControl& operator=(const CMacroControl&) = delete;

    int32_t ExecByIndex(std::u16string_view index, int32_t projectId, CKWStr& result) override;
    int32_t ShowWindow(CKWStr& result) override;
    void ProjectChanged() override;
    void SetExecEnabled(bool enabled) override;
    bool ExecEnabled() const { return m_execEnabled; }

    // The window's changes of the current project's list; the menu follows.
    // Asks for macro files (filter "File_Filter_macro_mcr", from the project folder) and lists them;
    // the number of the last one listed, nothing when none was.
    std::optional<int32_t> AddChosenFiles();
    std::optional<int32_t> Add(const CKWStr& path);
    bool Remove(int32_t number);

    // The window that shows the list now, told when the project changes; null when none.
    void SetView(IMacroWindowView* view) { m_view = view; }
    IMacroWindowView* View() const { return m_view; }

private:
    int32_t SendToMenu(const CKWStr& arguments);
    void RebuildMenu();

    std::unique_ptr<CMacroSocket> m_socket;
    IMacroWindowView* m_view = nullptr;
    bool m_execEnabled = true;
};
