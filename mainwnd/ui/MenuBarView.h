// The menu bar and toolbars of the main frame, built from the menu model: each action carries its
// command id; picking one sends the item's command line. A menu's states (enabled, checked, changed
// caption) are read from the model each time it opens, after KWNotifyMainMenuFocus and the File
// items' update; toolbar buttons follow the model's states at once.
#pragma once

#include "mainwnd/KWMenuModel.h"

#include <QObject>

#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

class CMenuBarView : public QObject, public IKWMenuView {
public:
    explicit CMenuBarView(QMainWindow* frame);
    ~CMenuBarView() override;

    void Rebuild() override;
    void StatesChanged() override;
    void ShowToolBar(const CKWStr& name, bool visible) override;

    QToolBar* ToolBar(const CKWStr& name) const;

private:
    void FillMenu(QMenu* menu, int32_t level);
    // The items' shortcuts again, after the shortcut table changed one.
    void ApplyShortcuts();
    void ApplyStates(QMenu* menu);
    void BuildToolBars();
    QAction* ActionFor(int32_t id) const;

    QMainWindow* m_frame;
    std::map<std::u16string, QToolBar*> m_toolBars;
    std::vector<QAction*> m_buttons; // toolbar actions, their command id in data()
};
