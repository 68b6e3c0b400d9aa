#include "ViewList.h"

#include "ListWindowMenuFiller.h"

#include "frameworks/KWGuiDefinitions.h"
#include "services/ui/GuardedMenu.h"
#include "services/ui/KeyedBitmap.h"
#include "frameworks/ListViewControl.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/KWScrollBarScale.h"
#include "mainwnd/KWShortcutText.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QItemSelection>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// The picture an IconID names: an image of the installation's Image folder (named with its extension,
// or a ".png" or ".bmp" of that name), else the desktop theme's icon of that name.
QIcon ListIcon(const QString& id) {
    static QHash<QString, QIcon> found;
    if (const auto known = found.constFind(id); known != found.constEnd())
        return *known;
    const QString folder = ToQString(InstallFolder()) + QStringLiteral("Image/");
    QIcon icon;
    for (const QString& name : {id, id + QStringLiteral(".png"), id + QStringLiteral(".bmp")})
        if (QFileInfo(folder + name).isFile()) {
            // Bitmaps mark their background with the key colour, as the toolbar buttons do.
            const bool bitmap = name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
            icon = QIcon(bitmap ? KeyedBitmap(folder + name) : QPixmap(folder + name));
            break;
        }
    if (icon.isNull())
        icon = QIcon::fromTheme(id);
    found.insert(id, icon);
    return icon;
}

// The model's colours (0xRRGGBB) as the colours a table draws with, and its icon names as pictures.
class ColourProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DecorationRole) {
            const QVariant id = QIdentityProxyModel::data(index, CKWListWindowModel::IconRole);
            return id.isValid() ? QVariant(ListIcon(id.toString())) : QVariant();
        }
        if (role == Qt::ForegroundRole && QIdentityProxyModel::data(index, CKWListWindowModel::GreyedRole).toBool())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        if (role == Qt::ForegroundRole || role == Qt::BackgroundRole) {
            const QVariant rgb = QIdentityProxyModel::data(
                index, role == Qt::ForegroundRole ? CKWListWindowModel::TextColourRole : CKWListWindowModel::BackgroundColourRole);
            return rgb.isValid() ? QVariant(QColor(QRgb(rgb.toUInt()))) : QVariant();
        }
        if (role == Qt::FontRole) {
            const QVariant family = QIdentityProxyModel::data(index, CKWListWindowModel::FontFamilyRole);
            const QVariant size = QIdentityProxyModel::data(index, CKWListWindowModel::FontSizeRole);
            const bool bold = QIdentityProxyModel::data(index, CKWListWindowModel::FontBoldRole).toBool();
            if (!family.isValid() && !size.isValid() && !bold)
                return {};
            QFont font;
            if (family.isValid())
                font.setFamily(family.toString());
            if (size.isValid())
                font.setPointSize(size.toInt());
            font.setBold(bold);
            return font;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Cells whose text has ranges of text types are drawn with each range in its colour; changed and
// marked ranges and the cell cursor are drawn over them. A greyed window keeps the backgrounds and
// draws all text in the disabled colour.
class TextRunsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariantList runs = index.data(CKWListWindowModel::TextRunsRole).toList();
        const QVariantList marks = index.data(CKWListWindowModel::MarkRunsRole).toList();
        if (runs.isEmpty() && marks.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const bool greyed = index.data(CKWListWindowModel::GreyedRole).toBool();
        const QString text = cell.text;
        cell.text.clear();
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QList<QTextLayout::FormatRange> formats;
        const auto add = [&](int start, int length, const QVariant& foreground, const QVariant& background) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            if (foreground.isValid() && !greyed)
                range.format.setForeground(QColor(QRgb(foreground.toUInt())));
            if (background.isValid())
                range.format.setBackground(QColor(QRgb(background.toUInt())));
            formats.append(range);
        };
        for (const QVariant& run : runs) {
            const QVariantList fields = run.toList();
            add(fields.value(0).toInt(), fields.value(1).toInt(), fields.value(2), {});
        }
        for (const QVariant& mark : marks) {
            const QVariantList fields = mark.toList();
            if (fields.value(2).toString() == QStringLiteral("Cursor")) {
                QTextLayout::FormatRange range;
                range.start = fields.value(0).toInt();
                range.length = fields.value(1).toInt();
                range.format.setBackground(cell.palette.brush(QPalette::Highlight));
                range.format.setForeground(cell.palette.brush(QPalette::HighlightedText));
                formats.append(range);
                continue;
            }
            add(fields.value(0).toInt(), fields.value(1).toInt(), fields.value(3), fields.value(4));
        }
        QTextLayout layout(text, cell.font);
        layout.setFormats(formats);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QRect area = cell.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
        painter->save();
        painter->setPen(cell.palette.color(QPalette::Text));
        painter->setClipRect(area);
        layout.draw(painter, QPointF(area.left() + 3, area.top() + (area.height() - layout.boundingRect().height()) / 2));
        painter->restore();
    }
};

} // namespace

