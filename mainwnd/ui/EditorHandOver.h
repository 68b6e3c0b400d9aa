// What the main frame and the editor library exchange without the bus: the editor is handed the
// frame's document area once, when it has joined the bus at start-up, and the frame asks it for a
// document tab's menu and tool tip. The frame looks the functions up each time (the library may have
// left the bus), so it never keeps a pointer into a library that is gone.
#pragma once

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QString;

// The library's file name and its exported functions.
inline constexpr char kKWEditorLibrary[] = "EditKit.so";

inline constexpr char kKWEditorInitiate[] = "KWEditorInitiate";
using KWEditorInitiateFn = void (*)(QMdiArea* area);

// Adds the tab's items to menu; false when the tab is not one of the editor's documents.
inline constexpr char kKWEditorTabMenu[] = "KWEditorTabMenu";
using KWEditorTabMenuFn = bool (*)(QMdiSubWindow* tab, QMenu* menu);

// The tab's tool tip (the document's whole path); false when the tab is not the editor's.
inline constexpr char kKWEditorTabToolTip[] = "KWEditorTabToolTip";
using KWEditorTabToolTipFn = bool (*)(QMdiSubWindow* tab, QString* tip);
