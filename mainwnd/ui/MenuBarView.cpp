/*
 * Turns the menu model into Qt widgets on the main frame and keeps them in step. Rebuild makes the
 * bar's menus, recursively through FillMenu, and then the toolbars; StatesChanged restyles the
 * toolbar buttons; the shortcut table's callback reapplies key sequences. Menu items and toolbar
 * buttons carry their model node in the "kwnode" property, and states and shortcuts are looked up
 * through it; an action without it reads as node 0 and is skipped. The view registers with the
 * model and the shortcut table when built and unregisters when destroyed.
 */
#include "MenuBarView.h"

#include "mainwnd/KWShortcutTable.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/ui/GuardedMenu.h"
#include "services/ui/KeyedBitmap.h"

#include <QBitmap>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

CKWMenuModel& Model() { return CKWMenuModel::Instance(); }

void Pick(int32_t id) { Model().Pick(id); }

QAction* CommandAction(QObject* parent, const KWMenuEntry& entry) {
    auto* action = new QAction(ToQString(entry.caption), parent);
    action->setData(entry.id);
    // The slot's context is the action, so the connection goes when the action is deleted with its
    // menu or toolbar.
    QObject::connect(action, &QAction::triggered, action, [id = entry.id] { Pick(id); });
    return action;
}

// The bitmap with its key colour made transparent; the disabled look from the twin when there is one.
QIcon ButtonIcon(const KWButtonImage& image) {
    const auto pixmap = [](const CKWStr& file) { return KeyedBitmap(ToQString(file)); };
    QIcon icon(pixmap(image.enabled));
    if (!image.disabled.IsEmpty())
        icon.addPixmap(pixmap(image.disabled), QIcon::Disabled);
    return icon;
}

// checked has three values: 0 makes the action uncheckable, 2 makes it checkable and ticked, and
// any other value makes it checkable and unticked.
void ApplyState(QAction* action, const KWMenuItemState& state) {
    action->setEnabled(state.enabled);
    action->setCheckable(state.checked != 0);
    if (state.checked != 0)
        action->setChecked(state.checked == 2);
    if (state.changedCaption)
        action->setText(ToQString(state.caption));
}

QList<QKeySequence> KeysOf(int32_t node) {
    QList<QKeySequence> keys;
    for (const int key : Model().ShortcutsOf(node))
        keys << QKeySequence(key);
    return keys;
}

} // namespace

CMenuBarView::CMenuBarView(QMainWindow* frame) : QObject(frame), m_frame(frame) {
    Model().SetView(this);
    CKWShortcutTable::Instance().SetMainShortcutsChanged([this] { ApplyShortcuts(); });
    Rebuild();
}

// Unhooked first, so that neither the table nor the model calls into a view being destroyed.
CMenuBarView::~CMenuBarView() {
    CKWShortcutTable::Instance().SetMainShortcutsChanged(nullptr);
    Model().SetView(nullptr);
}

void CMenuBarView::ApplyShortcuts() {
    // Reaches every action under the menu bar at any depth; toolbar actions are not under it, and
    // the bar's own top-level command actions carry no node, so neither is touched.
    for (QAction* action : m_frame->menuBar()->findChildren<QAction*>())
        if (const int32_t node = action->property("kwnode").toInt(); node != 0)
            action->setShortcuts(KeysOf(node));
}

void CMenuBarView::Rebuild() {
    QMenuBar* bar = m_frame->menuBar();
    // The old menus go once control returns: one of their actions may be the one running now.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    bar->clear();
    for (const KWMenuEntry& entry : Model().Entries(0)) {
        if (entry.separator)
            continue;
        // A top-level entry that is not a popup becomes a plain action on the bar with no node
        // property, so it gets no states or shortcuts.
        if (!entry.popup) {
            bar->addAction(CommandAction(bar, entry));
            continue;
        }
        auto* menu = new QMenu(ToQString(entry.caption), bar);
        menu->setObjectName(ToQString(Model().NameOf(entry.node)));
        // Before a menu of the bar opens, components hear of it and the File items are brought up to date;
        // then the menu shows the states.
        connect(menu, &QMenu::aboutToShow, menu, [] {
            SendAsHost(u"KWNotifyMainMenuFocus", u"");
            Model().Update();
        });
        // FillMenu's own aboutToShow connection is made after the one above, and Qt calls slots in
        // connection order, so the states are read only after the update.
        FillMenu(menu, entry.node);
        bar->addMenu(menu);
    }
    BuildToolBars();
}

