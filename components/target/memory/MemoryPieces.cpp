#include "components/target/memory/MemoryPieces.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWText.h"
#include "services/KWPrivateFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kwtarget {

namespace {

// The file GDB dumps a range into for us: in the user's private folder, named for this process; empty
// when there is none, or its name would need quoting on GDB's command line.
const std::string& DumpFile() {
    static const std::string path = [] {
        const KWPrivateFolder folder = PrivateRuntimeFolder();
        if (folder.path.isEmpty())
            return std::string();
        std::string name = folder.path.toStdString() + "/kwstudio-memory-" + std::to_string(getpid()) + ".bin";
        const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '.' || c == '_' || c == '-';
        });
        return plain ? name : std::string();
    }();
    return path;
}

std::optional<KWBytes> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    KWBytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return file.bad() ? std::nullopt : std::optional(std::move(bytes));
}

// The range read whole through a file GDB writes with "dump": GDB reads the memory in large pieces and
// writes the bytes as they are, where "-data-read-memory-bytes" writes them out as hexadecimal text for
// us to parse back, which costs both sides more. All or nothing: an unreadable byte anywhere makes
// GDB give up, and the range is then read the other way for what can be read of it.
struct KWDumped {
    std::optional<KWBytes> bytes; // nothing: GDB could not read all of it, or there is no file
    KWMiResult answer;            // unanswered: the read could not be made at all
};

KWDumped DumpedRange(uint64_t address, uint64_t count) {
    const std::string& file = DumpFile();
    if (file.empty())
        return {};
    std::error_code ignored;
    std::filesystem::remove(file, ignored); // never what an earlier, cancelled read left
    KWDumped dumped;
    dumped.answer = CTargetSession::Instance().Command("-interpreter-exec console \"dump binary memory " + file + " " +
                                                       HexAddress(address) + " " + HexAddress(address + count) + "\"");
    if (dumped.answer.done)
        if (std::optional<KWBytes> bytes = FileBytes(file); bytes && bytes->size() == count)
            dumped.bytes = std::move(bytes);
    std::filesystem::remove(file, ignored);
    return dumped;
}

std::u16string WhyUnanswered(const KWMiResult& answer) {
    return answer.message == "cancelled" ? CalcMessage(u"MemOps_Cancelled") : Utf8ToUtf16(answer.message);
}

// GDB, narrowing a read down to the readable part before unreadable memory, may answer one byte more
// than it read, the last one whatever its buffer held. The bytes at the end of a piece that stops
// short of the range are asked for again one by one and dropped while unreadable; a piece that does not
// come right within a few bytes is dropped whole. False with why when the reads could not be made.
bool TrimUnreadableEnd(KWMemoryPiece& piece, std::u16string& error) {
    constexpr int kMostDropped = 8;
    for (int dropped = 0; !piece.bytes.empty(); ++dropped) {
        if (dropped == kMostDropped) {
            piece.bytes.clear();
            return true;
        }
        const uint64_t last = piece.address + piece.bytes.size() - 1;
        const KWMiResult answer = CTargetSession::Instance().Command("-data-read-memory-bytes " + HexAddress(last) + " 1");
        if (answer.unanswered) {
            error = WhyUnanswered(answer);
            return false;
        }
        if (answer.done)
            return true;
        piece.bytes.pop_back();
    }
    return true;
}

} // namespace

std::vector<KWMemoryPiece> PiecesWithin(const kwmi::Value& results, uint64_t address, uint64_t count) {
    std::vector<KWMemoryPiece> pieces;
    // A malformed block makes the answer unusable as a whole: nothing read.
    std::optional<std::vector<KWMemoryPiece>> blocks = BlocksOf(results);
    if (!blocks)
        return pieces;
    for (KWMemoryPiece& block : *blocks) {
        const uint64_t start = block.address;
        if (block.bytes.empty() || start < address || start - address > count || block.bytes.size() > count - (start - address))
            continue;
        pieces.push_back(std::move(block));
    }
    std::sort(pieces.begin(), pieces.end(), [](const KWMemoryPiece& a, const KWMemoryPiece& b) { return a.address < b.address; });
    return pieces;
}

std::optional<std::vector<KWMemoryPiece>> ReadReadablePieces(uint64_t address, uint64_t count, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    KWDumped dumped = DumpedRange(address, count);
    if (dumped.bytes)
        return std::vector<KWMemoryPiece>{{address, std::move(*dumped.bytes)}};
    if (dumped.answer.unanswered) {
        error = WhyUnanswered(dumped.answer);
        return std::nullopt;
    }
    const KWMiResult answer =
        CTargetSession::Instance().Command("-data-read-memory-bytes " + HexAddress(address) + " " + std::to_string(count));
    if (answer.unanswered) {
        error = WhyUnanswered(answer);
        return std::nullopt;
    }
    if (!answer.done)
        return std::vector<KWMemoryPiece>{}; // GDB read nothing of it
    std::vector<KWMemoryPiece> pieces = PiecesWithin(answer.results, address, count);
    for (KWMemoryPiece& piece : pieces)
        if (piece.address + piece.bytes.size() < address + count && !TrimUnreadableEnd(piece, error))
            return std::nullopt;
    std::erase_if(pieces, [](const KWMemoryPiece& piece) { return piece.bytes.empty(); });
    return pieces;
}

} // namespace kwtarget
