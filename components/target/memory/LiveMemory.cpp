/*
 * Reads a running target's memory through the emulator's human monitor. ReadRunningMemory refuses
 * unless the session is running, then checks the length and the 32-bit range, picks the widest
 * value size that divides both address and count, and sends an "xp" command. DumpedBytes then
 * turns the monitor's text back into bytes, checking that every line starts at the next expected
 * address and that each value has the chosen width. Every failure leaves a translated reason in
 * error.
 */
#include "components/target/memory/LiveMemory.h"

#include "components/target/session/EmulatorControl.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWWholeNumbers.h"


namespace kwtarget {

namespace {

constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

// The widest value (8, 4, 2 or 1 bytes) that both the address and the count are multiples of: the
// monitor dumps wide values several times faster than bytes.
int WidestValue(uint64_t address, uint64_t count) {
    // For address 0x1004 and count 12, width 8 fails because 0x1004 % 8 is 4, so width 4 is chosen
    // and three values are dumped.
    for (const int width : {8, 4, 2})
        if (address % uint64_t(width) == 0 && count % uint64_t(width) == 0)
            return width;
    return 1;
}

char FormatLetter(int width) { return width == 8 ? 'g' : width == 4 ? 'w' : width == 2 ? 'h' : 'b'; }

} // namespace

// Lines must come in order without gaps, since each line's address has to equal the address of the
// next byte still missing; each value must be "0x" followed by 2 × width hex digits, such as
// "0x12345678" for width 4.
std::optional<KWBytes> DumpedBytes(std::string_view dump, uint64_t address, uint64_t count, int width) {
    KWBytes bytes;
    bytes.reserve(count);
    while (!dump.empty()) {
        const std::size_t lineEnd = dump.find('\n');
        std::string_view line = dump.substr(0, lineEnd);
        dump.remove_prefix(lineEnd == std::string_view::npos ? dump.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || WholeHexOf(line.substr(0, colon)) != address + bytes.size())
            return std::nullopt;
        line.remove_prefix(colon + 1);
        // Values, blank-separated; anything else ("Cannot access memory") ends the dump unreadable.
        while (!line.empty()) {
            if (line.front() == ' ') {
                line.remove_prefix(1);
                continue;
            }
            const std::string_view value = line.substr(0, line.find(' '));
            line.remove_prefix(value.size());
            const std::optional<uint64_t> number =
                value.size() == std::size_t(2 + 2 * width) && value.starts_with("0x") ? WholeHexOf(value) : std::nullopt;
            // A value that would go past count bytes is refused, and the final length must equal
            // count exactly.
            if (!number || bytes.size() + std::size_t(width) > count)
                return std::nullopt;
            const KWBytes valueBytes = BytesOf(*number, width);
            bytes.insert(bytes.end(), valueBytes.begin(), valueBytes.end());
        }
    }
    if (bytes.size() != count)
        return std::nullopt;
    return bytes;
}

std::optional<KWBytes> ReadRunningMemory(uint64_t address, uint64_t count, std::u16string& error) {
    const CTargetSession& session = CTargetSession::Instance();
    if (session.State() != KWTargetState::Running) {
        // Stopped, GDB reads: the memory a stop shows is GDB's, which knows the program's state.
        error = session.Connected() ? CalcMessage(u"MemLive_Stopped") : CalcMessage(u"Target_Not_Connected");
        return std::nullopt;
    }
    if (count > kMaxRunningReadBytes) {
        error = CalcMessage(u"MemLive_Too_Long");
        return std::nullopt;
    }
    // Comparing count with the space left above address keeps address + count from overflowing:
    // 0xFFFFFFF0 with 0x20 bytes is refused.
    if (count == 0 || address >= kAddressSpace || count > kAddressSpace - address) {
        error = UnreadableRange(address, count);
        return std::nullopt;
    }
    const std::shared_ptr<CEmulatorControl> control = session.EmulatorControl();
    if (!control) {
        error = CalcMessage(u"MemLive_No_Control");
        return std::nullopt;
    }
    const int width = WidestValue(address, count);
    // Sixteen bytes at 0x1000 give width 8, so the monitor is asked for two 8-byte values, with
    // the size letter 'g'.
    const std::string command = "xp /" + std::to_string(count / uint64_t(width)) + "x" + FormatLetter(width) + " " + HexAddress(address);
    const KWControlAnswer answer = control->HumanMonitor(command, session.Board().answerLimitMs);
    if (!answer.ok) {
        error = CalcMessage(u"MemLive_No_Answer", Utf8ToUtf16(answer.error));
        return std::nullopt;
    }
    std::optional<KWBytes> bytes = DumpedBytes(answer.value.toString().toStdString(), address, count, width);
    // A dump that cannot be read is reported as the unreadable range, not as the monitor's text.
    if (!bytes)
        error = UnreadableRange(address, count);
    return bytes;
}

} // namespace kwtarget
