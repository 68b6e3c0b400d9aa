/*
 * Shows a list-tree control's model in a tree view and keeps the two in step. Expanding or
 * collapsing by the user goes to the model's Open and Close; expansion that the control sets (a
 * reset, inserted rows, an ExpandedRole change) is copied into the view under m_following, so it
 * is not sent back. Keys, double clicks and the context menu go to the control, and popup
 * shortcuts are found by building the popup anew on each key. The control's column widths are
 * applied with the header's signals blocked, and widths the user drags are stored back in the
 * control.
 */
#include "ListTreeForm.h"

#include "debugwin/listtree/ListTreeModel.h"
#include "mainwnd/KWShortcutText.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"
#include "services/ui/GuardedMenu.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

#include <functional>

namespace {

// The text in the colour the model names (grey, changed).
class ColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The colour role carries a QRgb as an unsigned number; without it the default text colour
        // stays.
        const QVariant colour = index.data(CListTreeModel::ColourRole);
        if (colour.isValid()) {
            const QColor rgb(QRgb(colour.toUInt()));
            // A selected row keeps the selection's text colour: grey or red on its blue is unreadable.
            option->palette.setColor(QPalette::Text, rgb);
        }
    }
};

// Every item of the popup with an id, sub-menus walked.
void EachItem(const std::vector<KWLTMenuItem>& items, const std::function<void(const KWLTMenuItem&)>& visit) {
    // Sub-menus are walked instead of visited, and separators and items with id 0 are skipped, so
    // only commands reach visit.
    for (const KWLTMenuItem& item : items) {
        if (!item.children.empty())
            EachItem(item.children, visit);
        else if (!item.separator && item.id != 0)
            visit(item);
    }
}

} // namespace

CListTreeForm::CListTreeForm(CListTreeCtrl& control, QWidget* parent)
    : QTreeView(parent), m_control(control), m_model(control.Model()) {
    setModel(&m_model);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 edits the current cell; the control opens an editor itself for its own commands (RequestEdit).
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(false); // the double click is the control's (below)
    header()->setStretchLastSection(true);
    setItemDelegate(new ColourDelegate(this));
    FollowControl();
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Only the first kColumns columns with a positive width are stored: the control's widths
        // are read whole, changed at one column, and written back.
        if (column < 0 || column >= KWLTNode::kColumns || width <= 0)
            return;
        auto widths = m_control.ColumnWidths();
        widths[std::size_t(column)] = width;
        m_control.SetColumnWidths(widths);
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // While the form mirrors the control's expansion these signals fire too; m_following keeps
        // them from calling Open or Close on the model again.
        if (!m_following)
            m_model.Open(index);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_following)
            m_model.Close(index);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { m_control.Select(m_model.NodeOf(current)); });
    // The control's own openings (a refresh, a restored expand state) show here.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { FollowExpansion(); });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) { FollowExpansion(parent); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                // Only changes that carry ExpandedRole are mirrored, so a text change leaves the
                // expansion alone.
                if (!roles.contains(CListTreeModel::ExpandedRole))
                    return;
                const KWLTNode* node = m_model.NodeOf(topLeft);
                // The view changes only when it disagrees with the node; an expansion then walks
                // the children, which may be expanded themselves.
                if (node != nullptr && node->expanded != isExpanded(topLeft)) {
                    m_following = true;
                    setExpanded(topLeft, node->expanded);
                    m_following = false;
                    if (node->expanded)
                        FollowExpansion(topLeft);
                }
            });
    m_control.SetEditRequest([this](uint32_t serial, int column) {
        // The control names the cell by serial and it is looked up again here, so a node gone
        // meanwhile gives an invalid index and the request is dropped.
        const QModelIndex cell = m_model.IndexOf(m_control.FindBySerial(serial), column);
        if (!cell.isValid())
            return;
        setCurrentIndex(cell);
        scrollTo(cell);
        edit(cell);
    });
    FollowExpansion();
}

// The hook is cleared so the control no longer calls into a destroyed form.
CListTreeForm::~CListTreeForm() { m_control.SetEditRequest(nullptr); }

