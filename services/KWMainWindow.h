// What the host's commands ask of the main window, whichever front end provides it (the window, or
// the console's stand-in). Absent until the application registers one.
#pragma once

class IKWMainWindow {
public:
    virtual ~IKWMainWindow() = default;
    // Asks the main window to close as its close button would, after the current work has returned.
    virtual void PostClose() = 0;
    // The staged close has finished: the main window goes for good and the application ends, once no
    // command is left on the stack.
    virtual void CloseForGood() = 0;
};

IKWMainWindow* KWMainWindow();
// False when the studio runs out of sight (the console, or started with /I): windows, dialogs and the
// file manager are not shown then, and what would open them says so instead.
bool KWMainWindowInSight();

// Counts while a line from outside (a kwxrun client) runs: what would ask in the window tells its
// answer-free way instead, since whoever sent the line may not be at the window.
class CKWOutsideLine {
public:
    CKWOutsideLine();
    ~CKWOutsideLine();
    CKWOutsideLine(const CKWOutsideLine&) = delete;
    CKWOutsideLine& operator=(const CKWOutsideLine&) = delete;
    static bool Running();
};
void SetKWMainWindow(IKWMainWindow* mainWindow);
