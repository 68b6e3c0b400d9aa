// The main frame's side of the editor hand-over (EditorHandOver.h): each call looks the function up in
// the editor library as loaded now, and does nothing when the library is not on the bus.
#pragma once

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

void HandDocumentAreaToEditor(QMdiArea* area);
// Adds the editor's items for the tab; false when the tab is not an editor document.
bool FillEditorTabMenu(QMdiSubWindow* tab, QMenu* menu);
// The tab's tool tip; empty when the tab is not an editor document.
QString EditorTabToolTip(QMdiSubWindow* tab);
