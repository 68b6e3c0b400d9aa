/*
 * Decides whether the session's target can be read now, turning the session's state into a
 * translated refusal, and writes addresses as "0x" followed by lower-case hexadecimal.
 */
#include "components/target/session/TargetAccess.h"

#include "components/target/session/TargetSession.h"

#include <cstdio>

namespace kwtarget {

std::optional<std::u16string> Unavailable() {
    switch (CTargetSession::Instance().State()) {
    case KWTargetState::Disconnected: return CalcMessage(u"Target_Not_Connected");
    case KWTargetState::Running: return CalcMessage(u"Target_Running");
    case KWTargetState::Stopped: return std::nullopt;
    }
    // Reached only for a state outside the three listed, which counts as readable.
    return std::nullopt;
}

std::string HexAddress(uint64_t address) {
    // 24 bytes hold "0x", up to 16 hex digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

} // namespace kwtarget
