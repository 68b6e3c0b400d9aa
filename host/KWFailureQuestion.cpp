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

// Yes or No with the stop icon; a box that cannot be shown answers No.
bool AskYes(const QString& text) {
    CKWStr box(u"/ERROR,/YesNo,\"");
    box += ToKWStr(QString(text).replace(u'"', u'\'')).View(); // a quotation mark would end the text
    box += u"\",\"";
    box += kKWProductName;
    box += u"\"";
    CKWStr answer;
    return SendAsHost(u"KWMsgBox", box.c_str(), &answer) >= 0 && EqualsNoCase(answer.c_str(), u"Yes");
}

} // namespace

CKWStr TellAboutFailures(const std::vector<KWFinishedFailure>& failures, bool mayAsk) {
    if (failures.empty())
        return {};
    const QString report = Report(failures);
    if (!mayAsk) {
        std::fprintf(stderr, "kwstudio: %s\n", report.toUtf8().constData());
        return {};
    }
    const QString project = QString::fromStdString(failures.back().project);
    if (project.isEmpty()) {
        ShowMessageText(ToKWStr(report).View(), kKWProductName);
        return {};
    }
    if (!AskYes(report + u'\n' + TranslatedText(u"Failure_Restart_Question").arg(project)))
        return {};
    return ToKWStr(project);
}

} // namespace kwfailure