void CListTreeForm::FollowControl() {
    const KWLTFonts& fonts = m_control.Fonts();
    QFont shown = font();
    // An empty family or a size that is not positive keeps the view's current value.
    if (!fonts.family.IsEmpty())
        shown.setFamily(ToQString(fonts.family));
    if (fonts.pointSize > 0)
        shown.setPointSize(fonts.pointSize);
    setFont(shown);
    const auto widths = m_control.ColumnWidths();
    const QSignalBlocker quiet(header()); // widths set from the control are not stored back
    for (int column = 0; column < KWLTNode::kColumns; ++column)
        if (widths[std::size_t(column)] > 0)
            setColumnWidth(column, widths[std::size_t(column)]);
}

// Walks the rows under parent (the top level by default), expanding each node the control has
// expanded and descending into it. std::exchange keeps the earlier flag, so a call nested in
// another following step restores it rather than clearing it too soon.
void CListTreeForm::FollowExpansion(const QModelIndex& parent) {
    const bool following = std::exchange(m_following, true);
    const int rows = m_model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model.index(row, 0, parent);
        const KWLTNode* node = m_model.NodeOf(index);
        if (node != nullptr && node->expanded) {
            setExpanded(index, true);
            FollowExpansion(index);
        }
    }
    m_following = following;
}

// Builds the popup again on every key and returns the id of the first item whose shortcut text
// parses to the pressed combination; items without a shortcut, or whose text does not parse, are
// passed over.
std::optional<int32_t> CListTreeForm::PopupCommandOf(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    std::vector<KWLTMenuItem> items;
    m_control.BuildPopup(items);
    std::optional<int32_t> found;
    EachItem(items, [&](const KWLTMenuItem& item) {
        if (found || item.shortcut.IsEmpty())
            return;
        if (const std::optional<int> combination = ParseShortcutText(item.shortcut); combination && QKeySequence(*combination) == pressed)
            found = item.id;
    });
    return found;
}

bool CListTreeForm::event(QEvent* event) {
    // The window's own keys come before the frame's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (PopupCommandOf(key) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste) ||
            key.key() == Qt::Key_Delete || key.key() == Qt::Key_F1) {
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

void CListTreeForm::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState) {
        // Popup shortcuts come first, and a disabled item still takes the key without running it;
        // Delete counts only with no modifier held.
        if (const std::optional<int32_t> id = PopupCommandOf(*event)) {
            if (m_control.PopupItemState(*id).enabled)
                m_control.PopupCommand(*id);
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            m_control.DeleteKey();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            m_control.Copy();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            m_control.Paste();
            return;
        }
        if (event->key() == Qt::Key_F1) {
            m_control.Help();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CListTreeForm::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click on a node goes to the control instead of expanding it; elsewhere the base
    // view handles it.
    if (KWLTNode* node = m_model.NodeOf(index)) {
        m_control.DoubleClicked(*node);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CListTreeForm::FillItems(QMenu& menu, const std::vector<KWLTMenuItem>& items) {
    CKWStrDic& dictionary = CKWStrDic::Instance();
    for (const KWLTMenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        // Item names are dictionary keys, translated here; a parsed shortcut follows a tab, so the
        // menu shows it in its shortcut column as native text.
        const QString name = ToQString(dictionary.Translate(item.name.View()));
        if (!item.children.empty()) {
            FillItems(*menu.addMenu(name), item.children);
            continue;
        }
        QString caption = name;
        if (const std::optional<int> combination = item.shortcut.IsEmpty() ? std::nullopt : ParseShortcutText(item.shortcut))
            caption += QLatin1Char('\t') + QKeySequence(*combination).toString(QKeySequence::NativeText);
        QAction* action = menu.addAction(caption);
        const KWLTItemState state = m_control.PopupItemState(item.id);
        action->setEnabled(state.enabled);
        // Only a checked item is made checkable, so unchecked items show no check mark.
        if (state.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The id is captured by value because items is a local vector that is gone once the menu
        // runs.
        connect(action, &QAction::triggered, this, [this, id = item.id] { m_control.PopupCommand(id); });
    }
}

void CListTreeForm::FillMenu(QMenu& menu) {
    std::vector<KWLTMenuItem> items;
    m_control.BuildPopup(items);
    FillItems(menu, items);
}

void CListTreeForm::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // A right click on a row first makes that row current, so the control builds its popup for
    // that node; an empty popup is deleted and not shown.
    if (index.isValid())
        setCurrentIndex(index);
    auto* menu = new QMenu(this);
    FillMenu(*menu);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    RunContextMenu(this, menu, event->globalPos());
}
