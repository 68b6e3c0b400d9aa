// The disassembly's rows beside objdump's: the sample's program built as its project builds it, and
// the A rows of both in one form to compare (address, bytes in memory order, the instruction as text).
#pragma once

#include "core/KWUnicode.h"
#include "services/KWInstallFolder.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace disasmtest {

// The sample's program, built as its project builds it, in folder; its absolute name.
inline std::string BuildSample(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(InstallFolder().ToUtf8() + "Doc/Sample/KM32/Blinky", folder,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    QProcess gcc;
    gcc.setWorkingDirectory(QString::fromStdString(folder));
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start("arm-none-eabi-gcc", {"-mcpu=cortex-m3", "-mthumb", "-g", "-O0", "-nostartfiles", "-T", "mps2-an385.ld", "-o", "blinky.elf",
                                    "main.c", "startup.c"});
    if (!gcc.waitForFinished(60000) || gcc.exitCode() != 0) {
        ADD_FAILURE() << gcc.readAll().toStdString();
        return {};
    }
    return folder + "/blinky.elf";
}

inline std::string Output(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program;
    return process.readAllStandardOutput().toStdString();
}

// An A row as compared: address, bytes in memory order, the instruction with blanks collapsed, the
// symbol comments and "0x" left out (objdump writes "bl 56 <add>", GDB "bl 0x56 <add>"), lower case.
struct AsmLine {
    uint32_t address = 0;
    std::string bytes;
    std::string text;
    bool operator==(const AsmLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AsmLine& line) {
    char address[16];
    std::snprintf(address, sizeof address, "%08X", line.address);
    return out << address << " " << line.bytes << " " << line.text;
}

inline std::string Normalised(std::string text) {
    text = std::regex_replace(text, std::regex("\\s*<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("\\s*@.*$"), "");
    text = std::regex_replace(text, std::regex("0x"), "");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

inline std::string Upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(uint8_t(c)));
    return text;
}

// objdump -d -z's lines of the program's code: instructions, .word lines, and data shown as bytes
// (the vector table) cut into words as the rows show them.
inline std::vector<AsmLine> Objdump(const std::string& elf) {
    std::vector<AsmLine> lines;
    std::istringstream text(Output("arm-none-eabi-objdump", {"-d", "-z", QString::fromStdString(elf)}));
    const std::regex row("^\\s*([0-9a-f]+):\\t([^\\t]*)(\\t(.*))?$");
    for (std::string line; std::getline(text, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row))
            continue;
        const uint32_t address = uint32_t(std::stoul(match[1], nullptr, 16));
        std::istringstream fields(match[2].str());
        std::vector<std::string> tokens;
        for (std::string token; std::getline(fields, token, ' ');) {
            if (token.empty() && !tokens.empty() && !match[3].matched)
                break; // the characters after the bytes of a data line
            if (!token.empty())
                tokens.push_back(token);
        }
        if (!match[3].matched) { // "00 00 01 20 a1 00 ...": bytes in memory order, words of 4
            for (std::size_t i = 0; i + 4 <= tokens.size(); i += 4) {
                const std::string bytes = tokens[i] + tokens[i + 1] + tokens[i + 2] + tokens[i + 3];
                lines.push_back({address + uint32_t(i), Upper(bytes), ".word " + tokens[i + 3] + tokens[i + 2] + tokens[i + 1] + tokens[i]});
            }
            continue;
        }
        std::string bytes;
        for (const std::string& token : tokens) // half-words and words as values: memory order reversed
            for (std::size_t i = token.size(); i >= 2; i -= 2)
                bytes += token.substr(i - 2, 2);
        std::string instruction = match[4].str();
        std::replace(instruction.begin(), instruction.end(), '\t', ' ');
        lines.push_back({address, Upper(bytes), Normalised(instruction)});
    }
    return lines;
}

// "|<address>|<bytes>|<instruction>"
inline AsmLine FromContent(const std::u16string& content) {
    const std::string text = Utf16ToUtf8(content);
    const std::size_t a = text.find('|', 1), b = text.find('|', a + 1);
    EXPECT_TRUE(text.starts_with("|") && a != std::string::npos && b != std::string::npos) << text;
    if (a == std::string::npos || b == std::string::npos)
        return {};
    return {uint32_t(std::stoul(text.substr(1, a - 1), nullptr, 16)), text.substr(a + 1, b - a - 1), Normalised(text.substr(b + 1))};
}

} // namespace disasmtest
