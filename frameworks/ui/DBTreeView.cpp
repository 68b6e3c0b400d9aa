/*
 * Builds the docked widget of one tree window: an optional toolbar over the controller's tool
 * buttons, then the node form. The view decides nothing itself. It asks the controller which
 * buttons are enabled and how the context menu looks, and forwards button clicks and chosen menu
 * items. Button states are asked again at construction, after each button click and whenever the
 * form's current item changes.
 */
#include "DBTreeView.h"

#include "ListWindowMenuFiller.h"
#include "TreeViewForm.h"

#include "frameworks/ListViewControl.h"
#include "frameworks/TreeViewControl.h"
#include "services/KWQtText.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

CDBTreeView::CDBTreeView(CTreeViewControl& control, QWidget* parent)
    : QDockWidget(parent), m_control(control), m_form(new CTreeViewForm(control)) {
    setObjectName(ToQString(control.Name()));
    setWindowTitle(ToQString(control.Caption()));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With the toolbar turned off or no buttons defined, m_toolButtons stays empty and
    // UpdateToolButtons does nothing.
    if (CListViewControl::ToolBarShown(control.Name()) && !control.ToolButtons().empty()) {
        auto* toolBar = new QToolBar;
        toolBar->setIconSize(QSize(16, 16));
        for (std::size_t i = 0; i < control.ToolButtons().size(); ++i) {
            const KWListToolButton& button = control.ToolButtons()[i];
            QAction* action = toolBar->addAction(QIcon::fromTheme(ToQString(button.icon)), ToQString(button.caption));
            // i is captured by value so each action reports its own index; the states are asked
            // again because the click's script can change them.
            connect(action, &QAction::triggered, this, [this, i] {
                m_control.ToolButtonClicked(i);
                UpdateToolButtons();
            });
            m_toolButtons.emplace_back(action, i);
        }
        column->addWidget(toolBar);
    }
    column->addWidget(m_form);
    setWidget(body);
    m_form->SetMenuFiller([this](QMenu& menu) { FillMenu(menu); });
    connect(m_form->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateToolButtons(); });
    UpdateToolButtons();
}

CDBTreeView::~CDBTreeView() = default;

void CDBTreeView::UpdateToolButtons() {
    for (const auto& [action, button] : m_toolButtons)
        action->setEnabled(m_control.ToolButtonEnabled(button));
}

void CDBTreeView::FillMenu(QMenu& menu) {
    // The menu is the hit node's; when the controller gives none, the QMenu is left as it was.
    const CKWListWindowMenu* nodeMenu = m_control.Menu(m_control.HitNode());
    if (nodeMenu == nullptr)
        return;
    FillListWindowMenu(menu, *nodeMenu,
                       {[this](const KWListMenuItem& item) { return m_control.MenuItemShows(item); },
                        [this](const KWListMenuItem& item) { return m_control.MenuItemEnabled(item); },
                        [this](const KWListMenuItem& item) { return m_control.MenuItemChecked(item); },
                        [this](int32_t id) { m_control.MenuCommand(id); }});
}
