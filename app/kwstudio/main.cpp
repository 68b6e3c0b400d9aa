// kwstudio: the studio. "--console" runs it without a display: the same start-up with the main window
// out of sight (as the switch /I) on Qt's offscreen platform, command lines read from standard input.
#include "ConsoleRunner.h"

#include "host/KWMainApp.h"
#include "host/KWStartupFile.h"
#include "host/KWVersionText.h"
#include "mainwnd/ui/StudioFrontEnd.h"
#include "services/KWProduct.h"
#include "services/KWScriptEngine.h"

#include <QApplication>
#include <QtGlobal>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: kwstudio [--console] [--trust <folder>] [/P] [/C<macro text>] [/B] [/D] [/I] [<project>.kwp5] [<group>.kwgrp5]\n"
    "\n"
    KW_PRODUCT_NAME ", the integrated development environment for microcontroller software.\n"
    "\n"
    "  --console       run without a display: command lines come from standard input and their\n"
    "                  answers go to standard output; the end of input (Ctrl+D) or KWExit closes\n"
    "                  the studio. KWListCmd lists the commands.\n"
    "  --trust <folder> trust a project folder (remembered): its start-up macros, hooks, builds and\n"
    "                  debug sessions may run. Folders the studio did not make run nothing until trusted.\n"
    "  --help          show this text and exit\n"
    "  --version       show the version and exit\n"
    "  /P              pause before the main window comes up\n"
    "  /C<text>        run the macro text once the studio is up\n"
    "  /B              start the message log\n"
    "  /D              reset the window layout\n"
    "  /I              keep the main window out of sight and close without questions\n"
    "  <file>.kwp5     the project to open; <file>.kwgrp5 the project group to open\n"
    "\n"
    "While the studio runs, kwxrun \"/c <command line>\" runs a command line in it.\n";

// The version as KWGetVersion answers it, from the installation's start-up file.
int PrintVersion() {
    KWProductInfo info{CKWStr(kKWProductName), CKWStr(u"" KW_VERSION), {}, {}};
    if (const auto file = CKWStartupFile::Read(StartupFilePath())) {
        info = {file->Value(u"ProductName"), file->Value(u"Ver"), file->Value(u"BuildTime"),
                file->Value(u"Copyright")};
    }
    std::printf("%s\n", VersionText(info).ToUtf8().c_str());
    return 0;
}

// Qt's window platform needs a display; without one it would abort with a note about its plug-ins.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The offscreen platform reports window features it does not have, and Qt notes a missing runtime
// folder that it replaces itself; on a terminal that is noise.
void ConsoleMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.contains(QStringLiteral("does not support")) ||
                                 message.contains(QStringLiteral("XDG_RUNTIME_DIR not set"))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv) {
    bool console = false;
    std::vector<CKWStr> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0)
            return PrintVersion();
        if (std::strcmp(argv[i], "--console") == 0) {
            console = true;
        } else if (std::strcmp(argv[i], "--trust") == 0) {
            struct stat status {};
            if (i + 1 >= argc || stat(argv[i + 1], &status) != 0 || !S_ISDIR(status.st_mode)) {
                std::fprintf(stderr, "kwstudio: --trust needs a folder that exists (%s)\n", i + 1 < argc ? argv[i + 1] : "none given");
                return 2;
            }
            arguments.push_back(CKWStr(u"--trust"));
            arguments.push_back(CKWStr::FromUtf8(argv[++i]));
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "kwstudio: unknown option %s (kwstudio --help lists the options)\n", argv[i]);
            return 2;
        } else {
            arguments.push_back(CKWStr::FromUtf8(argv[i]));
        }
    }
    if (console) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        arguments.push_back(CKWStr(u"/I"));
        qInstallMessageHandler(&ConsoleMessages);
    } else if (!HasDisplay()) {
        std::fprintf(stderr, "kwstudio: there is no display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                             "Start the studio on the terminal with: kwstudio --console\n");
        return 2;
    }

    // The script engine comes first, before the application object: window definitions compile their
    // scripts as their windows are made. Without it every script does nothing and windows show defaults.
    CKWScriptEngine::Instance().Load();

    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false); // the staged close ends the studio

    CStudioFrontEnd frontEnd(console);
    CKWMainApp studio(frontEnd);
    frontEnd.SetApplication(&studio);
    std::unique_ptr<CConsoleRunner> runner;
    if (console)
        runner = std::make_unique<CConsoleRunner>(studio);
    if (const int status = studio.Start(arguments); status != 0)
        return status;
    if (runner != nullptr)
        runner->Attach();
    const int status = application.exec();
    runner.reset();
    studio.End();
    return status;
}