CViewList::CViewList(CListViewControl& control, QWidget* parent)
    : QDockWidget(parent), m_control(control), m_model(new CKWListWindowModel(control, control.Definition(), this)),
      m_table(new QTableView), m_scrollBar(new QScrollBar(Qt::Vertical)) {
    setObjectName(ToQString(control.Name()));
    const CKWStr caption = control.Property(u"Caption");
    setWindowTitle(ToQString(CKWStrDic::Instance().Translate(caption.IsEmpty() ? control.Name().View() : caption.View())));

    auto* proxy = new ColourProxy(this);
    proxy->setSourceModel(m_model);
    m_table->setModel(proxy);
    m_table->setItemDelegate(new TextRunsDelegate(m_table));
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the lines are scrolled by the controller
    m_table->verticalHeader()->hide();
    // Rows as tall as a line of text, as in an editor, not the style's roomy default.
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(QFont(QStringLiteral("Monospace"), 10)).height() + 4);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const CKWStr header = control.Property(u"HeaderType");
    m_table->horizontalHeader()->setVisible(!EqualsNoCase(header.c_str(), u"NoHeader"));
    m_table->horizontalHeader()->setSectionsMovable(EqualsNoCase(header.c_str(), u"MoveHeader"));
    if (EqualsNoCase(header.c_str(), u"HardHeader"))
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CViewList::ShowMenu);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The rows of the page shown follow the table's selection; lines off the page keep theirs (a plain
    // click clears them first, see eventFilter).
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (m_reloading)
                    return;
                for (const QModelIndex& index : deselected.indexes())
                    m_control.Select(m_control.Top() + index.row(), false);
                for (const QModelIndex& index : selected.indexes())
                    m_control.Select(m_control.Top() + index.row(), true);
                m_control.SelectionChanged();
                UpdateToolButtons();
            });
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        const CKWScrollBarScale scale(m_control.LastTop());
        if (value == scale.ValueOf(m_control.Top()))
            return;
        m_control.ScrollTo(scale.TopOf(value), m_scrollBar->isSliderDown() ? 5 : 4);
        Reload();
    });
    // Past the bar's own range a line or a page is counted on the top, not taken from the bar.
    connect(m_scrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const CKWScrollBarScale scale(m_control.LastTop());
        int64_t lines = 0;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: lines = 1; break;
        case QAbstractSlider::SliderSingleStepSub: lines = -1; break;
        case QAbstractSlider::SliderPageStepAdd: lines = m_control.VisibleLines(); break;
        case QAbstractSlider::SliderPageStepSub: lines = -m_control.VisibleLines(); break;
        default: return;
        }
        if (!scale.Proportional())
            return;
        m_control.ScrollTo(std::clamp<int64_t>(m_control.Top() + lines, 0, m_control.LastTop()), 4);
        Reload(); // the bar's value follows the top, so the bar adds no step of its own
    });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (CListViewControl::ToolBarShown(m_control.Name())) {
        auto* toolBar = new QToolBar;
        toolBar->setIconSize(QSize(16, 16));
        AddToolButtons(toolBar);
        if (!toolBar->actions().isEmpty())
            column->addWidget(toolBar);
        else
            delete toolBar;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_table);
    row->addWidget(m_scrollBar);
    column->addLayout(row);
    m_column = column;
    if (control.HasInputLine()) {
        // What the user types goes to the controller's InputLine script on Enter; the line empties.
        m_input = new QLineEdit;
        m_input->setObjectName(QStringLiteral("InputLine"));
        if (const CKWStr hint = control.Property(u"InputHint"); !hint.IsEmpty())
            m_input->setPlaceholderText(ToQString(CKWStrDic::Instance().Translate(hint.View())));
        connect(m_input, &QLineEdit::returnPressed, this, [this] {
            const CKWStr text = ToKWStr(m_input->text());
            m_input->clear();
            m_control.LineTyped(text);
        });
        column->addWidget(m_input);
    }
    setWidget(body);
    m_body = body;
    body->installEventFilter(this); // its size decides the lines shown, in the dock or in a tab
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);
    ApplyColumnWidths();
    AddShortcuts();
    // Hidden by its close button, by its entry in the frame's menus or by a layout: the controller is
    // told, and its timers stop.
    m_hidden = connect(toggleViewAction(), &QAction::toggled, this, [this](bool shown) {
        if (shown == m_control.IsShown())
            return;
        m_control.Shown(shown);
        if (shown)
            Reload();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CViewList::UpdateToolButtons);
    m_control.SetRedraw([this] { Reload(); });
    m_control.SetFontsChanged([this] { m_model->ReadFonts(); });
    Reload();
}

