#include "KWFunctionAddress.h"

#include <dlfcn.h>
#include <link.h>

bool IsExportedFunctionStart(uintptr_t address) {
    if (address == 0)
        return false;
    Dl_info info{};
    void* entry = nullptr; // the symbol's ElfW(Sym)
    void* const where = reinterpret_cast<void*>(address);
    if (dladdr1(where, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr)
        return false;
    // dladdr names the nearest exported symbol at or below the address, whatever it is.
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    return info.dli_saddr == where && ELF64_ST_TYPE(symbol->st_info) == STT_FUNC;
}
