/*
 * Keeps GDB variable objects for the watch and local windows' nodes, each node stored under its
 * database key. m_nodes holds the node per key, m_keys maps an object's name back to its key, and
 * m_doomed collects objects to delete with the next exchange. A top item gets its object from
 * Create through Node. Its children are listed in pages by ListChildren into keys named
 * C<position> below it, and Update refreshes them all after a stop. The batch state lets nested
 * fetches share one batch's first update and first live read, and SameProcess drops everything
 * when GDB's process changes.
 */
#include "components/target/watch/VarObjects.h"

#include "components/target/session/TargetSession.h"
#include "components/target/watch/ValueFormats.h"
#include "components/target/watch/WatchComments.h"
#include "components/target/watch/WatchList.h"

#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace kwtarget {

namespace {

// At most this many children are listed in one exchange: ListChildren and Children both cut a
// range to from + kPage.
constexpr int64_t kPage = 100;
constexpr char kPlaceObject[] = "kwplace"; // made and deleted in one exchange, to learn where an item lies

enum class KWUpdatePhase { ToDo, Waiting, Done };

struct KWBatchState {
    bool open = false;
    int joined = 0; // batches opened inside one of this batch's fetches and not closed yet
    KWUpdatePhase update = KWUpdatePhase::ToDo;
    bool liveRead = false;
} g_batch;
// Raised and lowered by CFetching. While it is above zero, Open and Close join the running batch
// instead of replacing it.
int g_fetching = 0; // fetches running, one inside another's wait

CTargetSession& Session() { return CTargetSession::Instance(); }
bool Stopped() { return Session().State() == KWTargetState::Stopped; }

// Children listed anew show the comments kept under their name paths (their keys hold their names,
// their parents' types are written before them).
void ShowKeptComments(const std::vector<int32_t>& children) {
    // Comments are read under the first watch list's settings key. With none kept nothing is
    // written; otherwise each child gets its comment or an empty one, clearing what a former child
    // at that key showed.
    const CWatchComments comments(CWatchList::Of(0).SettingsKey());
    if (comments.All().empty())
        return;
    for (const int32_t child : children) {
        const std::optional<std::u16string> comment = comments.Of(NamePath(child));
        KWDatabase().SetValue(child, u"Comment", comment ? comment->c_str() : u"");
    }
}

int64_t NumberOf(std::string_view text, int64_t fallback = 0) {
    int64_t number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a decimal number: "12" gives 12, while "12a" or an empty text gives
    // the fallback.
    return failure == std::errc() && end == text.data() + text.size() ? number : fallback;
}

// An object's value, type and children as "-var-create" and "-var-list-children" give them.
KWNodeValue ValueOf(const kwmi::Value& object) {
    return {std::string(object.Text("value")), std::string(object.Text("type")), NumberOf(object.Text("numchild")), true};
}

// The child key's position ("C12" -> 12); nothing for a key that is no child key.
std::optional<int64_t> ChildPosition(std::u16string_view name) {
    if (name.size() < 2 || name.front() != u'C')
        return std::nullopt;
    // "C12" gives 12. "C", "Cx" and "Item0" give nothing, "Cx" through the fallback -1.
    const int64_t position = NumberOf(Utf16ToUtf8(name.substr(1)), -1);
    return position >= 0 ? std::optional(position) : std::nullopt;
}

std::u16string ChildKeyName(int64_t position) { return u"C" + Utf8ToUtf16(std::to_string(position)); }

// What makes a top item's object: when any of it changes, the object is made anew.
std::string SourceOf(const KWWatchItem& item) {
    // Newlines keep the fields apart, so a change to the name, kind, function, file or count gives
    // another text, and Node then makes the object anew.
    return Utf16ToUtf8(item.name + u'\n' + item.kind + u'\n' + item.func + u'\n' + item.file) + '\n' + std::to_string(item.count);
}

struct KWFormatting {
    std::string format;
    bool unsignedDecimal = false;
};

} // namespace

void ForgetVariableObjects() { CVarObjects::Instance().Forget(); }

// Outside every fetch a batch begins and ends whole, whatever was left open before.
void CWatchBatch::Open() {
    // Inside a fetch whose batch is open, an Open only counts in joined, so the matching Close
    // does not end the outer batch.
    if (g_fetching > 0 && g_batch.open)
        ++g_batch.joined;
    else
        g_batch = {.open = true};
}

