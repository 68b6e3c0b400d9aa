#include "components/target/memory/LiveMemory.h"

#include "components/target/session/TargetAccess.h"

namespace kwtarget {

std::optional<KWBytes> ReadRunningMemory(uint64_t, uint64_t, std::u16string& error) {
    error = Unavailable().value_or(std::u16string());
    return std::nullopt;
}

} // namespace kwtarget
