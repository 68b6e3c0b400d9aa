/*
 * Maps a device series to compiler CPU flags, and the flags back to a core name. CpuFlagsOf reads
 * the installation's series file and takes the first matching "<series>:<flags>" line. CoreOf
 * picks the core out of a "-mcpu=cortex-…" word.
 */
#include "BuildSeries.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "services/KWInstallFolder.h"

namespace kwbuild {

std::string CpuFlagsOf(const CKWStr& series) {
    std::string text;
    // The read is capped at 1 << 20 bytes (1 MiB).
    ReadWholeFile(InstallFolder().ToUtf8() + "conf/KWBuildSeries.ini", text, 1 << 20);
    std::optional<std::string> flags;
    ForEachLine(std::string_view(text), [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        // Skips blank lines, "#" comments and lines without a colon. Once a match is found, later
        // lines are ignored. The flags are taken untrimmed, after the colon.
        if (flags || line.empty() || line.front() == '#' || colon == std::string_view::npos)
            return;
        if (SameTextNoCase(CKWStr::FromUtf8(line.substr(0, colon)).View(), series.View()))
            flags = std::string(line.substr(colon + 1));
    });
    return flags.value_or("-mcpu=cortex-m3 -mthumb");
}

std::optional<CKWStr> CoreOf(const std::string& cpuFlags) {
    constexpr std::string_view kCpu = "-mcpu=cortex-";
    for (std::size_t start = 0; start < cpuFlags.size();) {
        std::size_t end = cpuFlags.find(' ', start);
        if (end == std::string::npos)
            end = cpuFlags.size();
        const std::string_view word = std::string_view(cpuFlags).substr(start, end - start);
        start = end + 1;
        // Only M-profile cores qualify. "-mcpu=cortex-m4" gives "M4", while "-mcpu=cortex-a7" is
        // skipped. Words are split on single spaces.
        if (!word.starts_with(kCpu) || word.size() <= kCpu.size() || (word[kCpu.size()] != 'm' && word[kCpu.size()] != 'M'))
            continue;
        std::string core(word.substr(kCpu.size()));
        for (char& c : core)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return CKWStr::FromUtf8(core);
    }
    return std::nullopt;
}

} // namespace kwbuild
