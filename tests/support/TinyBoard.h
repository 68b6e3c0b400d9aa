// Tiny Cortex-M3 programs for qemu's mps2-an385, built by arm-none-eabi-gcc for a test or a benchmark:
// code from 0, RAM at 0x20000000 (qemu loads the initialised data in place), a start-up that clears
// .bss and calls main. Header-only and free of the test framework, so that benchmarks build them too.
#pragma once

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>

namespace tinyboard {

inline constexpr char kLinkerScript[] = R"(MEMORY {
    CODE (rx) : ORIGIN = 0x00000000, LENGTH = 4M
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}
SECTIONS {
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > CODE
    .data : { *(.data*) } > RAM
    .bss (NOLOAD) : { _bss_start = .; *(.bss*) *(COMMON) . = ALIGN(4); _bss_end = .; } > RAM
    _stack_top = ORIGIN(RAM) + 0x10000;
}
)";

// The vectors and the start-up, for a program text that has only main and what it uses.
inline constexpr char kStartup[] = R"(
extern unsigned long _stack_top, _bss_start, _bss_end;
int main(void);

void Reset_Handler(void) {
    for (unsigned long* word = &_bss_start; word < &_bss_end; ++word)
        *word = 0;
    main();
}

void Fault_Handler(void) {
    for (;;)
        ;
}

__attribute__((section(".vectors"), used)) void* const vectors[16] = {
    &_stack_top, Reset_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler};
)";

// Writes source as folder/main.c (folder made when missing) and builds folder/tiny.elf with -O0 -g: its
// absolute name, or empty with gcc's output in log.
inline std::string Build(const std::string& folder, const std::string& source, std::string& log) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/main.c") << source;
    std::ofstream(folder + "/tiny.ld") << kLinkerScript;
    QProcess gcc;
    gcc.setWorkingDirectory(QString::fromStdString(folder));
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start("arm-none-eabi-gcc", {"-mcpu=cortex-m3", "-mthumb", "-g", "-O0", "-nostdlib", "-nostartfiles", "-T", "tiny.ld", "-o",
                                    "tiny.elf", "main.c"});
    const bool built = gcc.waitForFinished(60000) && gcc.exitCode() == 0;
    log = gcc.readAll().toStdString();
    return built ? std::filesystem::absolute(folder + "/tiny.elf").string() : std::string();
}

} // namespace tinyboard
