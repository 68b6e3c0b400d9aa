/*
 * kLooks links each mark to its marker number, its /GetMarks name, its picture and a fallback
 * shape. DefineLineMarks sets up the symbol margin and all markers once for each document.
 * ShowBreakMarks replaces only the breakpoint markers, and MarkLines reads every shown mark back
 * as text, by line. Marker numbers come from MarkerOf, so the bit masks here follow the enum's
 * order.
 */
#include "LineMarks.h"

#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"
#include "services/ui/KeyedBitmap.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>

namespace {

struct MarkLook {
    KWLineMark mark;
    const char* name;                     // in /GetMarks
    const char* picture;                  // of the installation's Image folder
    QsciScintilla::MarkerSymbol fallback; // when the picture is missing
    QRgb colour;
};

// In the order /GetMarks lists a line's marks.
constexpr MarkLook kLooks[] = {
    {KWLineMark::Stop, "PC", "PCLineMark", QsciScintilla::RightArrow, 0xffd020},
    {KWLineMark::Soft, "BP", "BreakPoint", QsciScintilla::Circle, 0xd02424},
    {KWLineMark::SoftDisabled, "BPD", "BreakPoint_d", QsciScintilla::CircledMinus, 0xd02424},
    {KWLineMark::Hard, "BH", "BreakPoint", QsciScintilla::Circle, 0xd02424},
    {KWLineMark::HardDisabled, "BHD", "BreakPoint_d", QsciScintilla::CircledMinus, 0xd02424},
};

// The picture with its key colour made transparent; null when the installation has none.
QImage Picture(const char* name) {
    // The path adds no separator after InstallFolder, so the folder must end with one.
    const QString file = ToQString(InstallFolder()) + QStringLiteral("Image/") + QString::fromLatin1(name) + QStringLiteral(".bmp");
    if (!QFileInfo(file).isFile())
        return {};
    return KeyedBitmap(file).toImage().convertToFormat(QImage::Format_ARGB32);
}

// With MarkerOf = 1 + enum value, the breakpoints are markers 1 to 4 (SoftDisabled, HardDisabled,
// Soft, Hard), so the mask is 0x1E.
constexpr unsigned kBreakMarkers = (1u << MarkerOf(KWLineMark::Soft)) | (1u << MarkerOf(KWLineMark::SoftDisabled)) |
                                   (1u << MarkerOf(KWLineMark::Hard)) | (1u << MarkerOf(KWLineMark::HardDisabled));

} // namespace

void DefineLineMarks(QsciScintilla& document) {
    document.setMarginType(kSymbolMargin, QsciScintilla::SymbolMargin);
    // The margin is 18 pixels wide, and clicks on it are reported because it is made sensitive.
    document.setMarginWidth(kSymbolMargin, 18);
    document.setMarginSensitivity(kSymbolMargin, true);
    unsigned mask = 0;
    for (const MarkLook& look : kLooks) {
        const int marker = MarkerOf(look.mark);
        // The margin's mask collects markers 1 to 5, 0x3E. It leaves out the stop's background
        // marker, which colours the text instead of the margin.
        mask |= 1u << marker;
        if (const QImage picture = Picture(look.picture); !picture.isNull()) {
            document.markerDefine(picture, marker);
            continue;
        }
        // When there is no picture, the shape is drawn filled with the mark's colour and outlined
        // in a darker shade of it.
        document.markerDefine(look.fallback, marker);
        document.setMarkerBackgroundColor(QColor(look.colour), marker);
        document.setMarkerForegroundColor(QColor(look.colour).darker(), marker);
    }
    document.setMarginMarkerMask(kSymbolMargin, int(mask));
    // The Background marker colours the whole stop line behind its text.
    document.markerDefine(QsciScintilla::Background, kStopBackgroundMarker);
    document.setMarkerBackgroundColor(QColor(0xff, 0xf1, 0xa8), kStopBackgroundMarker);
}

void ShowBreakMarks(QsciScintilla& document, const std::vector<KWLineMarkAt>& marks) {
    // Only the breakpoint markers are deleted, so the stop's arrow (5) and background (6) survive.
    for (const KWLineMark mark : {KWLineMark::Soft, KWLineMark::SoftDisabled, KWLineMark::Hard, KWLineMark::HardDisabled})
        document.markerDeleteAll(MarkerOf(mark));
    for (const KWLineMarkAt& at : marks)
        if (at.line >= 1 && at.line <= document.lines())
            document.markerAdd(at.line - 1, MarkerOf(at.mark));
}

QStringList MarkLines(const QsciScintilla& document) {
    QStringList lines;
    constexpr unsigned all = kBreakMarkers | (1u << MarkerOf(KWLineMark::Stop));
    // The loop walks every line holding any of markers 1 to 5, moving past each line it finds.
    for (int index = document.markerFindNext(0, all); index >= 0; index = document.markerFindNext(index + 1, all)) {
        const unsigned held = document.markersAtLine(index);
        // Following kLooks keeps the order within a line. Example: line index 9 with Stop and Soft
        // gives "10,PC" and then "10,BP".
        for (const MarkLook& look : kLooks)
            if (held & (1u << MarkerOf(look.mark)))
                lines << QStringLiteral("%1,%2").arg(index + 1).arg(QLatin1String(look.name));
    }
    return lines;
}