CViewList::~CViewList() {
    disconnect(m_hidden); // the widget hides as it goes; that is no user's doing
    m_control.SetRedraw(nullptr);
    m_control.SetFontsChanged(nullptr);
    delete m_areaTab; // the body comes back first, and goes with the dock
}

namespace {

// A tab of a document area holding a view's body. Its close button asks for the body to go back
// (closed) instead of closing; deleted with its area, it hands the body back first (gone), so that the
// body lives exactly as long as its view.
class BodyTab : public QMdiSubWindow {
public:
    BodyTab(std::function<void()> closed, std::function<void()> gone) : m_closed(std::move(closed)), m_gone(std::move(gone)) {}
    ~BodyTab() override { Release(); }
    // The body leaves the tab, nobody told.
    void Release() {
        setWidget(nullptr);
        if (const std::function<void()> gone = std::exchange(m_gone, nullptr))
            gone();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
    std::function<void()> m_gone;
};

} // namespace

void CViewList::MoveIntoArea(QMdiArea* area, std::function<void()> tabClosed) {
    if (tabClosed)
        m_tabClosed = std::move(tabClosed);
    if (m_areaTab == nullptr && area != nullptr) {
        // The dock lets the body go (hidden, still its child) and hides, without the window's being
        // told it was hidden.
        setWidget(nullptr);
        const QSignalBlocker quiet(toggleViewAction());
        hide();
        auto* tab = new BodyTab([this] {
            if (m_tabClosed)
                m_tabClosed();
        }, [this] { AreaTabGone(); });
        m_areaTab = tab;
        tab->setWidget(m_body);
        tab->setWindowTitle(windowTitle());
        area->addSubWindow(tab);
        m_body->show();
        tab->showMaximized();
    }
    if (m_areaTab != nullptr && m_areaTab->mdiArea() != nullptr)
        m_areaTab->mdiArea()->setActiveSubWindow(m_areaTab);
    Reload();
}

void CViewList::AreaTabGone() {
    m_areaTab = nullptr;
    setWidget(m_body); // hidden with the dock until shown
}

void CViewList::BackToDock() {
    auto* tab = static_cast<BodyTab*>(m_areaTab);
    if (tab == nullptr)
        return;
    tab->Release();
    if (QMdiArea* area = tab->mdiArea()) {
        // The area keeps one window maximized: the tab took that from the document in front of it, which
        // would be left small in the area's corner.
        const bool filled = tab->isMaximized();
        area->removeSubWindow(tab);
        const QList<QMdiSubWindow*> left = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (filled && !left.isEmpty()) {
            QMdiSubWindow* front = area->currentSubWindow() != nullptr ? area->currentSubWindow() : left.back();
            front->showMaximized();
            area->setActiveSubWindow(front);
        }
    }
    tab->deleteLater(); // this may run in its own close event
    m_body->show();
    show();
    raise();
    Reload();
}

void CViewList::FocusInArea() {
    if (m_areaTab == nullptr)
        return;
    if (m_areaTab->mdiArea() != nullptr)
        m_areaTab->mdiArea()->setActiveSubWindow(m_areaTab);
    m_table->setFocus();
}

void CViewList::Reload() {
    m_reloading = true;
    m_model->Reload();
    m_table->selectionModel()->clearSelection();
    // The lines the controller keeps selected stay selected on the page shown.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (const KWListLine* line = m_control.VisibleLine(row); line != nullptr && line->selected)
            m_table->selectionModel()->select(m_table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_reloading = false;
    // A line whose type fills fewer columns lets its last one run to the end of the row.
    m_table->clearSpans();
    const int columns = m_model->columnCount();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int filled = m_model->data(m_model->index(row, 0), CKWListWindowModel::LineColumnsRole).toInt();
        if (filled > 0 && filled < columns)
            m_table->setSpan(row, filled - 1, 1, columns - filled + 1);
    }
    UpdateToolButtons();
    ApplyColumnWidths();
    const QSignalBlocker quiet(m_scrollBar);
    // The bar's last position shows the last page.
    const CKWScrollBarScale scale(m_control.LastTop());
    m_scrollBar->setRange(0, scale.Maximum());
    m_scrollBar->setPageStep(scale.PageStep(m_control.VisibleLines()));
    m_scrollBar->setValue(scale.ValueOf(m_control.Top()));
}

namespace {

// The word of text around character position at: letters, digits, '_', '.', '$' and '\'.
QString WordAt(const QString& text, int at) {
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\'; };
    if (at < 0 || at >= text.size() || !inWord(text[at]))
        return {};
    int start = at, end = at;
    while (start > 0 && inWord(text[start - 1]))
        --start;
    while (end + 1 < text.size() && inWord(text[end + 1]))
        ++end;
    return text.mid(start, end - start + 1);
}

} // namespace

void CViewList::ApplyColumnWidths() {
    for (int shown = 0; shown < m_model->columnCount(); ++shown) {
        const std::size_t column = std::size_t(m_model->DefinitionColumn(shown));
        if (column >= m_control.Columns().size())
            continue;
        const int32_t width = ParseWholeNumber(kwguidef::Value(m_control.Columns()[column], u"Width").c_str(), 10, 0);
        if (width > 0 && shown + 1 < m_model->columnCount())
            m_table->setColumnWidth(shown, width);
    }
}

void CViewList::ScrollLines(int32_t lines) {
    m_control.ScrollBy(lines);
    Reload();
}


int CViewList::TextPosition(const QModelIndex& index, const QPoint& point) const {
    const QString text = index.data().toString();
    if (text.isEmpty())
        return -1;
    const QRect cell = m_table->visualRect(index);
    int left = cell.left() + 3; // the cell's text margin
    // The text starts after the cell's check box and icon.
    if (index.flags().testFlag(Qt::ItemIsUserCheckable))
        left += m_table->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    if (!index.data(Qt::DecorationRole).isNull())
        left += m_table->iconSize().isValid() ? m_table->iconSize().width() + 4 : 20;
    const QVariant cellFont = index.data(Qt::FontRole);
    const QFontMetrics metrics(cellFont.isValid() ? cellFont.value<QFont>() : m_table->font());
    const int width = std::max(metrics.horizontalAdvance(text), 1);
    return std::clamp(int(qint64(point.x() - left) * text.size() / width), 0, int(text.size()) - 1);
}

// A click: Ctrl+click runs CtrlClick with the line's index, any other click the column's Click with the
// button (1 left, 2 right, 3 middle) and, for the left button, MouseLeftUp; a double click DoubleClick.
void CViewList::MouseEvent(const QMouseEvent& mouse, bool doubleClick) {
    const QModelIndex index = m_table->indexAt(mouse.position().toPoint());
    if (!index.isValid())
        return;
    const int32_t column = m_model->DefinitionColumn(index.column());
    const int32_t position = TextPosition(index, mouse.position().toPoint());
    const int64_t row = m_control.Top() + index.row();
    if (doubleClick || mouse.modifiers().testFlag(Qt::ControlModifier)) {
        if (m_control.Line(row) != nullptr)
            m_control.ColumnLineEvent(column, position, row, !doubleClick);
        return;
    }
    const int32_t button = mouse.button() == Qt::RightButton ? 2 : mouse.button() == Qt::MiddleButton ? 3 : 1;
    m_control.ColumnClicked(column, button, row, position);
    if (button == 1)
        m_control.ColumnMouseUp(column, position, row);
}

bool CViewList::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_body || watched == m_table->viewport()) && event->type() == QEvent::Resize) {
        // The viewport is resized once the body's layout has placed the table: only then does the room
        // for lines show (a body moved into a larger tab gets its new room there).
        FitVisibleLines();
        return false;
    }
    if (watched == m_table->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: MousePressed(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseButtonRelease:
            // The release that ends a double click is part of it, not a click of its own.
            if (!std::exchange(m_inDoubleClick, false))
                MouseEvent(*static_cast<QMouseEvent*>(event), false);
            break;
        case QEvent::MouseButtonDblClick:
            m_inDoubleClick = true;
            MouseEvent(*static_cast<QMouseEvent*>(event), true);
            break;
        case QEvent::Wheel: {
            // The table holds one page: the wheel moves the controller instead.
            const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            if (steps != 0)
                ScrollLines(-3 * steps);
            return true;
        }
        case QEvent::ToolTip: ShowToolTip(*static_cast<QHelpEvent*>(event)); return true;
        default: break;
        }
    } else if (watched == m_table && event->type() == QEvent::FocusIn) {
        m_control.FocusGained();
    } else if (watched == m_table && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The window's own keys come before the frame's shortcuts while it has the focus.
        if (event->type() == QEvent::ShortcutOverride && (key->matches(QKeySequence::Copy) || ShortcutItem(*key) != 0)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && KeyPressed(*key))
            return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// A plain press selects on the page, so lines selected elsewhere are let go; a right click on a
// selected row keeps them, as its menu acts on the selection.
void CViewList::MousePressed(const QMouseEvent& mouse) {
    m_inDoubleClick = false; // a release that never came does not swallow this click
    if (mouse.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QModelIndex index = m_table->indexAt(mouse.position().toPoint());
    const bool onSelected = index.isValid() && m_table->selectionModel()->isRowSelected(index.row());
    if (!(mouse.button() == Qt::RightButton && onSelected))
        m_control.DeselectOutsidePage();
}

int32_t CViewList::ShortcutItem(const QKeyEvent& key) const {
    // The keypad's Enter is the Return key, as the texts' "Enter" means both.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const Qt::Key code = key.key() == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(key.key());
    const QKeySequence pressed(QKeyCombination(modifiers, code));
    for (const auto& [sequence, id] : m_shortcuts)
        if (sequence == pressed)
            return id;
    return 0;
}

// The keys that leave the page move the controller; Ctrl+Home and Ctrl+End go to the ends; the menu's
// shortcuts run their items; Ctrl+C copies.
bool CViewList::KeyPressed(const QKeyEvent& key) {
    if (const int32_t id = ShortcutItem(key); id != 0) {
        const KWListMenuItem* item = m_control.Menu().ItemOf(id);
        if (item != nullptr && m_control.ItemShows(*item) && m_control.ItemEnabled(*item, !QApplication::clipboard()->text().isEmpty()))
            RunMenuCommand(id);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(ToQString(m_control.CopySelected()));
        return true;
    }
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    const bool moves = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_PageUp ||
                       key.key() == Qt::Key_PageDown || key.key() == Qt::Key_Home || key.key() == Qt::Key_End;
    if (moves && !(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        m_control.DeselectOutsidePage(); // the key selects the line it moves to
    if (ctrl && (key.key() == Qt::Key_Home || key.key() == Qt::Key_End)) {
        if (key.key() == Qt::Key_Home)
            m_control.ScrollToFirstLine();
        else
            m_control.ScrollToLastLine();
        Reload();
        return true;
    }
    const int row = m_table->currentIndex().row();
    const int last = m_model->rowCount() - 1;
    int32_t lines = 0;
    if (key.key() == Qt::Key_PageDown)
        lines = m_control.VisibleLines();
    else if (key.key() == Qt::Key_PageUp)
        lines = -m_control.VisibleLines();
    else if (key.key() == Qt::Key_Down && row >= last)
        lines = 1;
    else if (key.key() == Qt::Key_Up && row <= 0)
        lines = -1;
    if (lines == 0)
        return false;
    ScrollLines(lines);
    return true;
}

void CViewList::ShowToolTip(const QHelpEvent& help) {
    const QModelIndex index = m_table->indexAt(help.pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return;
    }
    const QString text = index.data().toString();
    const int at = TextPosition(index, help.pos());
    const CKWStr hint = m_control.MouseMoved(m_model->DefinitionColumn(index.column()), ToKWStr(WordAt(text, at)));
    if (hint.IsEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), ToQString(hint), m_table->viewport());
}

void CViewList::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    FitVisibleLines();
}

// As many lines as the table has room for.
void CViewList::FitVisibleLines() {
    const int rowHeight = std::max(m_table->verticalHeader()->defaultSectionSize(), 1);
    const int room = m_table->viewport()->height() / rowHeight;
    if (room > 0 && room != m_control.VisibleLines()) {
        m_control.SetVisibleLines(room);
        m_control.Refresh();
        Reload();
    }
}

void CViewList::AddToolButtons(QToolBar* toolBar) {
    for (const KWListMenuItem& item : m_control.Menu().Items())
        if (item.isButton && item.id != 0) {
            const int32_t id = item.id;
            QAction* action = toolBar->addAction(ToQString(item.caption), this, [this, id] { RunMenuCommand(id); });
            m_toolButtons.emplace_back(action, [this, id] {
                const KWListMenuItem* button = m_control.Menu().ItemOf(id);
                return button != nullptr && m_control.ItemEnabled(*button, !QApplication::clipboard()->text().isEmpty());
            });
        }
    const auto& buttons = m_control.ToolButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].edit) {
            AddToolBarField(toolBar, i);
            continue;
        }
        QAction* action = toolBar->addAction(ListIcon(ToQString(buttons[i].icon)), ToQString(buttons[i].caption), this, [this, i] {
            m_control.ToolButtonClicked(i);
            Reload();
        });
        m_toolButtons.emplace_back(action, [this, i] { return m_control.ToolButtonEnabled(i); });
    }
}

