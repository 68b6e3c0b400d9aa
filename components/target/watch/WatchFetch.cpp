#include "components/target/watch/WatchFetch.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"
#include "components/target/watch/LiveWatch.h"
#include "components/target/watch/LocalVariables.h"
#include "components/target/watch/NodeKeys.h"
#include "components/target/watch/ValueFormats.h"
#include "components/target/watch/VarObjects.h"

#include "services/KWDBAccess.h"

#include <utility>
#include <vector>

namespace kwtarget {

namespace {

void Write(int32_t key, KWWatchWindow window, const KWVarNode* node) {
    if (node != nullptr) {
        WriteNodeValues(key, window, node->record, ViewOptions(window), u"");
        return;
    }
    KWNodeRecord failed; // GDB made no object of it
    failed.name = KWDatabase().GetStr(key, u"NodeName").Text();
    failed.value.readable = false;
    WriteNodeValues(key, window, failed, ViewOptions(window), u"");
}

// Where the node lies when it may be read while the program runs: a checked watch item, a scalar at
// a fixed address whose bytes can be shown as GDB showed its value at the stop.
std::optional<KWLivePlace> LivePlaceOf(int32_t key, const KWVarNode& node) {
    const KWNodeRecord& record = node.record;
    if (node.top != key || node.window != KWWatchWindow::Watch || node.object.empty() || !record.address ||
        record.value.childCount != 0 || IsAggregate(record.value) ||
        !WritableFromBytes(record.value.value, record.value.type, node.format))
        return std::nullopt;
    const KWLivePlace place{*record.address, record.size};
    if (!IsLivePlace(place) || KWDatabase().GetStr(key, u"Check").Text() != u"true")
        return std::nullopt;
    return place;
}

// While the program runs: the live places read from the board (all of them once a batch), every
// other node keeping the last stop's values.
std::optional<int64_t> FetchRunning(int32_t key, std::optional<KWChildRange> range) {
    const CKWDBAccess& db = KWDatabase();
    const std::map<int32_t, KWVarNode>& nodes = CVarObjects::Instance().Nodes();
    const auto found = nodes.find(key);
    const std::optional<KWLivePlace> place = found != nodes.end() ? LivePlaceOf(key, found->second) : std::nullopt;
    if (CWatchBatch::FirstLiveRead()) {
        std::vector<KWLivePlace> places;
        if (CWatchBatch::IsOpen()) {
            for (const auto& [nodeKey, node] : nodes)
                if (const std::optional<KWLivePlace> live = LivePlaceOf(nodeKey, node))
                    places.push_back(*live);
        } else if (place)
            places.push_back(*place);
        std::u16string ignored; // what cannot be read stays the last stop's
        CLiveWatch::Instance().Read(places, ignored);
    }
    const std::optional<uint64_t> raw = place ? CLiveWatch::Instance().Raw(*place) : std::nullopt;
    if (raw) {
        const KWVarNode& node = found->second;
        KWNodeRecord record = node.record;
        record.value.value = ScalarText(*raw, place->size, ScalarKindOf(record.value.type), node.format);
        WriteNodeValues(key, KWWatchWindow::Watch, record, ViewOptions(KWWatchWindow::Watch), u"true");
    } else
        MarkNotLive(key);
    if (range)
        for (int64_t position = range->from; position < range->to; ++position)
            if (const int32_t child = db.GetKeyIdByName(key, (u"C" + Utf8ToUtf16(std::to_string(position))).c_str()); child != 0)
                MarkNotLive(child);
    return db.GetInt(key, u"ChildCount", 0);
}

// The node's values as its object holds them, and with a range its children's; its child count.
int64_t Serve(KWWatchWindow window, int32_t key, std::optional<KWChildRange> range) {
    CVarObjects& objects = CVarObjects::Instance();
    const KWVarNode* node = objects.Node(key, window);
    Write(key, window, node);
    if (node == nullptr)
        return 0;
    if (range)
        for (const int32_t child : objects.Children(key, range->from, range->to))
            Write(child, window, &objects.Nodes().at(child));
    return node->record.value.readable ? node->record.value.childCount : 0;
}

struct KWOwedFetch {
    KWWatchWindow window;
    int32_t key;
    std::optional<KWChildRange> range;
};
std::vector<KWOwedFetch> g_owed; // fetches made while the batch's update waited, served when it came

// While the target is stopped: the objects brought up to date once a batch, before any of them is read.
int64_t FetchStopped(KWWatchWindow window, int32_t key, std::optional<KWChildRange> range) {
    CVarObjects& objects = CVarObjects::Instance();
    if (CWatchBatch::Updating() && objects.Nodes().contains(key)) {
        // Inside the update's wait: the object holds the last stop's value, written when the update has
        // come. An object made now is made after the update and reads what it brought.
        g_owed.push_back({window, key, range});
        return KWDatabase().GetInt(key, u"ChildCount", 0);
    }
    if (CWatchBatch::FirstUpdate()) {
        objects.Update();
        CWatchBatch::UpdateDone();
        for (const KWOwedFetch& owed : std::exchange(g_owed, {}))
            if (KWDatabase().GetKeyIndex(owed.key) >= 0)
                Serve(owed.window, owed.key, owed.range);
    }
    return Serve(window, key, range);
}

} // namespace

std::optional<int64_t> FetchNode(KWWatchWindow window, int32_t key, std::optional<KWChildRange> range, int32_t projectId,
                                 std::u16string& error) {
    if (!IsWindowNodeKey(window, key, projectId)) {
        error = CalcMessage(u"WatchValue_Unknown_Key", Utf8ToUtf16(std::to_string(key)));
        return std::nullopt;
    }
    const CWatchBatch::CFetching fetching;
    switch (CTargetSession::Instance().State()) {
    case KWTargetState::Disconnected: error = *Unavailable(); return std::nullopt;
    case KWTargetState::Running: return FetchRunning(key, range);
    case KWTargetState::Stopped: return FetchStopped(window, key, range);
    }
    return std::nullopt;
}

std::optional<int64_t> FetchLocals(std::u16string& error) {
    if (CTargetSession::Instance().State() == KWTargetState::Running) {
        error = CalcMessage(u"Watch_Target_Running");
        return std::nullopt;
    }
    const CWatchBatch::CFetching fetching;
    const std::optional<std::vector<int32_t>> keys = RebuildLocals(error);
    if (!keys)
        return std::nullopt;
    // The scalars' values came with the frame; an aggregate's object is made when it is fetched.
    const std::map<int32_t, KWVarNode>& nodes = CVarObjects::Instance().Nodes();
    for (const int32_t key : *keys)
        if (const auto found = nodes.find(key); found != nodes.end() && found->second.object.empty())
            Write(key, KWWatchWindow::Local, CVarObjects::Instance().Node(key, KWWatchWindow::Local));
    return int64_t(keys->size());
}

} // namespace kwtarget
