#include "KWFailureResolver.h"

#include <elfutils/libdwfl.h>
#include <sys/stat.h>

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

// Where the module's file begins in the failed process: its mapping of offset 0 (shared objects and
// position-independent programs are placed there; fixed programs ignore it).
uint64_t LoadAddress(const KWFailureRecord& record, const std::string& path) {
    uint64_t lowest = UINT64_MAX;
    for (const KWMappedModule& module : record.maps)
        if (module.path == path && module.start - module.offset < lowest)
            lowest = module.start - module.offset;
    return lowest;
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
        if (ModuleUnchanged(*module))
            dwfl_report_elf(session, module->path.c_str(), module->path.c_str(), -1, LoadAddress(record, module->path), false);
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
    struct stat now {};
    return !module.path.empty() && stat(module.path.c_str(), &now) == 0 && now.st_mtim.tv_sec == module.mtimeSeconds &&
           now.st_mtim.tv_nsec == module.mtimeNanoseconds && now.st_size == module.size;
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
