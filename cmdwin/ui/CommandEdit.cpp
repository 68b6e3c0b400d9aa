#include "CommandEdit.h"

#include "cmdwin/CommandProcessor.h"
#include "frameworks/StaticListControl.h"
#include "services/KWMessagePump.h"
#include "services/KWQtText.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kPopupRows = 10;

bool IsWordUnit(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'{' || c == u'}' || c == u'!'; }

} // namespace

CCommandEdit::CCommandEdit(CCommandProcessor& processor, QWidget* parent)
    : QWidget(parent), CCmdWinPane(processor.Pane().Pane()), m_processor(processor), m_prompt(new QLabel),
      m_line(new QLineEdit), m_popup(new QListWidget(this)), m_tip(new QLabel(this)), m_completion(new QTimer(this)) {
    setObjectName(QStringLiteral("CommandEdit"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    m_prompt->setObjectName(QStringLiteral("CommandPrompt"));
    m_prompt->setFont(QFont(QStringLiteral("Monospace")));
    m_line->setFont(QFont(QStringLiteral("Monospace")));
    m_line->setFrame(false);
    row->addWidget(m_prompt);
    row->addWidget(m_line, 1);
    m_line->installEventFilter(this);

    // The pop-up and its tip are windows of their own that never take the focus from the line.
    m_popup->setWindowFlags(Qt::ToolTip);
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setFont(m_line->font());
    connect(m_popup, &QListWidget::currentRowChanged, this, [this] { ShowTip(); });
    connect(m_popup, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Insert(item->text()); });
    m_tip->setWindowFlags(Qt::ToolTip);
    m_tip->setObjectName(QStringLiteral("KWTipHelp"));
    m_tip->setWordWrap(true);
    m_tip->setMaximumWidth(420);
    m_tip->setMargin(4);
    // A click or a paste moves the caret too: an offer for another word goes.
    connect(m_line, &QLineEdit::cursorPositionChanged, this, [this] {
        m_popup->hide();
        m_tip->hide();
    });
    m_completion->setSingleShot(true);
    m_completion->setInterval(kCompletionDelayMs);
    connect(m_completion, &QTimer::timeout, this, [this] { OfferCompletions(); });
    SetPrompt(processor.Ctrl().GetPrompt());
}

CCommandEdit::~CCommandEdit() {
    if (CCommandProcessor* processor = CCommandProcessor::Instance(); processor == &m_processor && &processor->Ctrl() == this)
        processor->SetCtrl(nullptr);
}

void CCommandEdit::SetPrompt(const CKWStr& prompt) {
    CCmdWinPane::SetPrompt(prompt);
    m_prompt->setText(ToQString(prompt));
}

void CCommandEdit::SetInputText(const CKWStr& text) {
    m_line->setText(ToQString(text));
    m_line->end(false);
}

CKWStr CCommandEdit::GetInputText() const { return ToKWStr(m_line->text()); }

void CCommandEdit::SetReadOnly(bool readOnly) {
    CCmdWinPane::SetReadOnly(readOnly);
    m_line->setReadOnly(readOnly);
    m_line->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (readOnly)
        HidePopup();
}

bool CCommandEdit::HasFocus() const { return m_line->hasFocus(); }

void CCommandEdit::TakeFocus() {
    // The focus is handed back so that the user types on: a window opened meanwhile as a tab over the
    // command window would hide the line typed into, so its dock comes to the front.
    for (QWidget* outer = parentWidget(); outer != nullptr; outer = outer->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(outer)) {
            dock->raise();
            break;
        }
    window()->activateWindow();
    m_line->setFocus(Qt::OtherFocusReason);
}

void CCommandEdit::Beep() { QApplication::beep(); }

bool CCommandEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && event->type() == QEvent::KeyPress)
        return KeyPressed(*static_cast<QKeyEvent*>(event));
    if (watched == m_line && event->type() == QEvent::FocusOut)
        HidePopup();
    return QWidget::eventFilter(watched, event);
}

// Answers whether the key was taken here; the others go to the line (typing, Ctrl+Z).
bool CCommandEdit::KeyPressed(QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Escape) {
        if (m_popup->isVisible())
            HidePopup();
        else
            CKWMessagePump::Instance().EscPressed();
        return true;
    }
    // A macro waiting for a key (KEYIN) takes any key but the modifiers.
    if (IsWaitKey() && key.key() != Qt::Key_Shift && key.key() != Qt::Key_Control && key.key() != Qt::Key_Alt &&
        key.key() != Qt::Key_Meta) {
        m_processor.TypeText({});
        return true;
    }
    if (IsReadOnly())
        return true;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_popup->isVisible() && m_popup->currentItem() != nullptr) {
            Insert(m_popup->currentItem()->text());
            return true;
        }
        HidePopup();
        m_processor.TypeLine();
        return true;
    case Qt::Key_Tab: CompleteNow(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = key.key() == Qt::Key_Up;
        if (modifiers == Qt::ShiftModifier)
            Browse(up);
        else if (m_popup->isVisible())
            m_popup->setCurrentRow(std::clamp(m_popup->currentRow() + (up ? -1 : 1), 0, m_popup->count() - 1));
        else
            ScrollPane(up ? -1 : 1);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (Pane() != nullptr)
            ScrollPane((key.key() == Qt::Key_PageUp ? -1 : 1) * Pane()->VisibleLines());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers != Qt::ControlModifier || Pane() == nullptr)
            return false;
        if (key.key() == Qt::Key_Home)
            Pane()->ScrollToFirstLine();
        else
            Pane()->ScrollToLastLine();
        Pane()->Redraw();
        return true;
    case Qt::Key_F1: m_processor.ShowWindowHelp(); return true;
    default: break;
    }
    if (key.key() == Qt::Key_Shift || key.key() == Qt::Key_Control || key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta)
        return false;
    // Any other key changes the word or the caret: what the pop-up offers no longer fits, so it goes
    // until the typing rests.
    const bool offered = m_popup->isVisible();
    const bool typed = !key.text().isEmpty() && key.text().at(0).isPrint();
    HidePopup();
    if (typed)
        m_processor.KeyTyped();
    if ((typed && m_autoShow) || offered)
        m_completion->start();
    return false;
}