// A text field on the toolbar: Enter hands its text to the row's script.
void CViewList::AddToolBarField(QToolBar* toolBar, std::size_t button) {
    const KWListToolButton& row = m_control.ToolButtons()[button];
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("ToolBarField%1").arg(button));
    field->setPlaceholderText(ToQString(row.caption));
    if (row.width > 0)
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * row.width + 12);
    connect(field, &QLineEdit::returnPressed, this, [this, field, button] {
        m_control.ToolBarTextEntered(button, ToKWStr(field->text()));
        Reload();
    });
    QAction* action = toolBar->addWidget(field);
    m_toolButtons.emplace_back(action, [this, button] { return m_control.ToolButtonEnabled(button); });
}

// Copy and Cut put the selected lines on the clipboard, Paste hands the clipboard's text to the item.
void CViewList::RunMenuCommand(int32_t id) {
    const KWListMenuItem* item = m_control.Menu().ItemOf(id);
    if (item != nullptr && (item->Is(u"Copy") || item->Is(u"Cut")))
        QApplication::clipboard()->setText(ToQString(m_control.CopySelected()));
    m_control.MenuCommand(id, ToKWStr(QApplication::clipboard()->text()));
    Reload();
}

void CViewList::UpdateToolButtons() {
    for (const auto& [action, enabled] : m_toolButtons)
        action->setEnabled(enabled());
}

