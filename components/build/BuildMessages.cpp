#include "BuildMessages.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// "error", "fatal error", "Error" (the assembler's), ... as the kinds the lists know.
QString KindOf(const QString& word) {
    const QString lower = word.toLower();
    return lower.endsWith(QStringLiteral("error")) ? QStringLiteral("Error")
           : lower == QStringLiteral("warning")   ? QStringLiteral("Warning")
                                                   : QStringLiteral("Info");
}

KWBuildMessage Placed(const QString& kind, const QString& description, const QString& file, const QString& line, const QString& folder) {
    return {kind, description, QDir::cleanPath(QDir(folder).absoluteFilePath(file)), line.toInt()};
}

std::optional<KWBuildMessage> LinkersOwn(const QString& text) {
    if (text.startsWith(QStringLiteral("warning: ")))
        return KWBuildMessage{QStringLiteral("Warning"), text.mid(9), {}, 0};
    // "x.o: in function `main':" frames the undefined reference on the next line.
    if (text.endsWith(QStringLiteral("':")))
        return std::nullopt;
    // Each section that does not fit is told before its region's overflow, which is the one error.
    if (text.contains(QStringLiteral(" will not fit in region ")))
        return KWBuildMessage{QStringLiteral("Info"), text, {}, 0};
    return KWBuildMessage{QStringLiteral("Error"), text, {}, 0};
}

} // namespace

std::optional<KWBuildMessage> ParseBuildMessage(const QString& line, const QString& folder) {
    using Pattern = QRegularExpression;
    static const Pattern placed(QStringLiteral(R"(^(.+?):(\d+):(?:(\d+):)? (fatal error|error|warning|note|Fatal error|Error|Warning): (.*)$)"));
    // The linker names no kind: what it cannot resolve is an error.
    static const Pattern unresolved(QStringLiteral(R"(^(.+?):(\d+):(?:(\d+):)? ((?:undefined reference to|multiple definition of) .*)$)"));
    static const Pattern linker(QStringLiteral(R"(^(?:\S*/)?(?:[\w.-]+-)?ld(?:\.bfd|\.gold)?: (.*)$)"));
    static const Pattern script(QStringLiteral(R"(^(?:\S*/)?(?:[\w.-]+-)?ld(?:\.bfd|\.gold)?:(\S+?):(\d+): (.*)$)"));
    static const Pattern tool(QStringLiteral(R"(^([^\s:]+): (fatal error|error|warning): (.*)$)"));
    static const Pattern make(QStringLiteral(R"(^make(?:\[\d+\])?: \*\*\* (.*?)\s*Stop\.$)"));

    // The linker's "ld:<script>:<line>:" before the compilers' pattern, which would take "ld:<script>" as the file.
    if (const auto match = script.match(line); match.hasMatch())
        return Placed(QStringLiteral("Error"), match.captured(3), match.captured(1), match.captured(2), folder);
    if (const auto match = unresolved.match(line); match.hasMatch())
        return Placed(QStringLiteral("Error"), match.captured(4), match.captured(1), match.captured(2), folder);
    if (const auto match = placed.match(line); match.hasMatch())
        return Placed(KindOf(match.captured(4)), match.captured(5), match.captured(1), match.captured(2), folder);
    if (const auto match = linker.match(line); match.hasMatch())
        return LinkersOwn(match.captured(1));
    if (const auto match = tool.match(line); match.hasMatch()) {
        // collect2 only says that the linker failed, which the linker's lines told already.
        if (match.captured(1) == QStringLiteral("collect2"))
            return std::nullopt;
        return KWBuildMessage{KindOf(match.captured(2)), match.captured(3), {}, 0};
    }
    if (const auto match = make.match(line); match.hasMatch())
        return KWBuildMessage{QStringLiteral("Error"), match.captured(1), {}, 0};
    return std::nullopt;
}
