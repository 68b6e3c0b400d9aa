/*
 * Keeps a per-user registry in one INI file read through QSettings: each key path becomes an INI
 * group, and each value becomes a string entry in it. Every call opens its own QSettings on the
 * file, and the writers sync before they return, so nothing is held between calls.
 */
#include "KWRegistry.h"

#include "KWProduct.h"
#include "KWQtText.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// "Software\Corvane\A\B" -> "A/B"; a path outside "Software\Corvane" keeps all its parts.
QString GroupOf(const char16_t* keyPath) {
    QString path = ToQString(keyPath);
    path.replace(u'\\', u'/');
    const QString prefix = QStringLiteral("Software/") + ToQString(kKWCompanyName) + u'/';
    // The prefix is compared ignoring case, after backslashes were turned to "/", so a key path
    // written with any case or separator is stripped the same way.
    if (path.startsWith(prefix, Qt::CaseInsensitive))
        path = path.mid(prefix.size());
    return path;
}

} // namespace

QString CKWRegistry::FilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u'/' + ToQString(kKWCompanyName) + QStringLiteral("/registry.ini");
}

CKWStr CKWRegistry::GetString(const char16_t* keyPath, const char16_t* name, const char16_t* fallback) {
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.beginGroup(GroupOf(keyPath));
    const QString value = settings.value(ToQString(name), ToQString(fallback)).toString();
    return ToKWStr(value);
}

bool CKWRegistry::SetString(const char16_t* keyPath, const char16_t* name, const char16_t* value) {
    return SetStrings(keyPath, {{name, CKWStr(value)}});
}

bool CKWRegistry::SetStrings(const char16_t* keyPath, const std::vector<std::pair<const char16_t*, CKWStr>>& values) {
    // The folder is made first, so the file can be written on first use.
    QDir().mkpath(QFileInfo(FilePath()).absolutePath());
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.beginGroup(GroupOf(keyPath));
    for (const auto& [name, value] : values)
        settings.setValue(ToQString(name), ToQString(value));
    settings.endGroup();
    settings.sync();
    // sync writes the file before the status is read, so a failed write comes back as false.
    return settings.status() == QSettings::NoError;
}

std::vector<CKWStr> CKWRegistry::SubKeyNames(const char16_t* keyPath) {
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.beginGroup(GroupOf(keyPath));
    std::vector<CKWStr> names;
    for (const QString& name : settings.childGroups())
        names.push_back(ToKWStr(name));
    return names;
}

void CKWRegistry::DeleteKey(const char16_t* keyPath) {
    QSettings settings(FilePath(), QSettings::IniFormat);
    // remove on a group name drops its values and every group below it.
    settings.remove(GroupOf(keyPath));
    settings.sync();
}
