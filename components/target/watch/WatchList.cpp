/*
 * Turns watch item text into the forms an item holds, and keeps a project's watch list in the key
 * database. The free functions check a kind, count and radix and read or write the seven kept
 * values of an item key. CWatchList works on the view list under WatchWin\LineInfo and, after each
 * change, rewrites the whole kept DebugSetting\WatchList from it through Keep. After each add,
 * swap, removal or replacement, Renumber renames the view keys Item0, Item1, ..., so their names
 * follow their positions.
 */
#include "components/target/watch/WatchList.h"

#include "components/target/expressions/CalcMessage.h"
#include "components/target/watch/WatchComments.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <array>
#include <span>

namespace kwtarget {

namespace {

using kwcalc::CalcMessage;

// The kinds an item may have, matched after case folding; every kind but SYMBOL is a memory kind
// (see IsMemoryKind).
constexpr std::array<std::u16string_view, 6> kKinds = {u"SYMBOL", u"BYTE",  u"WORD",
                                                       u"DWORD",  u"ASCII", u"FLOAT"};
constexpr std::array<std::u16string_view, 5> kRadixes = {u"DEC", u"UDEC", u"OCT", u"BIN", u"HEX"};
// The largest unit count ItemCount accepts.
constexpr uint64_t kMostUnits = 10000;

const CKWDBAccess& Db() { return KWDatabase(); }

// Trimmed and ASCII-folded, e.g. " word " gives "WORD", so names match in any case.
std::u16string Upper(std::u16string_view text) {
    std::u16string upper(TrimBlanks(text));
    std::transform(upper.begin(), upper.end(), upper.begin(), FoldAsciiCase);
    return upper;
}

// The folded text when it is one of names, so the item always holds the list's spelling.
std::optional<std::u16string> OneOf(std::u16string_view text, std::span<const std::u16string_view> names) {
    const std::u16string upper = Upper(text);
    if (std::find(names.begin(), names.end(), upper) == names.end())
        return std::nullopt;
    return upper;
}

// "Item" followed by the index, e.g. 3 gives "Item3".
std::u16string ItemName(int32_t index) {
    CKWStr name(u"Item");
    name.AppendInt(index);
    return std::u16string(name.View());
}

// texts[i] is the value named kKeptValues[i]; both arrays share one order.
void WriteItem(int32_t key, const KWKeptItem& item) {
    const auto texts = item.Kept();
    for (std::size_t i = 0; i < kKeptValues.size(); ++i)
        Db().SetValue(key, kKeptValues[i], texts[i]->c_str());
}

// The DebugSetting key of the project, and its view key: made when missing while the project is open.
std::pair<int32_t, int32_t> ProjectKeys(int32_t projectId) {
    // A zero top means no project is open, so both lists then live under the view root. Otherwise
    // the project's key name finds or makes its keys under the default and view roots.
    const int32_t project = Db().ProjectTop(u"GetCurrentDBProjTop", projectId);
    if (project == 0)
        return {Db().Root(KWRoot::View), Db().Root(KWRoot::View)};
    const CKWStr name = Db().GetKeyName(project);
    return {Db().GetKeyIdByName(Db().Root(KWRoot::Dft), name.c_str(), true),
            Db().GetKeyIdByName(Db().Root(KWRoot::View), name.c_str(), true)};
}

} // namespace

std::optional<std::u16string> ItemKind(std::u16string_view text) { return OneOf(text, kKinds); }

std::optional<std::u16string> ItemRadix(std::u16string_view text) {
    // Blank text means the window's radix, held as an empty string, and is not refused.
    if (TrimBlanks(text).empty())
        return std::u16string();
    return OneOf(text, kRadixes);
}

std::optional<std::u16string> ItemCount(std::u16string_view text) {
    // At most 5 decimal digits, then 1..10000, so "0" and "10001" are refused. The trimmed text is
    // kept as typed, not rewritten from the number.
    const std::optional<uint64_t> count = WholeDigits(TrimBlanks(text), 10, 5);
    if (!count || *count == 0 || *count > kMostUnits)
        return std::nullopt;
    return std::u16string(TrimBlanks(text));
}

// Any nonempty kind but SYMBOL, in any case; the kind is not checked against kKinds here.
bool IsMemoryKind(std::u16string_view kind) { return !kind.empty() && Upper(kind) != u"SYMBOL"; }

KWKeptItem ReadItem(int32_t key) {
    KWKeptItem item;
    const auto texts = item.Kept();
    for (std::size_t i = 0; i < kKeptValues.size(); ++i)
        *texts[i] = Db().GetStr(key, kKeptValues[i]).View();
    return item;
}

std::optional<KWKeptItem> CheckedItem(KWKeptItem item, std::u16string& why) {
    item.nodeName = TrimBlanks(item.nodeName);
    const std::optional<std::u16string> kind = ItemKind(item.type);
    const std::optional<std::u16string> count = ItemCount(item.memcount);
    const std::optional<std::u16string> radix = ItemRadix(item.radix);
    // Checked in this order, with the first failure giving the reason, so an empty expression wins
    // over a bad kind.
    if (item.nodeName.empty())
        why = CalcMessage(u"Watch_No_Expression");
    else if (!kind)
        why = CalcMessage(u"Watch_Bad_Kind", item.type);
    else if (!count)
        why = CalcMessage(u"Watch_Bad_Count", item.memcount);
    else if (!radix)
        why = CalcMessage(u"Watch_Bad_Radix", item.radix);
    else {
        item.type = *kind;
        item.memcount = *count;
        item.radix = *radix;
        // Anything but exactly "false" becomes "true", empty text included.
        item.check = item.check == u"false" ? u"false" : u"true";
        return item;
    }
    return std::nullopt;
}

std::vector<KWKeptItem> ReadItems(int32_t listKey) {
    std::vector<KWKeptItem> items;
    // The order GetKeyIdList gives is the order of the items.
    for (const int32_t key : Db().GetKeyIdList(listKey))
        items.push_back(ReadItem(key));
    return items;
}

void WriteItems(int32_t listKey, const std::vector<KWKeptItem>& items) {
    // The old sub keys go first, so a shorter list leaves none behind; the new ones are named by
    // position from Item0.
    Db().EmptyKey(listKey);
    for (std::size_t i = 0; i < items.size(); ++i)
        WriteItem(Db().AddKey(listKey, ItemName(int32_t(i)).c_str()), items[i]);
}

CWatchList CWatchList::Of(int32_t projectId) {
    const auto [dft, view] = ProjectKeys(projectId);
    // Each key is made when missing, so a fresh project starts with an empty list.
    const int32_t settings = Db().GetKeyIdByName(dft, u"DebugSetting", true);
    const int32_t window = Db().GetKeyIdByName(view, u"WatchWin", true);
    return CWatchList(Db().GetKeyIdByName(window, u"LineInfo", true), settings);
}

// LineInfo's parent is WatchWin, and WatchWin's parent is the project's view key.
int32_t CWatchList::ViewTop() const { return Db().GetParentKeyId(Db().GetParentKeyId(m_view)); }

int32_t CWatchList::Count() const { return Db().GetKeyCount(m_view); }

int32_t CWatchList::KeyAt(int32_t index) const {
    // An index out of range gives key 0.
    return index >= 0 && index < Count() ? Db().GetKeyIdByIndex(m_view, index) : 0;
}

std::optional<int32_t> CWatchList::IndexOf(int32_t key) const {
    // Only a direct child of the view list counts; a deeper key gives nothing.
    if (key == 0 || Db().GetParentKeyId(key) != m_view)
        return std::nullopt;
    return Db().GetKeyIndex(key);
}

KWKeptItem CWatchList::Item(int32_t index) const { return ReadItem(KeyAt(index)); }

int32_t CWatchList::AddViewKey(const KWKeptItem& item) {
    // The plain name "Item" is corrected by the Renumber each caller runs afterwards.
    const int32_t key = Db().AddKey(m_view, u"Item");
    FillViewKey(key, item);
    return key;
}

void CWatchList::FillViewKey(int32_t key, const KWKeptItem& item) const {
    WriteItem(key, item);
    CKWStr id;
    id.AppendInt(key);
    // The key's own id as text, so the window's node names its item.
    Db().SetValue(key, u"TopKeyID", id.c_str());
    const std::optional<std::u16string> comment = CWatchComments(m_settings).Of(item.nodeName);
    // The comment is looked up in the settings' comments by the item's expression; when there is
    // none, Comment is written empty.
    Db().SetValue(key, u"Comment", comment ? comment->c_str() : u"");
}

void CWatchList::Renumber() const {
    const std::vector<int32_t> keys = Db().GetKeyIdList(m_view);
    for (std::size_t i = 0; i < keys.size(); ++i)
        Db().ChangeKeyName(keys[i], ItemName(int32_t(i)).c_str());
}

int32_t CWatchList::Append(const KWKeptItem& item) {
    AddViewKey(item);
    Renumber();
    Keep();
    // The new key is the last one, so its index is Count() - 1.
    return Count() - 1;
}

void CWatchList::Change(int32_t index, const KWKeptItem& item) {
    const int32_t old = KeyAt(index);
    // An index out of range changes nothing and keeps nothing.
    if (old == 0)
        return;
    // The key stays (it names the window's node); what was fetched for the old expression goes.
    Db().EmptyKey(old);
    FillViewKey(old, item);
    Keep();
}

void CWatchList::SetCheck(int32_t index, bool on) {
    Db().SetValue(KeyAt(index), u"Check", on ? u"true" : u"false");
    Keep();
}

void CWatchList::Swap(int32_t first, int32_t second) {
    // Swapping an item with itself does nothing, not even a Keep.
    if (first == second)
        return;
    // The keys are exchanged, then Renumber makes their names follow their new places.
    Db().ExchangeKey(KeyAt(first), KeyAt(second));
    Renumber();
    Keep();
}

void CWatchList::Remove(int32_t index) {
    Db().DeleteKey(KeyAt(index));
    Renumber();
    Keep();
}

void CWatchList::Clear() {
    Db().DeleteAllSubKey(m_view);
    Keep();
}

void CWatchList::Replace(const std::vector<KWKeptItem>& items) {
    // Every old view key goes, with whatever fetches wrote under it; each item is then added in
    // order.
    Db().DeleteAllSubKey(m_view);
    for (const KWKeptItem& item : items)
        AddViewKey(item);
    Renumber();
    Keep();
}

void CWatchList::Restore() {
    // A project with no kept list yet gets an empty view list, and the Keep inside Replace then
    // makes the kept key.
    const int32_t kept = Db().GetKeyIdByName(m_settings, u"WatchList");
    Replace(kept != 0 ? ReadItems(kept) : std::vector<KWKeptItem>{});
}

// The whole kept list is rewritten from the view list each time, and its key is made when missing.
void CWatchList::Keep() const { WriteItems(Db().GetKeyIdByName(m_settings, u"WatchList", true), Items()); }

} // namespace kwtarget