void CWatchBatch::Close() {
    // Ends a joined inner batch, or the whole batch when none is joined or no fetch runs.
    if (g_fetching > 0 && g_batch.joined > 0)
        --g_batch.joined;
    else
        g_batch = {};
}

bool CWatchBatch::IsOpen() { return g_batch.open; }

bool CWatchBatch::FirstUpdate() {
    // Outside a batch every caller updates; inside one, only the first.
    if (!g_batch.open)
        return true;
    if (g_batch.update != KWUpdatePhase::ToDo)
        return false;
    g_batch.update = KWUpdatePhase::Waiting;
    return true;
}

void CWatchBatch::UpdateDone() {
    if (g_batch.open)
        g_batch.update = KWUpdatePhase::Done;
}

bool CWatchBatch::Updating() { return g_batch.open && g_batch.update == KWUpdatePhase::Waiting; }

CWatchBatch::CFetching::CFetching() { ++g_fetching; }
CWatchBatch::CFetching::~CFetching() { --g_fetching; }

bool CWatchBatch::FirstLiveRead() {
    // True for the first live read of an open batch only; outside a batch, always true.
    if (!g_batch.open)
        return true;
    return !std::exchange(g_batch.liveRead, true);
}

KWViewOptions& ViewOptions(KWWatchWindow window) {
    // One set of options per window, lasting the whole program.
    static KWViewOptions watch, local;
    return window == KWWatchWindow::Watch ? watch : local;
}

CVarObjects& CVarObjects::Instance() {
    static CVarObjects objects;
    return objects;
}

// Objects die with GDB's process: another process knows none of them.
void CVarObjects::SameProcess() {
    const int gdb = Session().GdbPid();
    // A changed GDB process clears every node, key and doomed object without -var-delete.
    if (gdb == m_gdb)
        return;
    m_nodes.clear();
    m_keys.clear();
    m_doomed.clear();
    m_gdb = gdb;
}

// The item's own Radix on the top key, falling back to the window's radix.
static KWFormatting FormattingOf(int32_t top, KWWatchWindow window) {
    const std::u16string radix = KWDatabase().GetStr(top, u"Radix").Text();
    return {GdbFormat(radix, ViewOptions(window).radix), IsUnsignedDecimal(radix)};
}

std::string CVarObjects::FormatFor(int32_t top, KWWatchWindow window) const { return FormattingOf(top, window).format; }

void CVarObjects::Sweep(std::vector<std::string>& commands) {
    const CKWDBAccess& db = KWDatabase();
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        // A node goes when its key no longer exists or, for a child, when its top item's key is
        // gone.
        const bool gone = db.GetKeyIndex(it->first) < 0 || (it->second.top != it->first && db.GetKeyIndex(it->second.top) < 0);
        if (!gone) {
            ++it;
            continue;
        }
        // Only a top object is deleted in GDB; a child node is just forgotten.
        if (it->second.top == it->first && !it->second.object.empty())
            m_doomed.push_back(it->second.object); // its children go with it
        m_keys.erase(it->second.object);
        it = m_nodes.erase(it);
    }
    // Objects doomed by earlier changes are deleted here too, in the same exchange as the update.
    for (const std::string& object : m_doomed)
        commands.push_back("-var-delete " + object);
    m_doomed.clear();
}

