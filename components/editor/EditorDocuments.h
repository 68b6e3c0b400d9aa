// CEditorDocuments: the editor's documents, each in a tab of the main frame's document area. The area
// is the frame's (handed over at start-up); a document's tab goes with the area, so documents are held
// by guarded pointers and looked up in the area each time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class CEditDocument;
class QMdiArea;
class QMdiSubWindow;

class CEditorDocuments {
public:
    CEditorDocuments() { m_closeGuard.closing = &m_closing; }
    // The documents go with the editor: their code goes when its library is unloaded.
    ~CEditorDocuments();
    CEditorDocuments(const CEditorDocuments&) = delete;
    CEditorDocuments& operator=(const CEditorDocuments&) = delete;

    void SetArea(QMdiArea* area) { m_area = area; }
    QMdiArea* Area() const { return m_area; }

    std::vector<CEditDocument*> All() const;
    // The document of the current tab; nullptr when the current tab is none of the editor's.
    CEditDocument* Active() const;
    // The open document of the file (the same file by any path); nullptr when it is not open.
    CEditDocument* Find(const QString& path) const;
    // A new empty document in a tab, "Untitled<n>" until saved when untitled is set (else it is about to
    // read a file); nullptr without an area. It comes in front without taking the keyboard's focus, as
    // Activate without focus.
    CEditDocument* New(bool untitled);
    // The document's tab in front, the keyboard's focus in it when focus is set. Without focus the keys
    // stay where they are, unless they are in another tab, which would come back in front: then they go
    // to the document.
    void Activate(CEditDocument* document, bool focus);
    // Takes the document's tab away; nothing is asked or saved.
    void Close(CEditDocument* document);

    // Asked before a tab closes by its close button or the window's menu; false keeps it open.
    void SetCloseQuestion(std::function<bool(CEditDocument*)> mayClose);

    // The words the user's keyword lists colour, asked for as each document is made.
    void SetUserWords(std::function<QSet<QString>()> words) { m_userWords = std::move(words); }
    // Told when a document becomes modified or saved, so that the menus and buttons that save follow.
    void SetModifiedChanged(std::function<void()> changed) { m_modifiedChanged = std::move(changed); }
    // Told of a click in a document's symbol margin, with the line (from 1).
    void SetMarginClicked(std::function<void(CEditDocument*, int line)> clicked) { m_marginClicked = std::move(clicked); }

    static CEditDocument* DocumentOf(QMdiSubWindow* tab);
    // The same file's name as Find compares it.
    static QString SamePathForm(const QString& path);

private:
    // Where the keyboard's focus goes while shown (whose tab is in the area) is in front.
    QWidget* KeysBeside(CEditDocument* shown) const;

    class CCloseGuard : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        std::function<bool(CEditDocument*)> mayClose;
        std::vector<QPointer<QMdiSubWindow>>* closing = nullptr;
    };

    QPointer<QMdiArea> m_area;
    CCloseGuard m_closeGuard;
    std::vector<QPointer<QMdiSubWindow>> m_closing; // closed tabs whose deletion waits for the loop
    std::function<QSet<QString>()> m_userWords;
    std::function<void()> m_modifiedChanged;
    std::function<void(CEditDocument*, int)> m_marginClicked;
    int m_untitled = 0;
};