void CMenuBarView::FillMenu(QMenu* menu, int32_t level) {
    for (const KWMenuEntry& entry : Model().Entries(level)) {
        if (entry.separator) {
            menu->addSeparator();
        } else if (entry.popup) {
            // A submenu gets no KWNotifyMainMenuFocus of its own; its states are read when it
            // opens.
            auto* sub = new QMenu(ToQString(entry.caption), menu);
            menu->addMenu(sub);
            sub->setObjectName(ToQString(Model().NameOf(entry.node)));
            FillMenu(sub, entry.node);
        } else {
            QAction* action = CommandAction(menu, entry);
            action->setProperty("kwnode", entry.node);
            // The item's shortcuts from the shortcut table; the menu shows the first.
            action->setShortcuts(KeysOf(entry.node));
            menu->addAction(action);
        }
    }
    // Each menu, top-level or sub, restyles only its own direct actions when it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyStates(menu); });
}

void CMenuBarView::ApplyStates(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (const int32_t node = action->property("kwnode").toInt(); node != 0)
            ApplyState(action, Model().StateOf(node));
}

void CMenuBarView::BuildToolBars() {
    // Deleting a toolbar removes it from the frame and takes its actions with it, which is why the
    // button list is emptied along with the map.
    for (auto& [name, toolBar] : m_toolBars)
        delete toolBar;
    m_toolBars.clear();
    m_buttons.clear();
    for (const CKWStr& name : Model().ToolBarNames()) {
        auto* toolBar = m_frame->addToolBar(ToQString(name));
        toolBar->setObjectName(ToQString(name));
        toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolBar->setIconSize(QSize(16, 16));
        for (const KWToolButtonEntry& button : Model().Buttons(name)) {
            if (button.separator) {
                toolBar->addSeparator();
                continue;
            }
            if (button.id == 0)
                continue; // a button naming no item of the menu
            const KWMenuItemState state = Model().StateOf(button.node);
            QAction* action = CommandAction(toolBar, {button.node, false, false, state.caption, button.id});
            action->setProperty("kwnode", button.node);
            // A negative image index means the button has no icon.
            if (button.image >= 0)
                action->setIcon(ButtonIcon(Model().ButtonImages()[std::size_t(button.image)]));
            // The drop-down is built only when the button asks for one and the model lists
            // entries; each entry's action picks its own id.
            if (const auto entries = Model().DropDownEntries(button.node); button.dropDown && !entries.empty()) {
                auto* dropDown = new QMenu(toolBar);
                for (const KWDropDownEntry& entry : entries)
                    dropDown->addAction(CommandAction(dropDown, {button.node, false, false, entry.caption, entry.id}));
                action->setMenu(dropDown);
            }
            toolBar->addAction(action);
            // The button widget exists only once the action is on the toolbar. In MenuButtonPopup
            // mode the button's main part runs the command and its arrow opens the list.
            if (action->menu() != nullptr)
                if (auto* tool = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
                    tool->setPopupMode(QToolButton::MenuButtonPopup);
                    HoldNestingWhilePressed(tool);
                }
            m_buttons.push_back(action);
        }
        toolBar->setVisible(Model().ToolBarVisible(name));
        // Keyed by the name's UTF-16 text, which ToolBar and ShowToolBar look up.
        m_toolBars[std::u16string(name.View())] = toolBar;
    }
    // Brings the new buttons to the model's current states at once.
    StatesChanged();
}

void CMenuBarView::StatesChanged() {
    for (QAction* action : m_buttons) {
        KWMenuItemState state = Model().StateOf(action->property("kwnode").toInt());
        state.changedCaption = true; // a button always shows the caption it has now
        ApplyState(action, state);
        // The tooltip is refreshed with the caption on every call, so a changed caption shows
        // there too.
        action->setToolTip(ToQString(PlainCaption(state.caption)));
    }
}

void CMenuBarView::ShowToolBar(const CKWStr& name, bool visible) {
    if (QToolBar* toolBar = ToolBar(name))
        toolBar->setVisible(visible);
}

QToolBar* CMenuBarView::ToolBar(const CKWStr& name) const {
    const auto found = m_toolBars.find(std::u16string(name.View()));
    return found == m_toolBars.end() ? nullptr : found->second;
}