void CVarObjects::Update() {
    if (!Stopped())
        return;
    SameProcess();
    std::vector<std::string> commands;
    Sweep(commands);
    // Without any object the update is left out, and the last answer is read only when the update
    // was sent last.
    const bool any = std::any_of(m_nodes.begin(), m_nodes.end(), [](const auto& entry) { return !entry.second.object.empty(); });
    if (any)
        commands.push_back("-var-update --all-values *");
    if (commands.empty())
        return;
    const std::vector<KWMiResult> answers = Session().Commands(commands);
    const kwmi::Value* changes = any && answers.back().done ? answers.back().results.Find("changelist") : nullptr;
    if (changes == nullptr)
        return;
    for (const kwmi::Value& change : changes->items) {
        const auto key = m_keys.find(std::string(change.Text("name")));
        // Unknown names, and names whose node is gone, are skipped.
        if (key == m_keys.end() || !m_nodes.contains(key->second))
            continue;
        KWVarNode& node = m_nodes[key->second];
        KWNodeValue& value = node.record.value;
        const std::string_view scope = change.Text("in_scope");
        if (scope == "invalid") { // the program it was made for is gone: made anew at its next fetch
            // The top's object is doomed for the next exchange. Its children's nodes are forgotten
            // but their keys kept, and the top node is removed so the next Node call creates it.
            const int32_t top = node.top;
            if (const auto item = m_nodes.find(top); item != m_nodes.end() && !item->second.object.empty()) {
                m_doomed.push_back(item->second.object);
                m_keys.erase(item->second.object);
            }
            DropChildrenOf(top, false);
            m_nodes.erase(top);
            continue;
        }
        // Out of scope ("false") keeps the last value but marks it unreadable.
        value.readable = scope != "false";
        if (value.readable)
            value.value = change.Text("value");
        if (change.Text("type_changed") == "true") {
            value.type = change.Text("new_type");
            // The old children's keys describe the old type. They are deleted and the update range
            // reset, so Children lists them anew.
            DropChildrenOf(key->second, true);
            node.updated = {0, 0};
        }
        if (const kwmi::Value* count = change.Find("new_num_children"))
            value.childCount = NumberOf(count->text);
    }
}

void CVarObjects::DropChildrenOf(int32_t key, bool deleteKeys) {
    // Only C<n> keys count. Each child's descendants are forgotten before the child, and only this
    // level's keys are deleted when deleteKeys is set.
    const CKWDBAccess& db = KWDatabase();
    for (const int32_t child : db.GetKeyIdList(key)) {
        if (!ChildPosition(db.GetKeyName(child).Text()))
            continue;
        DropChildrenOf(child, false);
        if (const auto node = m_nodes.find(child); node != m_nodes.end()) {
            m_keys.erase(node->second.object);
            m_nodes.erase(node);
        }
        if (deleteKeys)
            db.DeleteKey(child);
    }
}

bool CVarObjects::Create(int32_t key, KWWatchWindow window, KWVarNode& node) {
    const KWWatchItem item = ReadWatchItem(key);
    // One exchange makes the object and sets its format when not natural; for a fixed item it also
    // asks for the item's address and size.
    const KWFormatting formatting = FormattingOf(key, window);
    node.top = key;
    node.window = window;
    node.expression = SourceOf(item);
    node.record = {};
    node.record.name = item.name;
    node.record.unsignedDecimal = formatting.unsignedDecimal;
    // Names kw1, kw2, ... come from m_serial, so this instance never gives a name twice.
    node.object = "kw" + std::to_string(++m_serial);
    const std::string expression = ObjectExpression(item);
    // "@" makes a floating object, evaluated in whichever frame is current at each update.
    std::vector<std::string> commands{"-var-create " + node.object + " @ " + kwmi::Quote(expression)};
    if (formatting.format != "natural")
        commands.push_back("-var-set-format " + node.object + " " + formatting.format);
    // An item of no function may lie at a fixed place: its address and size, once, for the live read.
    // Its address is asked of an object bound to the current frame, which GDB gives the frame's thread
    // when the expression needs the frame (a local, an argument, an index held in one): such an item
    // lies in a stack slot the next frames reuse, and has no fixed place.
    const bool fixed = item.func.empty() && window == KWWatchWindow::Watch;
    if (fixed) {
        commands.push_back("-var-create " + std::string(kPlaceObject) + " * " + kwmi::Quote("&(" + expression + ")"));
        commands.push_back("-var-delete " + std::string(kPlaceObject));
        commands.push_back("-data-evaluate-expression " + kwmi::Quote("sizeof(" + expression + ")"));
    }
    const std::vector<KWMiResult> answers = Session().Commands(commands);
    // A failed create keeps the node with no object; Node then answers nullptr for it.
    if (!answers.front().done) {
        node.object.clear(); // kept as it is ("???") until the objects are forgotten
        node.record.value.readable = false;
        return false;
    }
    node.record.value = ValueOf(answers.front().results);
    node.format = "natural";
    // answers[1] is the format's answer only when a format was sent, which the first test makes
    // sure of.
    if (formatting.format != "natural" && answers[1].done) {
        node.format = formatting.format;
        node.record.value.value = answers[1].results.Text("value");
    }
    if (fixed) {
        // The place create is third from last: index 1 of four answers in natural, index 2 of five
        // with a format.
        const KWMiResult& address = answers[answers.size() - 3];
        const KWMiResult& size = answers.back();
        // A thread-id marks a frame-bound expression, which gets no address; the size is the value
        // sizeof gave.
        if (address.done && address.results.Find("thread-id") == nullptr && size.done) {
            node.record.address = FirstHexIn(address.results.Text("value"));
            node.record.size = int(NumberOf(size.results.Text("value")));
        }
    }
    m_keys[node.object] = key;
    return true;
}

