// CListSocket ("ListSock"): the component of the list windows. It makes a controller for every window
// definition of the manifest (dynamic when its ListViewTable has GetLine), registers what the windows'
// MessageTable rows ask for ("Send": a command; "Notify": a subscription) and serves the commands that
// fill and show static windows.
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
    // The component the application made; null before or after.
    static CListSocket* Instance();
    // What fits a window with what its scripts call (a $Name function of a folder above, kept by the
    // window with Keep): run for each window when it is made, now or later, before its Init runs.
    using WindowFitter = std::function<void(CListViewControl&)>;
    void AddWindowFitter(WindowFitter fitter) { m_fitters.push_back(std::move(fitter)); }

private:
    void RegisterMessages(CListViewControl& window, int32_t definition);

    std::vector<std::unique_ptr<CListViewControl>> m_windows;
    CKWWindowMessages m_messages;
    std::function<void(CListViewControl&, bool)> m_showView;
    std::vector<WindowFitter> m_fitters;
};
