/*
 * Turns the failures found at start into one report, with the log paths first and then any
 * recovery copies, and picks how it reaches the user. When nobody may be asked it goes to stderr;
 * when the last failure had no project it is shown as a message; otherwise it is a yes/no question
 * whose Yes returns that project to open.
 */
#include "KWFailureQuestion.h"

#include "core/KWText.h"
#include "project/ProjectQuestions.h"
#include "services/KWHostSock.h"
#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QStringList>

#include <cstdio>

namespace kwfailure {

namespace {

QString Lines(const QStringList& lines) {
    QStringList unique = lines;
    // Several failures may share one log; removeDuplicates keeps each path once, in first-seen
    // order.
    unique.removeDuplicates();
    return unique.join(u'\n');
}

QString Report(const std::vector<KWFinishedFailure>& failures) {
    QStringList logs, copies;
    for (const KWFinishedFailure& failure : failures) {
        logs << QString::fromStdString(failure.log);
        for (const std::string& copy : failure.recoveries)
            copies << QString::fromStdString(copy);
    }
    QString text = TranslatedText(u"Failure_Occurred").arg(Lines(logs));
    if (!copies.isEmpty())
        text += u'\n' + TranslatedText(u"Failure_Recovery_Copies").arg(Lines(copies));
    return text;
}

} // namespace

CKWStr TellAboutFailures(const std::vector<KWFinishedFailure>& failures, bool mayAsk) {
    if (failures.empty())
        return {};
    const QString report = Report(failures);
    if (!mayAsk) {
        // Printed only: no project is returned when nobody can answer.
        std::fprintf(stderr, "kwstudio: %s\n", report.toUtf8().constData());
        return {};
    }
    const QString project = QString::fromStdString(failures.back().project);
    if (project.isEmpty()) {
        ShowMessageText(ToKWStr(report).View(), kKWProductName);
        return {};
    }
    if (!AskYesText(ToKWStr(report + u'\n' + TranslatedText(u"Failure_Restart_Question").arg(project)).View(), kKWProductName))
        return {};
    return ToKWStr(project);
}

} // namespace kwfailure
