/*
 * Turns a help reference such as "Main.chm::/a.htm" into a page of a local HTML folder, chosen by
 * the application's "Lang" setting, and opens its file URL through KWShell. Locate splits the
 * reference into folder and page; Show picks the start page, the search page or an anchor.
 */
#include "KWHelpViewer.h"

#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"
#include "services/KWShell.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

struct HelpLocation {
    QString folder; // with a trailing "/"
    QString page;   // relative to the folder; empty for its start page
};

// "Main.chm::/a.htm" -> folder ".../Doc/Help/Main_<Lang>/", page "a.htm".
HelpLocation Locate(const QString& file) {
    // The ".chm" is matched in any case. For "Main.chm::/a.htm" the name is "Main" and the page
    // "::/a.htm", which loses "::" and then every leading "/" to give "a.htm".
    const qsizetype chm = file.indexOf(QStringLiteral(".chm"), 0, Qt::CaseInsensitive);
    const QString name = chm < 0 ? file : file.left(chm);
    QString page = chm < 0 ? QString() : file.mid(chm + 4);
    if (page.startsWith(QStringLiteral("::")))
        page = page.mid(2);
    while (page.startsWith(u'/'))
        page = page.mid(1);
    const QString language = ToQString(KWDatabase().GetAppStr(u"Lang"));
    return {ToQString(InstallFolder()) + QStringLiteral("Doc/Help/") + name + u'_' + language + u'/', page};
}

void Show(const HelpLocation& location, const QString& keyword = QString()) {
    QString page = location.page.isEmpty() ? QStringLiteral("index.html") : location.page;
    QUrl url;
    // ShowTopic passes a null keyword, so only Lookup reaches the search page, and only when the
    // folder has one.
    if (!keyword.isNull() && QFileInfo::exists(location.folder + QStringLiteral("search.html"))) {
        url = QUrl::fromLocalFile(location.folder + QStringLiteral("search.html"));
        url.setQuery(QUrlQuery{{QStringLiteral("q"), keyword}});
    } else {
        // The anchor is set as the URL's fragment rather than kept in the local path, where "#"
        // would count as part of the file's name: "a.htm#x" opens "a.htm" at "x".
        const qsizetype anchor = page.indexOf(u'#');
        url = QUrl::fromLocalFile(location.folder + (anchor < 0 ? page : page.left(anchor)));
        if (anchor >= 0)
            url.setFragment(page.mid(anchor + 1));
    }
    KWShell().Open(ViewOf(url.toString(QUrl::FullyEncoded)));
}

} // namespace

// Made on first use and kept for the whole program.
CKWHelpViewer& CKWHelpViewer::Instance() {
    static CKWHelpViewer viewer;
    return viewer;
}

void CKWHelpViewer::ShowTopic(const CKWStr& file) const { Show(Locate(ToQString(file))); }

void CKWHelpViewer::Lookup(const CKWStr& file, const CKWStr& keyword) const {
    Show(Locate(ToQString(file)), ToQString(keyword));
}
