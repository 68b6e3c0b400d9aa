/*
 * Models a session that never connects: State is always Disconnected, Connect answers "not built",
 * every Command fails with "not connected", WaitForStop fails at once, both process ids are 0, and
 * Board is a default-constructed board.
 */
#include "TargetSession.h"

CTargetSession& CTargetSession::Instance() {
    static CTargetSession session;
    return session;
}

KWTargetState CTargetSession::State() const { return KWTargetState::Disconnected; }
std::string CTargetSession::Connect(const std::string&, const KWTargetBoard&) { return "not built"; }
void CTargetSession::Disconnect() {}
KWMiResult CTargetSession::Command(std::string_view, int) { return {false, "not connected", {}}; }
bool CTargetSession::WaitForStop(int, KWStopEvent*) { return false; }
int CTargetSession::QemuPid() const { return 0; }
int CTargetSession::GdbPid() const { return 0; }
const KWTargetBoard& CTargetSession::Board() const {
    static const KWTargetBoard none;
    return none;
}
