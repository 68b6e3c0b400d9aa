// CListSocket ("ListSock"): the component of the list windows. It makes a controller for every window
// definition of the manifest (dynamic when its ListViewTable has GetLine), registers what the windows'
// MessageTable rows ask for ("Send": a command; "Notify": a subscription) and serves the commands that
// fill and show static windows. The disassembly window may be shown as a tab of the editor's document
// area instead of its dock: KWDockDisasmToEditor, KWCancelDockDisasmToEditor, KWIsDiasmDockingInEditor
// ("true"/"false"), KWFocusDisasmTab, KWChangeDisasmTabSize <n>; "KWShowListView DisasmWin,<address>"
// shows it, then sends the window's KWSetDisasmAddress <address>.
#pragma once

#include "KWWindowMessages.h"
#include "ListViewControl.h"

#include "core/KWSock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CListSocket : public CKWSock {
public:
    CListSocket();
    ~CListSocket() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // A controller for each window definition not made yet; answers how many were made.
    int32_t CreateWindows();
    // The window named name (case ignored); null when there is none.
    CListViewControl* Window(std::u16string_view name) const;
    // Shows or hides the window: true when it exists (and, to be shown, its DisplayConditon holds);
    // otherwise why says what stood in the way.
    bool Show(std::u16string_view name, bool shown = true, CKWStr* why = nullptr);
    // What shows or hides a window on the screen when there is a screen; the controller is told
    // either way.
    void SetShowView(std::function<void(CListViewControl&, bool shown)> show) { m_showView = std::move(show); }
    // Where the editor wants a window's view: as a tab of its document area, back in the window's dock,
    // or its tab in front with the keyboard's focus.
    enum class EditorPlace { InEditor, InDock, Focused };
    // What moves the view there when there is a screen; the socket keeps where it is either way.
    void SetEditorPlacement(std::function<void(CListViewControl&, EditorPlace)> place) { m_editorPlacement = std::move(place); }
    // The disassembly shown in the editor (true) or back in its dock; false with why when the window
    // does not exist.
    bool DockDisasmInEditor(bool inEditor, CKWStr* why = nullptr);
    bool DisasmInEditor() const { return m_disasmInEditor; }
    // The width of a tab of the embedded disassembly's text, as the editor last told it.
    int DisasmTabSize() const { return m_disasmTabSize; }
    // The component the application made; null before or after.
    static CListSocket* Instance();
    // What fits a window with what its scripts call (a $Name function of a folder above, kept by the
    // window with Keep): run for each window when it is made, now or later, before its Init runs.
    using WindowFitter = std::function<void(CListViewControl&)>;
    void AddWindowFitter(WindowFitter fitter) { m_fitters.push_back(std::move(fitter)); }

private:
    void RegisterMessages(CListViewControl& window, int32_t definition);
    int32_t ShowListView(std::u16string_view name, std::u16string_view rest, CKWStr& result, int32_t projectId);
    int32_t DisasmCommand(int32_t number, const char16_t* arguments, CKWStr& result);

    std::vector<std::unique_ptr<CListViewControl>> m_windows;
    CKWWindowMessages m_messages;
    std::function<void(CListViewControl&, bool)> m_showView;
    std::vector<WindowFitter> m_fitters;
    std::function<void(CListViewControl&, EditorPlace)> m_editorPlacement;
    bool m_disasmInEditor = false;
    int m_disasmTabSize = 4;
};
