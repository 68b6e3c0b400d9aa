// Pictures of the windows for people to look at, kept in build/<preset>/screenshots (KW_SCREENSHOT_DIR of
// the test program). A user who may not write there (the suite's pass as an unprivileged user) puts them
// in the test's home instead, which goes with the test.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// The path for the picture name, its folder made.
inline QString ScreenshotPath(const QString& name) {
    QString folder = QStringLiteral(KW_SCREENSHOT_DIR);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        folder = QDir::homePath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
    }
    return folder + u'/' + name;
}