std::pair<QString, int> CCommandEdit::WordBeforeCaret() const {
    const QString text = m_line->text();
    const int caret = m_line->cursorPosition();
    int start = caret;
    while (start > 0 && IsWordUnit(text.at(start - 1)))
        --start;
    // A variable being written: "$(" and the start of its name.
    if (start >= 2 && text.at(start - 1) == u'(' && text.at(start - 2) == u'$')
        start -= 2;
    return {text.mid(start, caret - start), start};
}

// The pop-up lists the words that begin with the word before the caret, next to the caret and on the
// screen; with none it hides.
void CCommandEdit::OfferCompletions() {
    const QString word = WordBeforeCaret().first;
    const std::vector<KWCompletion> candidates = word.isEmpty() ? std::vector<KWCompletion>() : m_processor.Candidates(ViewOf(word));
    if (candidates.empty()) {
        HidePopup();
        return;
    }
    m_popup->clear();
    for (const KWCompletion& candidate : candidates) {
        auto* item = new QListWidgetItem(ToQString(candidate.word), m_popup);
        item->setToolTip(ToQString(candidate.tip));
    }
    const int rows = std::min<int>(kPopupRows, m_popup->count());
    m_popup->resize(std::max(220, m_popup->sizeHintForColumn(0) + 24), rows * m_popup->sizeHintForRow(0) + 2 * m_popup->frameWidth());
    const QRect caret = m_line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QPoint at = m_line->mapToGlobal(caret.bottomLeft());
    if (const QScreen* screen = m_line->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(m_line->mapToGlobal(caret.topLeft()).y() - m_popup->height()); // above the caret
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_popup->setCurrentRow(0);
    ShowTip();
}

void CCommandEdit::ShowTip() {
    const QListWidgetItem* item = m_popup->currentItem();
    if (item == nullptr || item->toolTip().isEmpty() || !m_popup->isVisible()) {
        m_tip->hide();
        return;
    }
    m_tip->setText(item->toolTip());
    m_tip->adjustSize();
    const QRect row = m_popup->visualItemRect(item);
    m_tip->move(m_popup->mapToGlobal(QPoint(m_popup->width(), row.top())));
    m_tip->show();
}

void CCommandEdit::Insert(const QString& word) {
    const auto [typed, start] = WordBeforeCaret();
    QString text = m_line->text();
    text.replace(start, typed.size(), word);
    m_line->setText(text);
    m_line->setCursorPosition(start + int(word.size()));
    HidePopup();
}

// Tab: one candidate replaces the word; several complete it to what they share and stay offered.
void CCommandEdit::CompleteNow() {
    const QString word = WordBeforeCaret().first;
    if (word.isEmpty())
        return;
    const std::vector<KWCompletion> candidates = m_processor.Candidates(ViewOf(word));
    if (candidates.empty())
        return;
    QString shared = ToQString(candidates.front().word);
    for (const KWCompletion& candidate : candidates) {
        const QString other = ToQString(candidate.word);
        int same = 0;
        while (same < shared.size() && same < other.size() && shared.at(same).toUpper() == other.at(same).toUpper())
            ++same;
        shared.truncate(same);
    }
    if (shared.size() > word.size()) {
        const auto [typed, start] = WordBeforeCaret();
        QString text = m_line->text();
        text.replace(start, typed.size(), shared);
        m_line->setText(text);
        m_line->setCursorPosition(start + int(shared.size()));
    }
    if (candidates.size() == 1)
        HidePopup();
    else
        OfferCompletions();
}

// Also a pending offer goes: a word just completed is not offered again.
void CCommandEdit::HidePopup() {
    m_completion->stop();
    m_popup->hide();
    m_tip->hide();
}

// Shift+Up and Shift+Down: the history's lines that begin with the text left of the caret.
void CCommandEdit::Browse(bool older) {
    const QString prefix = m_line->text().left(m_line->cursorPosition());
    const std::optional<CKWStr> entry = older ? m_processor.History().Older(ViewOf(prefix)) : m_processor.History().Newer(ViewOf(prefix));
    if (!entry)
        return;
    m_line->setText(ToQString(*entry));
    m_line->setCursorPosition(int(prefix.size()));
}

void CCommandEdit::ScrollPane(int lines) {
    if (Pane() == nullptr)
        return;
    Pane()->ScrollBy(lines);
    Pane()->Redraw();
}
