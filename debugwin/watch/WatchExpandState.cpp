/*
 * Captures, stores and restores which watch-window nodes are expanded or ranged, and decides where
 * automatic expansion must stop. Capture walks the tree and names each node by a dotted index
 * built from PositionOf, plus its NodeName. Save writes that state under ExpandNodes and DispRange
 * keys of the project's default branch, and Load reads it back. Find later resolves each stored
 * index against the current tree and accepts the node only if its name still matches. StopsHere
 * reads each node's ValType, Data and Address values from the database.
 */
#include "WatchExpandState.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"

#include <optional>

namespace kwwatchexpand {

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// ExpandNodes\<window> or DispRange\<window> under the current project's default branch.
int32_t StateKey(const char16_t* part, const CKWStr& window, bool create) {
    // The default branch is asked for first, then part under it, then window under part; with
    // create true each missing level is added.
    const int32_t top = Db().ProjectTop(u"GetCurrentDBDftTop", 0);
    return Db().GetKeyIdByName(Db().GetKeyIdByName(top, part, create), window.c_str(), create);
}

CKWStr Decimal(int64_t value) { return CKWStr::FromUtf8(std::to_string(value)); }

// Text that is not a whole number after trimming blanks reads as 0, so a damaged stored range
// start or end becomes 0.
int64_t Number(const CKWStr& text) { return WholeInt64(TrimBlanks(text.View())).value_or(0); }

// The leading "0x..." of a value text ("0x20000000 <nested>").
std::optional<uint64_t> LeadingAddress(std::u16string_view text) {
    text = TrimBlanks(text);
    if (!text.starts_with(u"0x") && !text.starts_with(u"0X"))
        return std::nullopt;
    // The hex digits run from after the prefix up to the first blank: "0x20000000 <nested>" yields
    // the digits "20000000".
    std::size_t end = 2;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return WholeDigits(text.substr(2, end - 2), 16, 16);
}

// Where a pointer node points; none for a node that is not a pointer.
std::optional<uint64_t> PointerTarget(const KWLTNode& node) {
    const CKWStr type = Db().GetStr(node.key, u"ValType");
    // A node counts as a pointer only when its trimmed ValType ends in '*'; its target is the
    // address leading its Data text.
    if (!TrimBlanks(type.View()).ends_with(u'*'))
        return std::nullopt;
    return LeadingAddress(Db().GetStr(node.key, u"Data").View());
}

} // namespace

bool Kept() {
    const CKWStr watch = Db().GetStr(Db().GetKeyId(u"\\DB_Customize\\Debug\\Display"), u"ExpandWatch");
    const CKWStr recover = Db().GetStr(Db().GetKeyId(u"\\DB_Customize\\Debug\\General"), u"RecoverAll");
    // Both comparisons ignore case, and RecoverAll vetoes only when it reads "false", so any other
    // text there keeps the state.
    return EqualsNoCase(watch.c_str(), u"true") && !EqualsNoCase(recover.c_str(), u"false");
}

int64_t PositionOf(const CListTreeCtrl& tree, const KWLTNode& node) {
    if (node.parent == nullptr)
        return tree.IndexOfTop(node);
    // A child's position is offset by its parent's shown range start: with the range starting at
    // 100, the child in slot 17 stands at 117.
    const auto& siblings = node.parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &node)
            return (node.parent->range ? node.parent->range->first : 0) + int64_t(i);
    // -1 when the node is not among its parent's children.
    return -1;
}

CKWStr IndexOf(const CListTreeCtrl& tree, const KWLTNode& node) {
    CKWStr index = Decimal(PositionOf(tree, node));
    // The index is built outward from the node: 117 becomes "117", then "0.117", then "2.0.117".
    // Each level costs a linear PositionOf scan.
    for (const KWLTNode* up = node.parent; up != nullptr; up = up->parent) {
        CKWStr outer = Decimal(PositionOf(tree, *up));
        outer += u".";
        outer += index.View();
        index = std::move(outer);
    }
    return index;
}

KWLTNode* Find(const CListTreeCtrl& tree, const CKWStr& index, const CKWStr& name, const NameOf& nameOf) {
    KWLTNode* node = nullptr;
    std::u16string_view rest = index.View();
    // Walks the dotted parts from the roots down. A part that is not a number, or that falls
    // outside the children shown now, gives null.
    while (!rest.empty()) {
        const std::size_t dot = rest.find(u'.');
        const std::optional<int64_t> position = WholeInt64(rest.substr(0, dot));
        // With no dot left this is the last part, and emptying rest ends the loop.
        rest = dot == std::u16string_view::npos ? std::u16string_view() : rest.substr(dot + 1);
        if (!position)
            return nullptr;
        const auto& siblings = node != nullptr ? node->children : tree.Roots();
        // The parent's range offset is undone here: part 117 under a parent ranged from 100 picks
        // slot 17.
        const int64_t at = *position - (node != nullptr && node->range ? node->range->first : 0);
        if (at < 0 || at >= int64_t(siblings.size()))
            return nullptr;
        node = siblings[std::size_t(at)].get();
    }
    // An empty index leaves node null and yields null. The name check rejects a node at the right
    // place whose contents changed since capture.
    return node != nullptr && nameOf(*node) == name ? node : nullptr;
}

