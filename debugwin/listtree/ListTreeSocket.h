// CListTreeSocket ("ListTreeSock"): the component of the list-tree windows (watch, local, breakpoint
// lists). It keeps their controls, shows them (KWShowListTreeView), hands the notifications the windows
// react to to every control in turn, shows or hides their toolbars as the user's customisation says,
// and answers WInfo for the watch window.
#pragma once

#include "ListTreeCtrl.h"

#include "core/KWSock.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CListTreeSocket : public CKWSock {
public:
    // The notifications handed to every control, in the order the controls were registered.
    static const std::vector<const char16_t*>& HandedNotifications();

    CListTreeSocket();
    ~CListTreeSocket() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // Takes a control; its Create slot runs. Controls hear notifications in the order they came.
    CListTreeCtrl& Register(std::unique_ptr<CListTreeCtrl> control);
    // The watch and local windows' controls, registered with their actions; WInfo then answers for the
    // watch window (ListTreeWindows.cpp).
    void CreateWindows();
    // The control named name (case ignored); null when none.
    CListTreeCtrl* Window(std::u16string_view name) const;
    const std::vector<std::unique_ptr<CListTreeCtrl>>& Windows() const { return m_windows; }
    // Shows or hides the window: true when it exists; otherwise why says what stood in the way. Without
    // a main window in sight the control goes live (it refreshes and reacts) with nothing drawn.
    bool Show(std::u16string_view name, bool shown = true, CKWStr* why = nullptr);
    void SetShowView(std::function<void(CListTreeCtrl&, bool shown)> show) { m_showView = std::move(show); }
    // The component the application made; null before or after.
    static CListTreeSocket* Instance();

private:
    int32_t ShowCommand(std::u16string_view name, CKWStr& result);
    // The toolbars as \DB_Customize\WindowToolBar says (name, showtoolbar).
    void FollowToolbarSetting();
    void HandOn(const char16_t* notification, const CKWStr& argument);

    std::vector<std::unique_ptr<CListTreeCtrl>> m_windows;
    std::function<void(CListTreeCtrl&, bool)> m_showView;
    // WInfo's answer: the watch window's, once CreateWindows made it.
    std::function<int32_t(const CKWStr& arguments, CKWStr& result)> m_watchInfo;
};
