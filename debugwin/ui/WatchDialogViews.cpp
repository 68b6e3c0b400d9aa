#include "WatchDialogViews.h"

void InstallWatchDialogViews(QWidget*, std::function<int(QDialog*)>) {}

void RemoveWatchDialogViews() {}
