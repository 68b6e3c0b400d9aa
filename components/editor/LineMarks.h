// The marks of a document's symbol margin while debugging: where the program stopped (an arrow, and a
// background on the line) and the breakpoints of the file, software or hardware, enabled or disabled.
// Each is a marker drawn from the installation's mark pictures (Image/*.bmp, with a plain shape when a
// picture is missing). Markers are drawn in the order of their numbers, so a disabled breakpoint goes
// under an enabled one and the arrow over both: a line with both kinds shows an enabled disc unless
// both are disabled, and the line of the stop shows the arrow over its breakpoint.
#pragma once

#include <QString>

#include <utility>
#include <vector>

class QsciScintilla;

// A mark's name, as KWEditor /GetMarks answers it.
enum class KWLineMark { SoftDisabled, HardDisabled, Soft, Hard, Stop };

// Numbers of the markers; the background of the stop's line is no mark of the margin.
constexpr int MarkerOf(KWLineMark mark) { return 1 + int(mark); }
constexpr int kStopBackgroundMarker = 6;
constexpr int kSymbolMargin = 1;

// The symbol margin with its markers, sensitive to clicks, in a new document.
void DefineLineMarks(QsciScintilla& document);

// One breakpoint's mark on a line (from 1).
struct KWLineMarkAt {
    int line;
    KWLineMark mark;
};

// Shows exactly these breakpoint marks; the stop's arrow stays.
void ShowBreakMarks(QsciScintilla& document, const std::vector<KWLineMarkAt>& marks);

// "<line>,<mark>" for each mark shown, by line, on one line in the order PC, BP, BPD, BH, BHD.
QStringList MarkLines(const QsciScintilla& document);
