// Context menus run in a loop of their own, and anything may happen while it runs: a timer or a line
// from outside may close the window that opened the menu, or ask the studio to end. Every popup menu of
// the studio goes through RunContextMenu so that none of that frees something twice or acts for a
// window that has gone.
#pragma once

class QMenu;
class QPoint;
class QToolButton;
class QWidget;

// Shows menu (made with new and filled) at the screen position at, for owner, and frees it.
// - The menu becomes owner's child: when the owner goes while it is open, the menu goes with it and is
//   not touched again.
// - Its loop counts as nesting for the message pump, so work that waits for unwinding (the end of the
//   studio) waits until the loop has ended.
// - The item chosen is acted on after the loop, and only while the owner and the menu still live (the
//   items' signals are held while the loop runs).
// Answers whether the owner still lives.
bool RunContextMenu(QWidget* owner, QMenu* menu, const QPoint& at);

// A tool button's drop-down menu runs Qt's own loop inside the button's mouse press: the press is handled
// as nesting for the message pump, so that the end of the studio waits for that loop too.
void HoldNestingWhilePressed(QToolButton* button);