void CVarObjects::ApplyFormat(KWVarNode& node, const std::string& format) {
    // A frame value has no object. Its text is made from the natural frameValue each time, and
    // kept as it is when Reformatted cannot convert it.
    if (node.object.empty()) {
        if (!node.frameValue.empty())
            node.record.value.value = Reformatted(node.frameValue, node.record.value.type, format).value_or(node.frameValue);
        node.format = format;
        return;
    }
    // An object's format is sent only when it differs; a failed change keeps the old format and
    // value.
    if (node.format == format)
        return;
    const KWMiResult answer = Session().Command("-var-set-format " + node.object + " " + format);
    if (answer.done) {
        node.format = format;
        node.record.value.value = answer.results.Text("value");
    }
}

const KWVarNode* CVarObjects::Node(int32_t key, KWWatchWindow window) {
    // A known node is served from its record, and an item changed since its object was made is
    // dropped and made anew. An unknown child key has its parent's page listed around it, and any
    // other key gets a new object.
    SameProcess();
    const CKWDBAccess& db = KWDatabase();
    if (const auto found = m_nodes.find(key); found != m_nodes.end()) {
        KWVarNode& node = found->second;
        const bool top = node.top == key;
        // A frame scalar of the local window: no object, just the reformatted frame text.
        if (top && !node.frameValue.empty() && node.object.empty()) {
            ApplyFormat(node, FormatFor(key, window));
            return &node;
        }
        // Children go by their top's format. A node whose create failed answers nullptr without
        // trying again.
        if (!top || node.expression == SourceOf(ReadWatchItem(key))) {
            const KWFormatting formatting = FormattingOf(node.top, window);
            node.record.unsignedDecimal = formatting.unsignedDecimal;
            ApplyFormat(node, formatting.format);
            return node.object.empty() ? nullptr : &node;
        }
        // The item was changed: its object (and its children's) is made anew.
        if (!node.object.empty())
            m_doomed.push_back(node.object);
        DropChildrenOf(key, true);
        m_keys.erase(node.object);
        m_nodes.erase(found);
        // Deletes this object, and any doomed earlier, in one exchange before the new one is made.
        std::vector<std::string> deletes;
        for (const std::string& object : m_doomed)
            deletes.push_back("-var-delete " + object);
        m_doomed.clear();
        if (!deletes.empty())
            Session().Commands(deletes);
    }
    const int32_t parent = db.GetParentKeyId(key);
    // A C<n> key directly under LineInfo is a top item, not a child.
    if (const std::optional<int64_t> position = ChildPosition(db.GetKeyName(key).Text());
        position && db.GetKeyName(parent).Text() != u"LineInfo") {
        // A child whose object was forgotten: its parent's page is listed again around it.
        const KWVarNode* parentNode = Node(parent, window);
        if (parentNode == nullptr)
            return nullptr;
        // Lists just this position and leaves the kept update range alone.
        ListChildren(parent, m_nodes[parent], *position, *position + 1, false);
        const auto found = m_nodes.find(key);
        return found != m_nodes.end() && !found->second.object.empty() ? &found->second : nullptr;
    }
    // Inserted before Create, so a failed create stays as a node without an object.
    KWVarNode& node = m_nodes[key];
    node.window = window;
    return Create(key, window, node) ? &node : nullptr;
}

