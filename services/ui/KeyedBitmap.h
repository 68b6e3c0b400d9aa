// The pictures of buttons and list icons are bitmaps whose background has the key colour 0xFF00FF;
// shown, that colour is transparent.
#pragma once

#include <QBitmap>
#include <QColor>
#include <QPixmap>
#include <QString>

inline QPixmap KeyedBitmap(const QString& file) {
    QPixmap bitmap(file);
    if (!bitmap.isNull())
        bitmap.setMask(bitmap.createMaskFromColor(QColor(0xFF, 0x00, 0xFF)));
    return bitmap;
}
