#include "EditSock.h"

#include "EditDocument.h"
#include "EditorCommand.h"
#include "FindDialog.h"
#include "RecoveryCopies.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <QMdiArea>

namespace {

enum Command : int32_t {
    kEditor = 0x7A00,
    kChangeProjectSrc,
    kTargetStop,
    kTargetReset,
    kTargetRun,
    kChangeMode,
    kChangeSoftBreak,
    kChangeHardBreak,
    kChangeEvent,
    kChangeRegister
};

// GDB's names of the program counter, as KWNotifyChangeReg carries them (any case).
bool NamesProgramCounter(std::u16string_view name) {
    name = TrimBlanks(name);
    return SameTextNoCase(name, u"pc") || SameTextNoCase(name, u"r15");
}

CEditSocket* g_editor = nullptr;

// Every word of the user's keyword lists: "<type>:<word>,<word>;<type>:...".
QSet<QString> UserWords(CKWSock* sender) {
    CKWStr text;
    QSet<QString> words;
    if (SendForResult(sender, u"KWEditorKeyword", u"/GetAll", &text) < 0)
        return words;
    for (const QString& entry : QString::fromStdU16String(text.Text()).split(u';', Qt::SkipEmptyParts))
        for (const QString& word : entry.section(u':', 1).split(u',', Qt::SkipEmptyParts))
            words.insert(word.trimmed());
    words.remove(QString());
    return words;
}

} // namespace

CEditSocket::CEditSocket() : CKWSock(u"EditKit") { g_editor = this; }

CEditSocket::~CEditSocket() {
    delete m_findDialog.data();
    if (g_editor == this) {
        g_editor = nullptr;
        kwfailure::SetDocumentSaver(nullptr);
    }
}

CEditSocket* CEditSocket::Current() { return g_editor; }

void CEditSocket::Attach() {
    RegisterCommand(this, u"KWEditor",
                    u"KWEditor {/New | /Open | /Save | /SaveAs | /SaveAll | /Close | /CloseAll | /CloseQuery | /SetFocus}\n"
                    u"KWEditor /OpenFile,\"<file>\"[,<line>][,/NoFocus]\nKWEditor {/JumpToWord | /JumpToBuildInfoLine},<file>,<line>\n"
                    u"KWEditor /GetOpenFile[,/All]\nKWEditor /GetModifiedFile\nKWEditor /GetText[,\"<file>\"]\nKWEditor /InsertText,<text>\n"
                    u"KWEditor {/Undo | /Redo | /Cut | /Copy | /Paste | /SelectAll}\nKWEditor /GoToLine[,<line>]\n"
                    u"KWEditor /Find[,<text>]\nKWEditor /Replace[,<text>,<with>[,/All]]\n"
                    u"KWEditor /SaveRecoveryCopies[,/Folder=<folder>] => <document>\t<copy> per modified document\n"
                    u"KWEditor /ToggleBreak[,\"<file>\",<line>]\nKWEditor /GetMarks[,\"<file>\"] => <line>,<mark> per mark\n"
                    u"KWEditor /ShowDisasmWin,{show | hide}",
                    kKWCommandNumberBase + uint32_t(kEditor), 1, u"EditKit");
    SubscribeNotification(this, u"KWNotifyChangeProjectSrc", uint32_t(kChangeProjectSrc));
    SubscribeNotification(this, u"KWNotifyPostTargetStop", uint32_t(kTargetStop));
    SubscribeNotification(this, u"KWNotifyTargetReset", uint32_t(kTargetReset));
    SubscribeNotification(this, u"KWNotifyTargetRun", uint32_t(kTargetRun));
    SubscribeNotification(this, u"KWNotifyChangeMode", uint32_t(kChangeMode));
    SubscribeNotification(this, u"KWNotifyChangeSoftBp", uint32_t(kChangeSoftBreak));
    SubscribeNotification(this, u"KWNotifyChangeHardBp", uint32_t(kChangeHardBreak));
    SubscribeNotification(this, u"KWNotifyChangeEvent", uint32_t(kChangeEvent));
    SubscribeNotification(this, u"KWNotifyChangeReg", uint32_t(kChangeRegister));
    m_documents.SetCloseQuestion([](CEditDocument* document) { return MayCloseDocument(*document); });
    m_documents.SetUserWords([this] { return UserWords(this); });
    m_documents.SetModifiedChanged([this] { Send(this, u"KWMainMenu", u"/Update"); });
    // As F9 on that line, through the bus like any other request.
    m_documents.SetMarginClicked([this](CEditDocument* document, int line) {
        if (!document->IsUntitled())
            SendCommandLine(this, QStringLiteral("KWEditor /ToggleBreak,\"%1\",%2").arg(document->Path()).arg(line).toStdU16String().c_str());
    });
    kwfailure::SetDocumentSaver(&CEditSocket::ExceptionSaveAll);
}

void CEditSocket::Detach() {
    kwfailure::SetDocumentSaver(nullptr); // the library may be unloaded next
    // The documents stay with the frame; they are no longer asked about when they close.
    m_documents.SetCloseQuestion(nullptr);
    m_documents.SetUserWords(nullptr);
    m_documents.SetModifiedChanged(nullptr);
    m_documents.SetMarginClicked(nullptr);
}

int32_t CEditSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requesterKey) {
    switch (number) {
    case kChangeProjectSrc: FollowSourceChange(arguments, projectId); return kKWDone;
    case kTargetStop:
    case kTargetReset:
        m_stopLine.Stopped(projectId);
        m_marks.RefreshAll();
        return kKWDone;
    case kTargetRun: m_stopLine.Clear(); return kKWDone;
    case kChangeRegister:
        // The program counter written (Set PC to Cursor, the register window): the arrow goes with it.
        if (NamesProgramCounter(arguments))
            m_stopLine.Stopped(projectId);
        return kKWDone;
    case kChangeMode:
        if (EqualsNoCase(arguments, u"design"))
            m_stopLine.Clear();
        m_marks.RefreshAll(); // a session began or ended: its breakpoints with it
        return kKWDone;
    case kChangeSoftBreak:
    case kChangeHardBreak:
    case kChangeEvent: m_marks.RefreshAll(); return kKWDone;
    default: break;
    }
    if (number != kEditor)
        return kKWUnknown;
    return KWEditorCommand(arguments, result, projectId, requesterKey);
}

void CEditSocket::ExceptionSaveAll(const char* fallbackFolder, const char* stamp, kwfailure::CopyWritten written, void* context) {
    kwrecovery::WriteCopies(fallbackFolder, stamp, written, context);
}

CFindDialog& CEditSocket::FindDialog() {
    if (m_findDialog == nullptr)
        m_findDialog = new CFindDialog([this] { return m_documents.Active(); }, m_documents.Area() != nullptr ? m_documents.Area()->window() : nullptr);
    return *m_findDialog;
}
