/*
 * Reads the session's state to word why the target cannot be used now, and builds messages from
 * the dictionary's text plus an optional detail.
 */
#include "TargetAccess.h"

#include "TargetSession.h"

#include "core/KWStr.h"
#include "services/KWStrDic.h"

namespace kwtarget {

// Only Stopped gives no reason; a state outside the three cases also falls through to no reason.
std::optional<std::u16string> Unavailable() {
    switch (CTargetSession::Instance().State()) {
    case KWTargetState::Disconnected: return Message(u"Target_Not_Connected");
    case KWTargetState::Running: return Message(u"Target_Running");
    case KWTargetState::Stopped: return std::nullopt;
    }
    return std::nullopt;
}

std::u16string Message(const char16_t* name, std::u16string_view detail) {
    std::u16string message = CKWStrDic::Instance().Translate(name).Text();
    if (!detail.empty()) {
        message += u' ';
        message += detail;
    }
    return message;
}

// UTF-8 is converted through CKWStr.
std::u16string FromUtf8(std::string_view text) { return CKWStr::FromUtf8(text).Text(); }

} // namespace kwtarget