void CViewList::ShowMenu(const QPoint& position) {
    auto* menu = new QMenu(this);
    FillMenu(*menu);
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    RunContextMenu(this, menu, m_table->viewport()->mapToGlobal(position));
}

void CViewList::FillMenu(QMenu& menu) {
    m_control.MenuOpening();
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    FillListWindowMenu(menu, m_control.Menu(),
                       {[this](const KWListMenuItem& item) { return m_control.ItemShows(item); },
                        [this, clipboardHasText](const KWListMenuItem& item) { return m_control.ItemEnabled(item, clipboardHasText); },
                        [this](const KWListMenuItem& item) { return m_control.ItemChecked(item); },
                        [this](int32_t id) { RunMenuCommand(id); }});
    if (m_control.HasHelpEntry()) {
        menu.addSeparator();
        menu.addAction(ToQString(CKWStrDic::Instance().Translate(u"Help")), this,
                       [this] { m_control.MenuCommand(CKWListWindowMenu::kHelpCommandId); });
    }
}

// The menu items' shortcuts, taken by the table while it has the focus (see eventFilter).
void CViewList::AddFooter(QWidget* footer) { m_column->addWidget(footer); }

void CViewList::AddShortcuts() {
    for (const KWListMenuItem& item : m_control.Menu().Items())
        if (item.id != 0 && !item.shortcut.IsEmpty())
            if (const std::optional<int> combination = ParseShortcutText(item.shortcut))
                m_shortcuts.emplace_back(QKeySequence(*combination), item.id);
}
