// What the application asks of its front end: the main frame and the messages that need a display.
// The studio's front end shows them (mainwnd/ui); the console keeps the frame out of sight and writes
// messages on the terminal; tests record the calls.
#pragma once

#include "core/KWStr.h"
#include "frameworks/ListSocket.h"
#include "project/KWProjectWizard.h"
#include "project/KWStartChoices.h"

class CCommandProcessor;
class CListTreeCtrl;
class CListViewControl;
class CTreeViewControl;

class IKWFrontEnd {
public:
    virtual ~IKWFrontEnd() = default;
    // A message with an OK button, waiting for the user (or written to the terminal).
    virtual void ShowMessage(const CKWStr& caption, const CKWStr& text) = 0;
    // Out of sight ("/I"), the frame is never placed and a group's file keeps the place it had.
    virtual void CreateMainFrame(bool outOfSight) = 0;
    virtual void ShowMainFrame(bool outOfSight) = 0;
    virtual void SaveMainFramePlacement() = 0;
    virtual void DestroyMainFrame() = 0;
    // Hands the frame's document area to the editor library, once it is on the bus.
    virtual void InitiateEditor() {}
    // The start dialog: what the user chose of the offer (Cancel where no dialog can be shown).
    virtual KWStartAnswer AskStartChoice(const KWStartOffer& offer) = 0;
    // A list window shown or hidden on the screen (nothing without one).
    virtual void ShowListWindow(CListViewControl&, bool) {}
    // A list window's view moved as the editor asks (nothing without a screen).
    virtual void PlaceListWindow(CListViewControl&, CListSocket::EditorPlace) {}
    // A tree window shown or hidden on the screen (nothing without one).
    virtual void ShowTreeWindow(CTreeViewControl&, bool) {}
    // A list-tree window (watch, local) shown or hidden on the screen (nothing without one).
    virtual void ShowListTreeWindow(CListTreeCtrl&, bool) {}
    // The list, tree and list-tree windows' views go before their controllers do.
    virtual void DropListWindows() {}
    // The command window is made: its dock with the input line shows in the frame.
    virtual void ShowCommandWindow(CCommandProcessor&) {}
    // The new-project wizard, modal, with the choice made; false where no dialog can be shown.
    virtual bool ShowProjectWizard(kwwizard::KWWizardMode) { return false; }
    // Leaves the event loop with the program's exit status.
    virtual void Quit(int status) = 0;
};
