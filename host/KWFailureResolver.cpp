#include "KWFailureResolver.h"

#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

namespace kwfailure {

namespace {

// Separate debugging files are not searched: no network look-up, no waiting at start-up.
int OwnDebugInformationOnly(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word, char**) {
    return -1;
}

const Dwfl_Callbacks kCallbacks = {
    .find_elf = nullptr,
    .find_debuginfo = &OwnDebugInformationOnly,
    .section_address = &dwfl_offline_section_address,
    .debuginfo_path = nullptr,
};

using DwflSession = std::unique_ptr<Dwfl, decltype(&dwfl_end)>;

// The module's file opened for reading when it is still the one the failed process had mapped; -1 if
// not. It is opened without waiting (a record may name a FIFO or a device) and checked through the
// descriptor that libdw then reads, so that nothing can be put in its place in between.
int OpenUnchangedModule(const KWMappedModule& module) {
    if (module.path.empty())
        return -1;
    const int fd = open(module.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat now {};
    if (fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_ino == module.inode &&
        now.st_mtim.tv_sec == module.mtimeSeconds && now.st_mtim.tv_nsec == module.mtimeNanoseconds &&
        now.st_size == module.size)
        return fd;
    close(fd);
    return -1;
}

// Reports each unchanged module that holds a frame, once.
void ReportModules(Dwfl* session, const KWFailureRecord& record) {
    std::map<std::string, bool> reported;
    dwfl_report_begin(session);
    for (const uint64_t frame : record.frames) {
        const KWMappedModule* module = record.ModuleAt(frame);
        if (module == nullptr || module->path.empty() || reported.contains(module->path))
            continue;
        reported[module->path] = true;
        const int fd = OpenUnchangedModule(*module);
        // libdw keeps the descriptor of a module it took, and leaves it to us otherwise.
        if (fd >= 0 && dwfl_report_elf(session, module->path.c_str(), module->path.c_str(), fd, record.LoadAddress(module->path), false) == nullptr)
            close(fd);
    }
    dwfl_report_end(session, nullptr, nullptr);
}

KWResolvedFrame Resolve(Dwfl* session, const KWFailureRecord& record, uint64_t frame, bool returnAddress) {
    KWResolvedFrame resolved;
    const KWMappedModule* module = record.ModuleAt(frame);
    if (module == nullptr)
        return resolved;
    resolved.modulePath = module->path;
    // A return address lies after the call; the call's own line is the one before it.
    const Dwarf_Addr address = returnAddress ? frame - 1 : frame;
    Dwfl_Module* found = session != nullptr ? dwfl_addrmodule(session, address) : nullptr;
    if (found == nullptr)
        return resolved;
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    if (const char* name = dwfl_module_addrinfo(found, address, &offset, &symbol, nullptr, nullptr, nullptr))
        resolved.symbol = name;
    if (Dwfl_Line* line = dwfl_module_getsrc(found, address)) {
        int number = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
            resolved.sourcePath = file;
            resolved.line = number;
        }
    }
    return resolved;
}

} // namespace

bool ModuleUnchanged(const KWMappedModule& module) {
    const int fd = OpenUnchangedModule(module);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

std::vector<KWResolvedFrame> ResolveFrames(const KWFailureRecord& record) {
    DwflSession session(dwfl_begin(&kCallbacks), &dwfl_end);
    if (session != nullptr)
        ReportModules(session.get(), record);
    std::vector<KWResolvedFrame> frames;
    frames.reserve(record.frames.size());
    for (std::size_t i = 0; i < record.frames.size(); ++i)
        frames.push_back(Resolve(session.get(), record, record.frames[i], i > 0));
    return frames;
}

} // namespace kwfailure
