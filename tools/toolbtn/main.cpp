// kwtoolbtn: renders the toolbar button images from the icon theme at build time.
//
//     kwtoolbtn <list file> <theme's actions/16 folder> <output folder>
//     kwtoolbtn --drawn <list file> <output folder>
//
// Each image is a 16 x 16, 24-bit bitmap of exactly 822 bytes; transparent pixels take the key colour
// 0xFF00FF, which the studio makes transparent again when it loads the image. From the theme, a greyed
// "_d" twin is written beside each and the SVG sources used are copied into "<output>/source/". With
// --drawn, each image is drawn from the figures its line names (the marks of breakpoints, events and
// the program counter, which the theme lacks); no twin.
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int kSize = 16;
constexpr QRgb kKeyColour = qRgb(0xFF, 0x00, 0xFF);

QImage Render(const QString& svg, const QString& digit) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, kSize, kSize));
    if (!digit.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QRect corner(kSize / 2, kSize / 2 - 2, kSize / 2, kSize / 2 + 2);
        painter.fillRect(corner, QColor(0x1d, 0x99, 0xf3));
        painter.setPen(Qt::white);
        painter.drawText(corner, Qt::AlignCenter, digit);
    }
    return image;
}

// Grey and lighter: how a button looks when it cannot be used.
QImage Greyed(const QImage& image) {
    QImage grey = image;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            const int level = 128 + qGray(colour.rgb()) / 2;
            grey.setPixelColor(x, y, QColor(level, level, level, colour.alpha()));
        }
    return grey;
}

// A bottom-up 24-bit bitmap; pixels less than half opaque become the key colour.
QByteArray Bitmap(const QImage& image) {
    QByteArray file(54 + kSize * kSize * 3, '\0');
    char* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(file.size()), header + 2);
    qToLittleEndian<quint32>(54, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<qint32>(kSize, header + 18);
    qToLittleEndian<qint32>(kSize, header + 22);
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(24, header + 28);
    qToLittleEndian<quint32>(kSize * kSize * 3, header + 34);
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    char* pixel = header + 54;
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb rgba = plain.pixel(x, y);
            const QRgb rgb = qAlpha(rgba) < 128 ? kKeyColour : rgba;
            *pixel++ = char(qBlue(rgb));
            *pixel++ = char(qGreen(rgb));
            *pixel++ = char(qRed(rgb));
        }
    return file;
}

bool Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// One figure of a mark drawn over what the painter holds already; false for a name it does not know.
// Breakpoints are red discs, events blue diamonds, both hollow when disabled; the program counter is a
// yellow arrow, which the list names after a disc or a diamond so that it shows over them.
bool DrawFigure(QPainter& painter, const QString& figure) {
    const QColor red(0xd0, 0x24, 0x24), darkRed(0x80, 0x10, 0x10);
    const QColor blue(0x24, 0x68, 0xd0), darkBlue(0x10, 0x30, 0x80);
    const QPolygonF diamond({{8, 1.5}, {14.5, 8}, {8, 14.5}, {1.5, 8}});
    if (figure == QStringLiteral("disc")) {
        painter.setPen(QPen(darkRed, 1));
        painter.setBrush(red);
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    } else if (figure == QStringLiteral("hollow-disc")) {
        painter.setPen(QPen(red, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else if (figure == QStringLiteral("diamond")) {
        painter.setPen(QPen(darkBlue, 1));
        painter.setBrush(blue);
        painter.drawPolygon(diamond);
    } else if (figure == QStringLiteral("hollow-diamond")) {
        painter.setPen(QPen(blue, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(QPolygonF({{8, 2.5}, {13.5, 8}, {8, 13.5}, {2.5, 8}}));
    } else if (figure == QStringLiteral("arrow")) {
        painter.setPen(QPen(QColor(0x70, 0x50, 0x00), 1));
        painter.setBrush(QColor(0xff, 0xd0, 0x20));
        painter.drawPolygon(QPolygonF({{2.5, 6.5}, {8, 6.5}, {8, 3.5}, {13.5, 8}, {8, 12.5}, {8, 9.5}, {2.5, 9.5}}));
    } else {
        return false;
    }
    return true;
}

// "--drawn <list> <output>": each line "<image name> <figure>[+<figure>...]".
int DrawMarks(const QString& listFile, const QString& output) {
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kwtoolbtn: cannot read %s\n", qPrintable(listFile));
        return 1;
    }
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        bool known = fields.size() == 2;
        for (const QString& figure : fields.value(1).split(u'+'))
            known = known && DrawFigure(painter, figure);
        painter.end();
        if (!known) {
            std::fprintf(stderr, "kwtoolbtn: cannot draw \"%s\"\n", qPrintable(line));
            return 1;
        }
        if (!Write(output + u'/' + fields[0] + QStringLiteral(".bmp"), Bitmap(image))) {
            std::fprintf(stderr, "kwtoolbtn: cannot write %s into %s\n", qPrintable(fields[0]), qPrintable(output));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--drawn") == 0)
        return DrawMarks(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc != 4) {
        std::fprintf(stderr, "usage: kwtoolbtn <list file> <icon folder> <output folder>\n"
                             "       kwtoolbtn --drawn <list file> <output folder>\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kwtoolbtn: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString icons = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        const QString svg = QFileInfo(icons + u'/' + fields.value(1) + QStringLiteral(".svg")).canonicalFilePath();
        const QImage image = Render(svg, fields.value(2));
        if (fields.size() < 2 || image.isNull()) {
            std::fprintf(stderr, "kwtoolbtn: no icon for \"%s\"\n", qPrintable(line));
            return 1;
        }
        // An icon may be named with its folder below the icon folder ("places/16/folder").
        const QString source = output + QStringLiteral("/source/") + QFileInfo(fields.value(1)).fileName() + QStringLiteral(".svg");
        QFile::remove(source);
        if (!Write(output + u'/' + fields[0] + QStringLiteral(".bmp"), Bitmap(image)) ||
            !Write(output + u'/' + fields[0] + QStringLiteral("_d.bmp"), Bitmap(Greyed(image))) ||
            !QFile::copy(svg, source)) {
            std::fprintf(stderr, "kwtoolbtn: cannot write the images of %s into %s\n", qPrintable(fields[0]),
                         qPrintable(output));
            return 1;
        }
    }
    return 0;
}
