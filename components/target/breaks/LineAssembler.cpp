#include "components/target/breaks/LineAssembler.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetWait.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWPrivateFolder.h"
#include "services/KWProcessGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace kwtarget {

namespace {

// Each tool does its part in well under a second; a tool silent longer than this is stuck.
constexpr int kToolLimitMs = 20000;
constexpr int kEndGraceMs = 2000;

constexpr char kSourceName[] = "line.s";

// Runs tool in folder until it ends (or Esc, or its limit); its output, or nothing with the reason in error.
std::optional<std::string> RunTool(const QString& tool, const QStringList& arguments, const QString& folder,
                                   std::u16string& error) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        error = CalcMessage(u"Break_Asm_Missing", tool.toStdU16String() + u" (binutils-arm-none-eabi)");
        return std::nullopt;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    RunInOwnGroupDyingWithUs(process);
    process.start(tool, arguments);
    const KWWaitEnd end = PumpUntil([&] { return process.state() == QProcess::NotRunning; }, kToolLimitMs);
    if (end != KWWaitEnd::Done) {
        process.kill();
        process.waitForFinished(kEndGraceMs);
        error = CalcMessage(end == KWWaitEnd::Esc ? u"Break_Asm_Cancelled" : u"Break_Asm_Failed",
                            tool.toStdU16String());
        return std::nullopt;
    }
    const std::string output = process.readAll().toStdString();
    if (process.error() == QProcess::FailedToStart) {
        error = CalcMessage(u"Break_Asm_Failed",
                            (tool + QStringLiteral(": ") + process.errorString()).toStdU16String());
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const std::u16string why = ToolErrorOf(output);
        error = CalcMessage(u"Break_Asm_Refused", why.empty() ? tool.toStdU16String() : why);
        return std::nullopt;
    }
    return output;
}

} // namespace

std::u16string ToolErrorOf(std::string_view output) {
    std::string_view chosen;
    ForEachLine(output, [&](std::string_view line) {
        if (!chosen.empty())
            return;
        for (const std::string_view marker : {"Error: ", "error: ", "undefined reference"})
            if (const std::size_t at = line.find(marker); at != std::string_view::npos) {
                chosen = line.substr(marker.starts_with("undefined") ? at : at + marker.size());
                return;
            }
    });
    if (chosen.empty()) // no line says error: the last one that says anything
        ForEachLine(output, [&](std::string_view line) {
            if (!TrimBlanks(Utf8ToUtf16(line)).empty() &&
                line.find("Assembler messages:") == std::string_view::npos)
                chosen = line;
        });
    while (!chosen.empty() && (chosen.back() == '\r' || chosen.back() == ' '))
        chosen.remove_suffix(1);
    return Utf8ToUtf16(chosen);
}

std::optional<KWBytes> AssembleAt(uint32_t address, std::u16string_view instruction,
                                  const std::string& program, std::u16string& error) {
    instruction = TrimBlanks(instruction);
    if (instruction.empty()) {
        error = CalcMessage(u"Mem_Missing_Argument");
        return std::nullopt;
    }
    // One statement: a line break or a ';' would let the text carry more than the instruction.
    if (instruction.find_first_of(u"\r\n;") != std::u16string_view::npos) {
        error = CalcMessage(u"Break_Asm_One_Line", instruction);
        return std::nullopt;
    }
    const KWPrivateFolder runtime = PrivateRuntimeFolder();
    if (runtime.path.isEmpty()) {
        error = CalcMessage(u"Break_Asm_Failed", runtime.error.toStdU16String());
        return std::nullopt;
    }
    const QTemporaryDir folder(runtime.path + "/kwstudio-asm-XXXXXX"); // removed with everything in it
    QFile source(folder.filePath(kSourceName));
    if (!folder.isValid() || !source.open(QIODevice::WriteOnly)) {
        error =
            CalcMessage(u"Break_Asm_Failed",
                        (folder.isValid() ? source.errorString() : folder.errorString()).toStdU16String());
        return std::nullopt;
    }
    source.write(".syntax unified\n.thumb\n.text\n" + QByteArray::fromStdString(Utf16ToUtf8(instruction)) +
                 "\n");
    source.close();

    char origin[32];
    std::snprintf(origin, sizeof origin, "-Ttext=0x%08x", address);
    QStringList link{origin};
    if (!program.empty() && QFileInfo(QString::fromStdString(program)).isFile())
        link << "-R" << QString::fromStdString(program);
    link << "-o"
         << "line.elf"
         << "line.o";
    const QString path = folder.path();
    if (!RunTool("arm-none-eabi-as", {"-mthumb", "-mcpu=cortex-m3", "-o", "line.o", kSourceName}, path,
                 error) ||
        !RunTool("arm-none-eabi-ld", link, path, error) ||
        !RunTool("arm-none-eabi-objcopy", {"-O", "binary", "-j", ".text", "line.elf", "line.bin"}, path,
                 error))
        return std::nullopt;
    QFile binary(folder.filePath("line.bin"));
    const QByteArray bytes = binary.open(QIODevice::ReadOnly) ? binary.readAll() : QByteArray();
    if (bytes.isEmpty()) {
        error = CalcMessage(u"Break_Asm_Empty", instruction);
        return std::nullopt;
    }
    return KWBytes(bytes.begin(), bytes.end());
}

} // namespace kwtarget
