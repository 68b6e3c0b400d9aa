/*
 * Parses the board file's "key:value" lines into a KWTargetBoard, reads the installed file with an
 * environment override, and builds qemu's command line. BoardFromText picks the machine in this
 * order: the value of the first line whose key matches series, else the value of the first line
 * with an unrecognised key, else mps2-an385. BoardOf passes the installation's conf/KWTarget.ini
 * to BoardFromText, then lets KW_TARGET_ANSWER_LIMIT_MS override the file's limit. QemuArguments
 * depends only on its three inputs.
 */
#include "components/target/session/TargetBoard.h"

#include "core/KWFile.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "services/KWInstallFolder.h"

#include <cstdlib>
#include <optional>

KWTargetBoard BoardFromText(std::string_view text, std::u16string_view series) {
    KWTargetBoard board;
    std::optional<std::string> first, named;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        // Blank lines, '#' comments and lines without a colon are skipped; a line that starts with
        // a colon has an empty key and counts as a series line.
        if (line.empty() || line.front() == '#' || colon == std::string_view::npos)
            return;
        const CKWStr key = CKWStr::FromUtf8(line.substr(0, colon));
        std::string_view rest = line.substr(colon + 1);
        // Only spaces and tabs are trimmed in front, and a CR is also trimmed at the end, so
        // "Qemu: qemu-system-arm \r" yields "qemu-system-arm" from a CR LF file.
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.remove_suffix(1);
        const std::string value(rest);
        if (SameTextNoCase(key.View(), u"Qemu"))
            board.qemu = value;
        else if (SameTextNoCase(key.View(), u"Gdb"))
            board.gdb = value;
        else if (SameTextNoCase(key.View(), u"AnswerLimitMs")) {
            // atoi gives 0 for text that is not a number, so "AnswerLimitMs: abc" or a value of
            // zero or less keeps the board's default limit.
            if (const int limit = std::atoi(value.c_str()); limit > 0)
                board.answerLimitMs = limit;
        } else if (SameTextNoCase(key.View(), u"RamMonitor") || SameTextNoCase(key.View(), u"HardBreakpoints") ||
                   SameTextNoCase(key.View(), u"Events")) {
            // the RAM monitor's area (RamMonitor.h) and the debug unit's limits (BreakLimits.h), no series
        } else {
            // Any other key is taken as a series; the first such line is the fallback, and the
            // first case-insensitive match wins over later duplicates.
            if (!first)
                first = value;
            if (!named && SameTextNoCase(key.View(), series))
                named = value;
        }
    });
    board.machine = named.value_or(first.value_or("mps2-an385"));
    return board;
}

KWTargetBoard BoardOf(std::u16string_view series) {
    std::string text;
    ReadWholeFile(InstallFolder().ToUtf8() + "conf/KWTarget.ini", text, 1 << 20);
    KWTargetBoard board = BoardFromText(text, series);
    // For tests that wait out a silent GDB, and for slow machines, without editing the installed file.
    if (const char* limit = std::getenv("KW_TARGET_ANSWER_LIMIT_MS"))
        if (const int ms = std::atoi(limit); ms > 0)
            board.answerLimitMs = ms;
    return board;
}

QStringList QemuArguments(const std::string& machine, const std::string& gdbSocket, const std::string& controlSocket) {
    // A comma in an option's value is written twice.
    const auto value = [](const std::string& path) { return QString::fromStdString(path).replace(u',', QStringLiteral(",,")); };
    QStringList arguments{"-M",     QString::fromStdString(machine), "-S", "-chardev", "socket,id=gdb0,path=" + value(gdbSocket) + ",server=on,wait=off",
                          "-gdb",   "chardev:gdb0", "-nographic", "-nic", "none", "-monitor", "none", "-chardev", "stdio,id=uart0,signal=off",
                          "-serial", "chardev:uart0"};
    // With no control socket, the -qmp option is left out entirely.
    if (!controlSocket.empty())
        arguments << "-qmp" << "unix:" + value(controlSocket) + ",server=on,wait=off";
    return arguments;
}
