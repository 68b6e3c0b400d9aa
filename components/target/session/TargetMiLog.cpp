/*
 * Appends each MI command to the file named by KW_TARGET_MI_LOG; an unset or empty variable, or a
 * file that cannot be opened, drops the line silently.
 */
#include "components/target/session/TargetMiLog.h"

#include <cstdio>
#include <cstdlib>

void LogMiCommand(std::string_view line) {
    const char* path = std::getenv("KW_TARGET_MI_LOG");
    if (path == nullptr || *path == '\0')
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}