void CVarObjects::ListChildren(int32_t key, KWVarNode& node, int64_t from, int64_t to, bool keepRange) {
    const int64_t count = node.record.value.childCount;
    // Clamped to the child count and one page: from 150 and to 400 with 300 children lists 150 to
    // 250.
    to = std::min({to, count, from + kPage});
    if (node.object.empty() || from < 0 || from >= to)
        return;
    const CKWDBAccess& db = KWDatabase();
    // Another number of children: the keys of the pages listed before mean other children now.
    if (node.childKeysOfCount >= 0 && node.childKeysOfCount != count)
        for (const int32_t child : db.GetKeyIdList(key))
            if (const std::optional<int64_t> position = ChildPosition(db.GetKeyName(child).Text()); position && (*position < from || *position >= to)) {
                DropChildrenOf(child, false);
                if (const auto old = m_nodes.find(child); old != m_nodes.end()) {
                    m_keys.erase(old->second.object);
                    m_nodes.erase(old);
                }
                db.DeleteKey(child);
            }
    // Keys inside the new range are rewritten below, so only those outside it were dropped.
    node.childKeysOfCount = count;
    const std::string range = " " + std::to_string(from) + " " + std::to_string(to);
    std::vector<std::string> commands{"-var-list-children --all-values " + node.object + range};
    if (keepRange)
        commands.push_back("-var-set-update-range " + node.object + range);
    const std::vector<KWMiResult> answers = Session().Commands(commands);
    const kwmi::Value* children = answers.front().done ? answers.front().results.Find("children") : nullptr;
    if (children == nullptr)
        return;
    // The range is kept only when GDB was told to update it, so Children can rely on it later.
    if (keepRange)
        node.updated = {from, to};
    const KWFormatting formatting = FormattingOf(node.top, node.window);
    const bool array = IsArrayType(node.record.value.type);
    const std::u16string top = Utf8ToUtf16(std::to_string(node.top));
    std::vector<std::string> formats;
    std::vector<int32_t> formatted;
    int64_t position = from;
    std::vector<int32_t> listed;
    for (const auto& [label, child] : children->fields) {
        // Children take C<from>, C<from+1>, ... in GDB's order; an array's children are named
        // "[exp]", as "[3]".
        const int32_t childKey = db.GetKeyIdByName(key, ChildKeyName(position++).c_str(), true);
        const std::string exp(child.Text("exp"));
        KWVarNode& childNode = m_nodes[childKey];
        childNode.object = child.Text("name");
        childNode.top = node.top;
        childNode.window = node.window;
        childNode.format = "natural";
        childNode.record = {};
        childNode.record.name = Utf8ToUtf16(array ? "[" + exp + "]" : exp);
        childNode.record.value = ValueOf(child);
        childNode.record.unsignedDecimal = formatting.unsignedDecimal;
        m_keys[childNode.object] = childKey;
        db.SetValue(childKey, u"NodeName", childNode.record.name.c_str());
        db.SetValue(childKey, u"Type", u"SYMBOL");
        db.SetValue(childKey, u"TopKeyID", top.c_str());
        listed.push_back(childKey);
        // GDB gives a child its own format, not its parent's.
        if (formatting.format != "natural") {
            formats.push_back("-var-set-format " + childNode.object + " " + formatting.format);
            formatted.push_back(childKey);
        }
    }
    ShowKeptComments(listed);
    // Formats go in a second exchange. formatted holds the key of each command, so answer i
    // belongs to formatted[i].
    const std::vector<KWMiResult> answered = formats.empty() ? std::vector<KWMiResult>{} : Session().Commands(formats);
    for (std::size_t i = 0; i < answered.size(); ++i)
        if (answered[i].done) {
            KWVarNode& childNode = m_nodes[formatted[i]];
            childNode.format = formatting.format;
            childNode.record.value.value = answered[i].results.Text("value");
        }
}

std::vector<int32_t> CVarObjects::Children(int32_t key, int64_t from, int64_t to) {
    const auto found = m_nodes.find(key);
    if (found == m_nodes.end() || found->second.object.empty())
        return {};
    KWVarNode& node = found->second;
    to = std::min({to, node.record.value.childCount, from + kPage});
    if (from < 0 || from >= to)
        return {};
    const CKWDBAccess& db = KWDatabase();
    const auto childKey = [&](int64_t position) { return db.GetKeyIdByName(key, ChildKeyName(position).c_str()); };
    // The keys count as known only when the range lies inside the kept update range and every
    // position has a node. Otherwise the page is listed and kept.
    bool known = from >= node.updated.first && to <= node.updated.second;
    for (int64_t position = from; known && position < to; ++position)
        known = m_nodes.contains(childKey(position));
    if (!known)
        ListChildren(key, node, from, to, true);
    std::vector<int32_t> keys;
    // childKey gives 0 for a missing key; such positions, and any without a node, are left out.
    for (int64_t position = from; position < to; ++position)
        if (const int32_t child = childKey(position); child != 0 && m_nodes.contains(child))
            keys.push_back(child);
    return keys;
}

