// A large Cortex-M3 program for measuring what the disassembly costs: about a megabyte of code in
// thousands of functions of varied bodies (constant mixing, table walks, loops, calls, branches), built
// with -O1 so that 16- and 32-bit instructions alternate and literal pools sit between the functions.
// It is linked with the sample's linker script and start-up file, as a project made from the sample
// would be. Header-only: the tests and the benchmarks build it alike, neither links the other.
#pragma once

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace largeprogram {

inline constexpr int kFunctions = 4000;

// The generated functions are named f0000 .. f3999.
inline std::string FunctionName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", index);
    return name;
}

// The C source: the same text for the same count, so that a build is the same from run to run.
inline std::string Source(int functions = kFunctions) {
    std::ostringstream c;
    c << "#include <stdint.h>\n\n"
         "volatile uint32_t table[256];\n"
         "uint32_t accumulator;\n"
         "const uint32_t weights[16] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};\n\n";
    // main first: the pages at the program counter after a step are whole, not cut by the code's end.
    const int step = functions >= 8 ? functions / 8 : 1;
    for (int f = 0; f < functions; f += step)
        c << "uint32_t " << FunctionName(f) << "(uint32_t a, uint32_t b);\n";
    c << "\nint main(void)\n{\n    uint32_t value = 1;\n";
    for (int f = 0; f < functions; f += step)
        c << "    value = " << FunctionName(f) << "(value, " << f << "u);\n";
    c << "    for (;;)\n        accumulator += value;\n}\n\n";
    uint32_t seed = 0x2545F491u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    const auto hex = [](uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08Xu", value);
        return std::string(text);
    };
    for (int f = 0; f < functions; ++f) {
        c << "uint32_t " << FunctionName(f) << "(uint32_t a, uint32_t b)\n{\n    uint32_t x = a ^ b;\n";
        const int statements = 5 + int(next() % 6);
        for (int s = 0; s < statements; ++s) {
            switch (next() % 5) {
            case 0: // constants that fit no immediate: literal pools or movw/movt
                c << "    x = x * " << hex(next() | 1u) << " + " << hex(next()) << ";\n"
                  << "    b ^= x >> " << 1 + next() % 30 << ";\n";
                break;
            case 1: // the globals, through their addresses in the literal pool
                c << "    table[(x + " << next() % 256 << "u) & 255u] += b;\n"
                  << "    accumulator += table[(b ^ " << next() % 256 << "u) & 255u];\n";
                break;
            case 2: // a loop
                c << "    for (uint32_t i = 0; i < (a & 15u) + " << 1 + next() % 8 << "u; ++i)\n"
                  << "        x += weights[i & 15u] * (x >> " << 1 + next() % 15 << ");\n";
                break;
            case 3: // calls to earlier functions: bl, 32 bits
                if (f > 0)
                    c << "    x += " << FunctionName(int(next() % uint32_t(f))) << "(x, b) ^ " << FunctionName(int(next() % uint32_t(f)))
                      << "(b, " << next() % 1000 << "u);\n";
                else
                    c << "    x += b;\n";
                break;
            default: // branches
                c << "    if (x > " << hex(next()) << ")\n        x -= b << " << 1 + next() % 7 << ";\n"
                  << "    else if ((x & " << next() % 64 + 1 << "u) == 0)\n        x = ~x + a;\n"
                  << "    else\n        b = b * " << 3 + next() % 100 << "u - x;\n";
                break;
            }
        }
        c << "    return x + b;\n}\n\n";
    }
    return c.str();
}

// Writes the source as large.c beside the sample's start-up file and linker script in folder and
// builds large.elf there; its absolute name, or empty with gcc's words in error. An ELF already there
// from an earlier call is used as it is.
inline std::string Build(const std::filesystem::path& folder, const std::filesystem::path& sampleFolder, std::string& error) {
    const std::filesystem::path elf = folder / "large.elf";
    if (std::filesystem::exists(elf))
        return elf.string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "large.c") << Source();
    std::error_code failed;
    for (const char* file : {"startup.c", "mps2-an385.ld"})
        std::filesystem::copy_file(sampleFolder / file, folder / file, std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
        error = "the sample's start-up file or linker script: " + failed.message();
        return {};
    }
    QProcess gcc;
    gcc.setWorkingDirectory(QString::fromStdString(folder.string()));
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    // Written whole, then renamed: an interrupted build leaves no ELF to be taken for a good one.
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-g"), QStringLiteral("-O1"),
               QStringLiteral("-nostdlib"), QStringLiteral("-nostartfiles"), QStringLiteral("-T"), QStringLiteral("mps2-an385.ld"),
               QStringLiteral("-o"), QStringLiteral("large.elf.part"), QStringLiteral("startup.c"), QStringLiteral("large.c")});
    if (!gcc.waitForFinished(600000) || gcc.exitStatus() != QProcess::NormalExit || gcc.exitCode() != 0) {
        if (gcc.state() != QProcess::NotRunning) {
            gcc.kill();
            gcc.waitForFinished(2000);
        }
        error = "arm-none-eabi-gcc: " + gcc.readAll().toStdString();
        return {};
    }
    std::filesystem::rename(folder / "large.elf.part", elf, failed);
    if (failed) {
        error = failed.message();
        return {};
    }
    return elf.string();
}

// The addresses of the program's functions by name, from arm-none-eabi-nm; empty when it fails.
inline std::map<std::string, uint32_t> FunctionAddresses(const std::string& elf) {
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {QString::fromStdString(elf)});
    std::map<std::string, uint32_t> functions;
    if (!nm.waitForFinished(60000) || nm.exitCode() != 0)
        return functions;
    std::istringstream lines(nm.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line); // "<address> <kind> <name>"; undefined ones have no address
        std::string address, kind, name;
        if (fields >> address >> kind >> name && (kind == "T" || kind == "t"))
            functions[name] = uint32_t(std::stoul(address, nullptr, 16));
    }
    return functions;
}

// The lowest of the addresses: where the code starts.
inline uint32_t LowestAddress(const std::map<std::string, uint32_t>& functions) {
    uint32_t lowest = UINT32_MAX;
    for (const auto& [name, address] : functions)
        lowest = std::min(lowest, address);
    return lowest;
}

} // namespace largeprogram
