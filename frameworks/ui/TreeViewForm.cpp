/*
 * Shows a tree window's nodes in a QTreeView and hands the user's acts to the controller. Openings
 * and closings made in the view go to the controller. The model's reset, inserted rows and changed
 * data carry the controller's expanded flags back into the view; m_following is raised during that
 * echo so the expanded and collapsed handlers do not report it back. Selection runs both ways: the
 * current index goes to the controller, and the controller's selection follower moves the current
 * index until the destructor clears it. Node pictures come from a per-name cache over the
 * installation's image folder.
 */
#include "TreeViewForm.h"

#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/TreeViewControl.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include "services/ui/GuardedMenu.h"
#include "services/ui/KeyedBitmap.h"

#include <QIcon>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// The picture of an image name: Image/Tree/<name>.png or .bmp (its key colour transparent) of the
// installation, else the theme's icon.
QIcon TreeIcon(const QString& name) {
    // The cache lives for the whole program and also keeps misses: a name with no file stores the
    // theme's icon and the disk is never checked for it again.
    static QHash<QString, QIcon> found;
    if (const auto known = found.constFind(name); known != found.constEnd())
        return *known;
    const QString file = ToQString(InstallFolder()) + QStringLiteral("Image/Tree/") + name;
    // For the name "folder" this tries Image/Tree/folder.png, then Image/Tree/folder.bmp, then the
    // theme's "folder"; only the bitmap goes through KeyedBitmap.
    QIcon icon = QFileInfo(file + QStringLiteral(".png")).isFile()   ? QIcon(file + QStringLiteral(".png"))
                 : QFileInfo(file + QStringLiteral(".bmp")).isFile() ? QIcon(KeyedBitmap(file + QStringLiteral(".bmp")))
                                                                      : QIcon::fromTheme(name);
    found.insert(name, icon);
    return icon;
}

// The node's image and bold caption, from the model's roles.
class NodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString image = index.data(CKWTreeWindowModel::ImageRole).toString();
        // An empty image role leaves whatever decoration the base class set.
        if (!image.isEmpty()) {
            option->icon = TreeIcon(image);
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(16, 16);
        }
        if (index.data(CKWTreeWindowModel::BoldRole).toBool())
            option->font.setBold(true);
    }
};

} // namespace

CTreeViewForm::CTreeViewForm(CTreeViewControl& control, QWidget* parent)
    : QTreeView(parent), m_control(control), m_model(control.Model()) {
    setModel(&m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // F2 alone edits: a click on the selected row would start an edit that the next Delete key types into.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setItemDelegate(new NodeDelegate(this));
    // Without the m_following guard, each node that FollowExpansion or dataChanged opens would be
    // reported back to the controller as a user's opening.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_following)
            if (KWTreeNode* node = m_model.NodeOf(index))
                m_control.Expanding(*node);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_following)
            if (KWTreeNode* node = m_model.NodeOf(index))
                m_control.Collapsed(*node);
    });
    // An invalid current index, as after a reset, reaches the controller as a null node.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        m_control.SelectionChanged(current.isValid() ? m_model.NodeOf(current) : nullptr);
    });
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) { m_control.Clicked(m_model.NodeOf(index)); });
    // The controller's own openings (expand, a refresh that kept them) show here.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { FollowExpansion(); });
    // Inserted rows are walked from their parent, so open nodes among them open in the view as
    // well.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) { FollowExpansion(parent); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        // The controller's expanded flag wins over the view's; the view is changed only when the
        // two differ.
        if (KWTreeNode* node = m_model.NodeOf(topLeft); node != nullptr && topLeft.isValid() && node->expanded != isExpanded(topLeft)) {
            m_following = true;
            setExpanded(topLeft, node->expanded);
            m_following = false;
        }
    });
    // Nodes that were already open before the view existed are opened now, because no reset will
    // come for them.
    FollowExpansion();
    m_control.SetSelectionFollower([this](KWTreeNode& node) {
        const QModelIndex index = m_model.IndexOf(&node);
        // A node that the model has no index for is ignored.
        if (!index.isValid())
            return;
        setCurrentIndex(index);
        scrollTo(index);
    });
}

// Clearing the follower keeps the controller from calling into a view that is gone.
CTreeViewForm::~CTreeViewForm() { m_control.SetSelectionFollower(nullptr); }

void CTreeViewForm::FollowExpansion(const QModelIndex& parent) {
    m_following = true;
    const int rows = m_model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model.index(row, 0, parent);
        const KWTreeNode* node = m_model.NodeOf(index);
        // Only open nodes are descended into, so the children of a closed node are not visited.
        if (node != nullptr && node->expanded) {
            setExpanded(index, true);
            FollowExpansion(index);
        }
    }
    m_following = false;
}

void CTreeViewForm::keyPressEvent(QKeyEvent* event) {
    KWTreeNode* node = currentIndex().isValid() ? m_model.NodeOf(currentIndex()) : nullptr;
    // While an editor is open, every key goes to it; without a current node, every key goes to
    // QTreeView.
    if (state() != QAbstractItemView::EditingState && node != nullptr) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: m_control.ReturnPressed(*node); return;
        case Qt::Key_Delete:
            m_control.KeyPressed(node, event->key(), CKWStr(event->text().toStdU16String()));
            return;
        default: break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CTreeViewForm::mouseDoubleClickEvent(QMouseEvent* event) {
    // A persistent index becomes invalid if DoubleClicked removes the row, and then the
    // open-or-close toggle is skipped.
    const QPersistentModelIndex index = indexAt(event->position().toPoint());
    if (KWTreeNode* node = index.isValid() ? m_model.NodeOf(index) : nullptr) {
        m_control.DoubleClicked(*node);
        // A node with children opens or closes, as its arrow does (a file opens in the editor instead).
        if (index.isValid() && m_model.hasChildren(index))
            setExpanded(index, !isExpanded(index));
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CTreeViewForm::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    KWTreeNode* node = index.isValid() ? m_model.NodeOf(index) : nullptr;
    // The hit row becomes current before the controller is asked, so SelectionChanged has already
    // told it which node the menu is for.
    if (index.isValid())
        setCurrentIndex(index);
    if (!m_control.ContextMenu(node) || !m_fillMenu)
        return;
    auto* menu = new QMenu(this);
    m_fillMenu(*menu);
    // A menu that the filler left empty is deleted without being shown.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    m_control.HoldRefreshes(true); // no node the menu acts on goes while it is open or its item runs
    if (RunContextMenu(this, menu, event->globalPos()))
        m_control.HoldRefreshes(false);
}

void CTreeViewForm::focusInEvent(QFocusEvent* event) {
    // The controller hears of the focus change before QTreeView handles it.
    m_control.FocusChanged(true);
    QTreeView::focusInEvent(event);
}

void CTreeViewForm::focusOutEvent(QFocusEvent* event) {
    m_control.FocusChanged(false);
    QTreeView::focusOutEvent(event);
}