bool StopsHere(const KWLTNode& node, int maxDepth) {
    if (node.Depth() >= maxDepth)
        return true;
    // Nothing below a value that cannot be read can be read either (a pointer into unmapped memory
    // would otherwise open "???" levels down to the depth limit).
    if (TrimBlanks(Db().GetStr(node.key, u"Data").View()) == u"???")
        return true;
    // A non-pointer stops only at the depth limit or on unreadable data.
    const std::optional<uint64_t> target = PointerTarget(node);
    if (!target)
        return false;
    // Every ancestor up to the root is checked, both where it stands and where it points, so a
    // linked list that loops back stops on reaching an address already on the path.
    for (const KWLTNode* up = node.parent; up != nullptr; up = up->parent) {
        if (LeadingAddress(Db().GetStr(up->key, u"Address").View()) == target || PointerTarget(*up) == target)
            return true;
    }
    return false;
}

KWExpandState Capture(const CListTreeCtrl& tree, const NameOf& nameOf) {
    KWExpandState state;
    tree.Walk(
        [&](KWLTNode& node) {
            // A node that is both expanded and ranged is recorded in both lists.
            if (node.expanded)
                state.expanded.push_back({IndexOf(tree, node), nameOf(node)});
            if (node.range)
                state.ranged.push_back({IndexOf(tree, node), nameOf(node), node.range->first, node.range->second});
        },
        true);
    // firstNodeName stays empty for an empty tree.
    if (!tree.Roots().empty())
        state.firstNodeName = nameOf(*tree.Roots().front());
    return state;
}

void Save(const CKWStr& window, const KWExpandState& state) {
    const int32_t expanded = StateKey(u"ExpandNodes", window, true);
    const int32_t ranged = StateKey(u"DispRange", window, true);
    // The old subkeys are deleted first, so a shorter state leaves no stale NodeN or RangeN keys
    // behind.
    Db().DeleteAllSubKey(expanded);
    Db().DeleteAllSubKey(ranged);
    int n = 0;
    for (const KWExpandedNode& node : state.expanded) {
        // Subkeys are named Node0, Node1, … in the order of state.expanded.
        const int32_t key = Db().AddKey(expanded, (CKWStr(u"Node") += Decimal(n++).View()).c_str());
        Db().SetValue(key, u"NodeName", node.name.c_str());
        Db().SetValue(key, u"NodeIndex", node.index.c_str());
    }
    n = 0;
    for (const KWRangedNode& node : state.ranged) {
        const int32_t key = Db().AddKey(ranged, (CKWStr(u"Range") += Decimal(n++).View()).c_str());
        Db().SetValue(key, u"DispName", node.name.c_str());
        Db().SetValue(key, u"DispIndex", node.index.c_str());
        Db().SetValue(key, u"DispRangesStart", Decimal(node.first).c_str());
        Db().SetValue(key, u"DispRangesEnd", Decimal(node.end).c_str());
    }
    // FirstNodeName is a value of the ExpandNodes key itself, not of a subkey.
    Db().SetValue(expanded, u"FirstNodeName", state.firstNodeName.c_str());
}

KWExpandState Load(const CKWStr& window) {
    KWExpandState state;
    // Keys are looked up without creating, so loading adds nothing for a window that was never
    // saved.
    const int32_t expanded = StateKey(u"ExpandNodes", window, false);
    for (const int32_t key : Db().GetKeyIdList(expanded))
        state.expanded.push_back({Db().GetStr(key, u"NodeIndex"), Db().GetStr(key, u"NodeName")});
    for (const int32_t key : Db().GetKeyIdList(StateKey(u"DispRange", window, false)))
        state.ranged.push_back({Db().GetStr(key, u"DispIndex"), Db().GetStr(key, u"DispName"),
                                Number(Db().GetStr(key, u"DispRangesStart")),
                                Number(Db().GetStr(key, u"DispRangesEnd"))});
    state.firstNodeName = Db().GetStr(expanded, u"FirstNodeName");
    return state;
}

} // namespace kwwatchexpand
