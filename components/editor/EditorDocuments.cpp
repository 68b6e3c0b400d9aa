#include "EditorDocuments.h"

#include "EditDocument.h"
#include "LineMarks.h"

#include "services/KWTranslatedText.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

CEditorDocuments::~CEditorDocuments() {
    for (CEditDocument* document : All())
        m_closing.emplace_back(qobject_cast<QMdiSubWindow*>(document->parentWidget()));
    for (const QPointer<QMdiSubWindow>& tab : m_closing)
        delete tab.data();
}

CEditDocument* CEditorDocuments::DocumentOf(QMdiSubWindow* tab) {
    return tab != nullptr ? dynamic_cast<CEditDocument*>(tab->widget()) : nullptr;
}

QString CEditorDocuments::SamePathForm(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::vector<CEditDocument*> CEditorDocuments::All() const {
    std::vector<CEditDocument*> documents;
    if (m_area != nullptr)
        for (QMdiSubWindow* tab : m_area->subWindowList())
            if (CEditDocument* document = DocumentOf(tab))
                documents.push_back(document);
    return documents;
}

CEditDocument* CEditorDocuments::Active() const { return m_area != nullptr ? DocumentOf(m_area->currentSubWindow()) : nullptr; }

CEditDocument* CEditorDocuments::Find(const QString& path) const {
    const QString wanted = SamePathForm(path);
    for (CEditDocument* document : All())
        if (!document->IsUntitled() && SamePathForm(document->Path()) == wanted)
            return document;
    return nullptr;
}

CEditDocument* CEditorDocuments::New(bool untitled) {
    if (m_area == nullptr)
        return nullptr;
    const QString name =
        untitled ? TranslatedText(u"Editor_Untitled") + QString::number(++m_untitled) : QString();
    auto* document = new CEditDocument(name, m_userWords ? m_userWords() : QSet<QString>());
    QObject::connect(document, &QsciScintilla::modificationChanged, document, [this] {
        if (m_modifiedChanged)
            m_modifiedChanged();
    });
    QObject::connect(document, &QsciScintilla::marginClicked, document, [this, document](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == kSymbolMargin && m_marginClicked)
            m_marginClicked(document, line + 1);
    });
    QMdiSubWindow* tab = m_area->addSubWindow(document);
    const QPointer<QWidget> typing = KeysBeside(document);
    tab->setAttribute(Qt::WA_DeleteOnClose);
    tab->installEventFilter(&m_closeGuard);
    tab->setWindowTitle(document->Title());
    tab->showMaximized();
    if (typing != nullptr)
        typing->setFocus(); // Activate gives the focus when asked to
    return document;
}

QWidget* CEditorDocuments::KeysBeside(CEditDocument* shown) const {
    QWidget* typing = QApplication::focusWidget();
    // The area brings forward the tab that gets the focus, so keys left in another tab would hide the one
    // shown as soon as they move.
    for (QWidget* widget = typing; widget != nullptr; widget = widget->parentWidget())
        if (auto* tab = qobject_cast<QMdiSubWindow*>(widget); tab != nullptr && tab->mdiArea() == m_area)
            return tab == shown->parentWidget() ? typing : shown;
    return typing;
}

void CEditorDocuments::Activate(CEditDocument* document, bool focus) {
    if (m_area == nullptr || document == nullptr)
        return;
    // Shown in front either way; without focus, the keys stay where the user types (a list, the command
    // line) while the source follows.
    const QPointer<QWidget> typing = focus ? document : KeysBeside(document);
    if (auto* tab = qobject_cast<QMdiSubWindow*>(document->parentWidget()))
        m_area->setActiveSubWindow(tab);
    if (typing != nullptr)
        typing->setFocus();
}

void CEditorDocuments::Close(CEditDocument* document) {
    if (document == nullptr)
        return;
    if (auto* tab = qobject_cast<QMdiSubWindow*>(document->parentWidget())) {
        tab->removeEventFilter(&m_closeGuard); // asked already
        if (m_area != nullptr)
            m_area->removeSubWindow(tab);
        // Later: the request may come from the document's own key or menu handler.
        tab->deleteLater();
        std::erase_if(m_closing, [](const QPointer<QMdiSubWindow>& closing) { return closing == nullptr; });
        m_closing.emplace_back(tab);
    }
}

void CEditorDocuments::SetCloseQuestion(std::function<bool(CEditDocument*)> mayClose) { m_closeGuard.mayClose = std::move(mayClose); }

bool CEditorDocuments::CCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close)
        return false;
    auto* tab = qobject_cast<QMdiSubWindow*>(watched);
    CEditDocument* document = DocumentOf(tab);
    if (document != nullptr && mayClose && !mayClose(document)) {
        event->ignore();
        return true;
    }
    // The tab is deleted at the loop's next turn, or by the editor should it go first.
    if (tab != nullptr && closing != nullptr)
        closing->emplace_back(tab);
    return false;
}
