#include "components/target/breaks/LineAssembler.h"

#include "components/target/disasm/ProgramMap.h"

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

#include <algorithm>
#include <cstdio>
#include <map>

namespace kwtarget {

namespace {

// Each tool does its part in well under a second; a tool silent longer than this is stuck.
constexpr int kToolLimitMs = 20000;
constexpr int kEndGraceMs = 2000;

constexpr char kSourceName[] = "line.s";
constexpr char kSymbolsName[] = "functions.ld";

// A Thumb-2 instruction is 2 or 4 bytes.
constexpr qsizetype kLongestInstruction = 4;
// What an error message shows of a text typed: an instruction never needs more.
constexpr std::size_t kEchoLimit = 100;

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The linker script that names the program's local functions, which "-R" does not bring: a name
// given by one local function only (a name two files' static functions share names neither), quoted
// so that a name like a script keyword ("add") stays a name.
QByteArray LocalFunctionsScript(const std::string& program) {
    std::map<std::string, int> uses;
    const KWProgramMap map = KWProgramMap::FromFile(program);
    for (const KWFunctionSymbol& symbol : map.FunctionSymbols())
        ++uses[symbol.name];
    QByteArray script;
    for (const KWFunctionSymbol& symbol : map.FunctionSymbols()) {
        if (!symbol.local || uses[symbol.name] != 1 || !LinkableName(symbol.name))
            continue;
        char value[16];
        std::snprintf(value, sizeof value, "0x%08x", symbol.value);
        script += "\"" + QByteArray::fromStdString(symbol.name) + "\" = " + value + ";\n";
    }
    return script;
}

bool WriteFile(const QString& path, const QByteArray& text, std::u16string& error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        return true;
    error = CalcMessage(u"Break_Asm_Failed", file.errorString().toStdU16String());
    return false;
}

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
        const std::u16string why = ToolErrorOf(output); // cut: it may echo the text typed
        error = CalcMessage(u"Break_Asm_Refused", why.empty() ? tool.toStdU16String() : why);
        return std::nullopt;
    }
    return output;
}

} // namespace

std::optional<std::u16string> NotAnInstruction(std::u16string_view text) {
    text = TrimBlanks(text);
    if (text.empty())
        return CalcMessage(u"Mem_Missing_Argument");
    // One statement: a line break or a ';' would let the text carry more than the instruction.
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u';' || (c < 0x20 && c != u'\t'); }))
        return CalcMessage(u"Break_Asm_One_Line", Echo(text));
    // The mnemonic: a letter, then letters, digits and dots ("add.w", "vmov.f32"), then a blank or the end.
    std::size_t end = 0;
    while (end < text.size() && (IsAsciiLetter(text[end]) || (end > 0 && (IsAsciiDigit(text[end]) || text[end] == u'.'))))
        ++end;
    const std::u16string_view operands = TrimBlanks(text.substr(end));
    // After it no assignment ("x = 1"), no label's colon, no directive word ("x .req r1"); "b ." and
    // "b .+4" name the place itself.
    const bool directive = operands.size() >= 2 && operands[0] == u'.' && IsAsciiLetter(operands[1]);
    if (end == 0 || (end < text.size() && !IsBlank(text[end])) ||
        (!operands.empty() && (operands[0] == u'=' || operands[0] == u':' || directive)))
        return CalcMessage(u"Break_Asm_Not_Instruction", Echo(text));
    return std::nullopt;
}

bool LinkableName(std::string_view name) {
    const auto plain = [](char c, bool first) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' ||
               (!first && c >= '0' && c <= '9');
    };
    if (name.empty() || name == ".")
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!plain(name[i], i == 0))
            return false;
    return true;
}

std::u16string Echo(std::u16string_view text) {
    if (text.size() <= kEchoLimit)
        return std::u16string(text);
    std::size_t cut = kEchoLimit;
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) // not between a surrogate pair's halves
        --cut;
    return std::u16string(text.substr(0, cut)) + u"...";
}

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
    return Echo(Utf8ToUtf16(chosen));
}

std::optional<KWBytes> AssembleAt(uint32_t address, std::u16string_view instruction,
                                  const std::string& program, std::u16string& error) {
    instruction = TrimBlanks(instruction);
    if (auto why = NotAnInstruction(instruction)) {
        error = *why;
        return std::nullopt;
    }
    // Thumb instructions lie on half-words; the linker would pad an odd start with a byte of its own.
    if (address % 2 != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", address);
        error = CalcMessage(u"Break_Asm_Odd_Address", Utf8ToUtf16(text));
        return std::nullopt;
    }
    const KWPrivateFolder runtime = PrivateRuntimeFolder();
    if (runtime.path.isEmpty()) {
        error = CalcMessage(u"Break_Asm_Failed", runtime.error.toStdU16String());
        return std::nullopt;
    }
    const QTemporaryDir folder(runtime.path + "/kwstudio-asm-XXXXXX"); // removed with everything in it
    if (!folder.isValid()) {
        error = CalcMessage(u"Break_Asm_Failed", folder.errorString().toStdU16String());
        return std::nullopt;
    }
    const bool withProgram = !program.empty() && QFileInfo(QString::fromStdString(program)).isFile();
    if (!WriteFile(folder.filePath(kSourceName),
                   ".syntax unified\n.thumb\n.text\n" + QByteArray::fromStdString(Utf16ToUtf8(instruction)) + "\n",
                   error) ||
        !WriteFile(folder.filePath(kSymbolsName), withProgram ? LocalFunctionsScript(program) : QByteArray(), error))
        return std::nullopt;

    char origin[32];
    std::snprintf(origin, sizeof origin, "-Ttext=0x%08x", address);
    QStringList link{origin};
    if (withProgram)
        link << "-R" << QString::fromStdString(program);
    // The script as an input file adds to the default one rather than taking its place.
    link << "-o"
         << "line.elf"
         << "line.o" << kSymbolsName;
    const QString path = folder.path();
    if (!RunTool("arm-none-eabi-as", {"-mthumb", "-mcpu=cortex-m3", "-o", "line.o", kSourceName}, path,
                 error) ||
        !RunTool("arm-none-eabi-ld", link, path, error) ||
        !RunTool("arm-none-eabi-objcopy", {"-O", "binary", "-j", ".text", "line.elf", "line.bin"}, path,
                 error))
        return std::nullopt;
    QFile binary(folder.filePath("line.bin"));
    const QByteArray bytes = binary.open(QIODevice::ReadOnly) ? binary.read(kLongestInstruction + 1) : QByteArray();
    if (bytes.isEmpty()) {
        error = CalcMessage(u"Break_Asm_Empty", Echo(instruction));
        return std::nullopt;
    }
    // More is a literal pool or the like: data the board would take for code after the instruction.
    if (bytes.size() > kLongestInstruction) {
        error = CalcMessage(u"Break_Asm_Too_Long", Echo(instruction));
        return std::nullopt;
    }
    return KWBytes(bytes.begin(), bytes.end());
}

} // namespace kwtarget
