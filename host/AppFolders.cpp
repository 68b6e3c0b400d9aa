/*
 * Fills the database's application node with the program's names and folders, creating the user's
 * project folder and own-data folder on the way, and sets the registry's user name and UPID when
 * they are empty. Every folder value goes through Below, so each ends in the company and product
 * folders followed by a slash.
 */
#include "AppFolders.h"

#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// cleanPath removes doubled slashes and any trailing one, so the final slash is added after it; an
// empty base gives a path that starts at the root.
QString Below(const QString& base) {
    return QDir::cleanPath(base + u'/' + ToQString(kKWCompanyName) + u'/' + ToQString(kKWProductFolder)) + u'/';
}

// The user's logon name: the password database's entry of the user, else $USER or $LOGNAME; empty when
// none is known.
QString LogonName() {
    // getpwuid_r stores the entry's strings in this buffer; if it is too small the call fails and
    // the environment variables are tried instead.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != 0)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* variable : {"USER", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    return {};
}

} // namespace

void WriteApplicationFolders() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t app = db.Root(KWRoot::App);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString userDir = Below(documents);
    QDir().mkpath(userDir + QStringLiteral("project"));
    db.SetValue(app, u"AppName", kKWProgramName);
    db.SetValue(app, u"CompanyName", kKWCompanyName);
    db.SetValue(app, u"InstallPath", InstallFolder().c_str());
    db.SetValue(app, u"UserDir", ToKWStr(userDir).c_str());
    // standardLocations lists the user's writable folder first, so a second entry, when there is
    // one, is a shared folder; with only one entry, that entry is used.
    db.SetValue(app, u"AppDataDir",
                ToKWStr(Below(shared.size() > 1 ? shared.value(1) : shared.value(0))).c_str());
    // The user's own data (the default group) lives there from the first start.
    const QString myAppData = Below(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QDir().mkpath(myAppData);
    db.SetValue(app, u"MyAppDataDir", ToKWStr(myAppData).c_str());
}

void EstablishUserIdentity() {
    // An existing user name is kept; only an empty one is replaced.
    if (CKWRegistry::GetString(kKWConfRegistryKey, u"UserName").IsEmpty()) {
        QString user = LogonName();
        if (user.isEmpty())
            user = QStringLiteral("User1");
        CKWRegistry::SetString(kKWConfRegistryKey, u"UserName", ToKWStr(user).c_str());
    }
    // The UPID comes from the net hub key, then the Conf key, and only if both are empty from the
    // current time in milliseconds written in hex; it is always written back under Conf.
    CKWStr upid = CKWRegistry::GetString(kKWNetHubRegistryKey, u"UPID");
    if (upid.IsEmpty())
        upid = CKWRegistry::GetString(kKWConfRegistryKey, u"UPID");
    if (upid.IsEmpty())
        upid = ToKWStr(QString::number(QDateTime::currentMSecsSinceEpoch(), 16));
    CKWRegistry::SetString(kKWConfRegistryKey, u"UPID", upid.c_str());
}
