// Sets the watch window's dialog runners (debugwin/watch/WatchDialogs.h) to the Qt dialogs, over parent;
// exec runs a dialog made with new under the studio's guard and answers its result.
#pragma once

#include <functional>

class QDialog;
class QWidget;

void InstallWatchDialogViews(QWidget* parent, std::function<int(QDialog*)> exec);
// Takes them back (the frame goes).
void RemoveWatchDialogViews();
