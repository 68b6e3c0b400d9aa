// CTreeSocket ("TreeSock"): the component of the tree windows. It makes a controller for every window
// definition with a TreeTable (and for each window a service registered, even without a definition),
// registers what the windows' messageTable rows ask for ("Send": a command; "Notify": a subscription)
// and shows the windows.
#pragma once

#include "KWWindowMessages.h"
#include "TreeViewControl.h"

#include "core/KWSock.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CTreeSocket : public CKWSock {
public:
    static constexpr int32_t kShowTreeView = 0x6800;
    static constexpr int32_t kFirstMessage = 0x6900;

    CTreeSocket();
    ~CTreeSocket() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // A controller for each tree window not made yet; answers how many were made.
    int32_t CreateWindows();
    // The window named name (case ignored); null when there is none.
    CTreeViewControl* Window(std::u16string_view name) const;
    const std::vector<std::unique_ptr<CTreeViewControl>>& Windows() const { return m_windows; }
    // Shows or hides the window: true when it exists; otherwise why says what stood in the way.
    bool Show(std::u16string_view name, bool shown = true, CKWStr* why = nullptr);
    // What shows or hides a window on the screen when there is one; the controller is told either way.
    void SetShowView(std::function<void(CTreeViewControl&, bool shown)> show) { m_showView = std::move(show); }
    // The component the application made; null before or after.
    static CTreeSocket* Instance();

private:
    void RegisterMessages(CTreeViewControl& window);

    std::vector<std::unique_ptr<CTreeViewControl>> m_windows;
    CKWWindowMessages m_messages;
    std::function<void(CTreeViewControl&, bool)> m_showView;
    bool m_attached = false;
};