void CVarObjects::Reformat(KWWatchWindow window) {
    if (!Stopped())
        return; // each node takes its format at its next fetch
    SameProcess();
    std::vector<std::string> commands;
    std::vector<std::pair<int32_t, std::string>> changed;
    // Only this window's nodes count. Frame values are reformatted at once, while objects whose
    // format differs are changed in one exchange; changed pairs each command with its key and
    // format.
    for (auto& [key, node] : m_nodes) {
        if (node.window != window)
            continue;
        const std::string format = FormatFor(node.top, window);
        if (node.object.empty())
            ApplyFormat(node, format);
        else if (node.format != format) {
            commands.push_back("-var-set-format " + node.object + " " + format);
            changed.emplace_back(key, format);
        }
    }
    if (commands.empty())
        return;
    const std::vector<KWMiResult> answers = Session().Commands(commands);
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (answers[i].done) {
            KWVarNode& node = m_nodes[changed[i].first];
            node.format = changed[i].second;
            node.record.value.value = answers[i].results.Text("value");
        }
}

void CVarObjects::SetFrameValue(int32_t key, const std::string& type, const std::string& value) {
    SameProcess();
    const auto found = m_nodes.find(key);
    if (value.empty()) { // an aggregate: an object shows it, made at its fetch and kept while the key lives
        // Only an object-less node is dropped, so the aggregate's object is made at its next
        // fetch; one already made is kept.
        if (found != m_nodes.end() && found->second.object.empty())
            m_nodes.erase(found);
        return;
    }
    if (found != m_nodes.end() && !found->second.object.empty()) { // a scalar now: no object needed
        // A former object is doomed for the next exchange, and its children's keys are deleted.
        m_doomed.push_back(found->second.object);
        m_keys.erase(found->second.object);
        DropChildrenOf(key, true);
    }
    KWVarNode& node = m_nodes[key];
    const KWWatchItem item = ReadWatchItem(key);
    // The node is reset to defaults and then holds the frame's text, with no children.
    node = {};
    node.top = key;
    node.window = KWWatchWindow::Local;
    node.frameValue = value;
    node.expression = SourceOf(item);
    node.record.name = item.name;
    node.record.value = {value, type, 0, true};
}

const KWVarNode* CVarObjects::ItemOf(KWWatchWindow window, const std::string& expression) const {
    // A linear search over the window's top items that have objects, skipping memory items; the
    // first match in m_nodes' order wins.
    for (const auto& [key, node] : m_nodes)
        if (node.top == key && node.window == window && !node.object.empty()) {
            const KWWatchItem item = ReadWatchItem(key);
            if (!IsMemoryItem(item) && ObjectExpression(item) == expression)
                return &node;
        }
    return nullptr;
}

std::optional<std::string> CVarObjects::Assign(int32_t key, const std::string& value, std::string& error) {
    const auto found = m_nodes.find(key);
    if (found == m_nodes.end() || found->second.object.empty()) {
        error = "no object";
        return std::nullopt;
    }
    const KWMiResult answer = Session().Command("-var-assign " + found->second.object + " " + kwmi::Quote(value));
    if (!answer.done) {
        error = answer.message;
        return std::nullopt;
    }
    // GDB's own text of the assigned value is kept and returned.
    found->second.record.value.value = answer.results.Text("value");
    return found->second.record.value.value;
}

void CVarObjects::Forget() {
    // Objects are deleted only in the same GDB process and while the program is stopped. Otherwise
    // they stay doomed for a later Sweep, or are dropped when the process changed.
    const bool same = Session().Connected() && Session().GdbPid() == m_gdb;
    std::vector<std::string> deletes;
    if (same) {
        for (const auto& [key, node] : m_nodes)
            if (node.top == key && !node.object.empty())
                m_doomed.push_back(node.object);
        if (Stopped())
            for (const std::string& object : std::exchange(m_doomed, {}))
                deletes.push_back("-var-delete " + object);
    } else
        m_doomed.clear();
    // Nodes and keys go in every case, so each top item gets a new object at its next fetch.
    m_nodes.clear();
    m_keys.clear();
    if (!deletes.empty())
        Session().Commands(deletes);
}

} // namespace kwtarget
