/*
 * Builds the docked list-tree window as a body widget that stacks an optional toolbar over the
 * CListTreeForm, and keeps both in step with the control. A toolbar button, a change of the form's
 * current row and the control's own follower callback all end in FollowControl. FollowControl
 * rereads the caption, the toolbar's visibility and each button's enabled and checked state, then
 * lets the form refresh. The destructor clears the follower, so the control no longer calls into a
 * view that is gone.
 */
#include "ListTreeView.h"

#include "ListTreeForm.h"

#include "debugwin/listtree/ListTreeCtrl.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"
#include "services/ui/KeyedBitmap.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A button's picture: Image/<icon>.png of the installation, or its .bmp (the key colour transparent, as
// the toolbar buttons are drawn), else the desktop theme's icon of that name.
QIcon ButtonIcon(const CKWStr& name) {
    // The install folder is joined to Image/ with no separator of its own. A .png is preferred
    // over a .bmp, and a name matching neither falls back to the desktop theme, which may give a
    // null icon.
    const QString file = ToQString(InstallFolder()) + QStringLiteral("Image/") + ToQString(name);
    if (QFileInfo(file + QStringLiteral(".png")).isFile())
        return QIcon(file + QStringLiteral(".png"));
    if (QFileInfo(file + QStringLiteral(".bmp")).isFile())
        return QIcon(KeyedBitmap(file + QStringLiteral(".bmp")));
    return QIcon::fromTheme(ToQString(name));
}

} // namespace

// m_form is created without a parent and gets one when it is added to the layout on body.
CListTreeView::CListTreeView(CListTreeCtrl& control, QWidget* parent)
    : QDockWidget(parent), m_control(control), m_form(new CListTreeForm(control)) {
    setObjectName(ToQString(control.Name()));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::vector<KWLTToolButton> buttons;
    control.BuildToolbar(buttons);
    if (!buttons.empty()) {
        m_toolBar = new QToolBar;
        m_toolBar->setIconSize(QSize(16, 16));
        for (const KWLTToolButton& button : buttons) {
            QAction* action = m_toolBar->addAction(ButtonIcon(button.icon), ToQString(CKWStrDic::Instance().Translate(button.tip.View())));
            // The button id is captured by value. The command runs first, and FollowControl then
            // shows the state the command left.
            connect(action, &QAction::triggered, this, [this, id = button.id] {
                m_control.PopupCommand(id);
                FollowControl();
            });
            // Kept as pairs so FollowControl can ask the control for each id's state.
            m_buttons.emplace_back(action, button.id);
        }
        column->addWidget(m_toolBar);
    }
    column->addWidget(m_form);
    setWidget(body);
    connect(m_form->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FollowControl(); });
    // The destructor sets this back to null; without that, the control would call into a deleted
    // view.
    m_control.SetViewFollower([this] { FollowControl(); });
    FollowControl();
}

CListTreeView::~CListTreeView() { m_control.SetViewFollower(nullptr); }

void CListTreeView::FollowControl() {
    setWindowTitle(ToQString(m_control.Caption()));
    if (m_toolBar != nullptr)
        m_toolBar->setVisible(m_control.ToolbarShown());
    for (const auto& [action, id] : m_buttons) {
        const KWLTItemState state = m_control.PopupItemState(id);
        action->setEnabled(state.enabled);
        // A button is checkable only while its state is checked, so an unchecked state shows as a
        // plain button rather than as an unchecked toggle.
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
    m_form->FollowControl();
}

void CListTreeView::closeEvent(QCloseEvent* event) {
    m_control.SetShown(false); // closed by its button: the window stops reacting as a shown one
    QDockWidget::closeEvent(event);
}
