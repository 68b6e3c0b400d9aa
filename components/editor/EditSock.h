// CEditSocket ("EditKit"): the editor component. Its documents are tabs of the main frame's document
// area, handed over at start-up (EditLibrary.cpp); it serves KWEditor (EditorCommand.cpp):
//
//   /New, /Open                          a new document; files chosen with KWMsgBox /LOAD
//   /OpenFile,"<file>"[,<line>][,/NoFocus]   opens (or shows) the file at the line, in front; relative
//                                        names are taken from the current project's folder; /NoFocus
//                                        leaves the keyboard's focus where it was
//   /JumpToWord,<file>,<line>[,<word>], /JumpToBuildInfoLine,<file>,<line>   opens it, the line selected
//   /Save[,"<file>"], /SaveAs[,"<file>"], /SaveAll   in the encoding KWFileEncode reports; a file changed
//                                        on disk since it was read is not overwritten unasked; rc 1
//                                        when the file dialog was cancelled
//   /Close[,"<file>"], /CloseAll         a modified document asks Yes (save), No, Cancel (rc 1)
//   /CloseQuery                          before the studio closes: each modified document asks; rc 1
//                                        when the user cancels or a save fails
//   /SetFocus, /GetOpenFile[,/All], /GetModifiedFile   (names one per line)
//   /GetText[,"<file>"], /InsertText,<text>
//   /Undo, /Redo, /Cut, /Copy, /Paste, /SelectAll, /GoToLine[,<line>],
//   /Find[,<text>], /Replace[,<text>,<with>[,/All]]   without a text, their dialogs
//   /ToggleBreak[,"<file>",<line>]       clears the line's breakpoints, else sets one of the default
//                                        kind; without a place, the caret's line (F9)
//   /GetMarks[,"<file>"]                 "<line>,<mark>" per mark of the margin (PC, BP, BPD, BH, BHD)
//   /ShowDisasmWin,show|hide             the disassembly as a tab of the document area, or back
// Bad input answers -10 with a message; a form that needs a document and finds none too.
// It follows the debugged program (StopLine.h): KWNotifyPostTargetStop and KWNotifyTargetReset mark the
// stop's line, and so does KWNotifyChangeReg of the program counter; KWNotifyTargetRun and
// KWNotifyChangeMode design take the mark away. The margins show the
// files' breakpoints (BreakMarks.h), asked again at every change of them, stop, connect and disconnect;
// a click in a margin toggles its line's.
// While it is on the bus, ExceptionSaveAll is the failure handler's document saver.
#pragma once

#include "BreakMarks.h"
#include "EditorDocuments.h"
#include "StopLine.h"

#include "core/KWSock.h"
#include "host/KWFailureHandler.h"

class CEditDocument;
class CFindDialog;

class CEditSocket : public CKWSock {
public:
    CEditSocket();
    ~CEditSocket() override;

    // The one editor component while it is on the bus, else nullptr.
    static CEditSocket* Current();

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    CEditorDocuments& Documents() { return m_documents; }
    CBreakMarks& Marks() { return m_marks; }
    // When the studio fails: recovery copies of the modified documents (RecoveryCopies.h), never over
    // their files.
    static void ExceptionSaveAll(const char* fallbackFolder, const char* stamp, kwfailure::CopyWritten written, void* context);

    // The find and replace dialog, made on first use.
    CFindDialog& FindDialog();

private:
    CEditorDocuments m_documents;
    CStopLine m_stopLine{this};
    CBreakMarks m_marks{this, m_documents};
    QPointer<CFindDialog> m_findDialog;
};
