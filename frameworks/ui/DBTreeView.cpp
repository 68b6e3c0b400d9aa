#include "DBTreeView.h"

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
    if (CListViewControl::ToolBarsShown() && !control.ToolButtons().empty()) {
        auto* toolBar = new QToolBar;
        toolBar->setIconSize(QSize(16, 16));
        for (std::size_t i = 0; i < control.ToolButtons().size(); ++i) {
            const KWListToolButton& button = control.ToolButtons()[i];
            QAction* action = toolBar->addAction(QIcon::fromTheme(ToQString(button.icon)), ToQString(button.caption));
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
    const CKWListWindowMenu* nodeMenu = m_control.Menu(m_control.HitNode());
    if (nodeMenu == nullptr)
        return;
    const std::function<void(QMenu&, int32_t)> fill = [&](QMenu& into, int32_t popupId) {
        for (const KWListMenuItem* item : nodeMenu->ChildrenOf(popupId)) {
            if (!m_control.MenuItemShows(*item))
                continue;
            if (item->id == 0) {
                fill(*into.addMenu(ToQString(item->caption)), item->popupId);
                continue;
            }
            QAction* action = into.addAction(ToQString(item->caption));
            action->setEnabled(m_control.MenuItemEnabled(*item));
            if (item->Is(u"Check") || item->Is(u"Radio")) {
                action->setCheckable(true);
                action->setChecked(m_control.MenuItemChecked(*item));
            }
            const int32_t id = item->id;
            connect(action, &QAction::triggered, this, [this, id] { m_control.MenuCommand(id); });
        }
    };
    fill(menu, 0);
}
