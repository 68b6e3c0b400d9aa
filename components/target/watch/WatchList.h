// The watch list of a project, in two copies: the view list the watch window shows
// (\DB_View\<project>\WatchWin\LineInfo, whose top keys are the window's nodes and whose key ids name
// the items in every command) and the list the user keeps (\DB_Dft\<project>\DebugSetting\WatchList,
// written to the per-user file). Every change goes to the view list and is copied to the kept one at
// once, so that a save of the project, or an end of the studio that skips the close, loses nothing.
// Item keys are named Item<n>, n their position, renumbered at every reorder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

// What the user chose for an item: the values that are kept and travel in sets and files.
struct KWKeptItem {
    std::u16string nodeName; // the expression as typed; a memory item's address
    std::u16string type = u"SYMBOL";
    std::u16string memcount = u"1";
    std::u16string radix; // empty: the window's radix
    std::u16string func;  // scope: the function, else the file, else global
    std::u16string file;
    std::u16string check = u"true";

    // The values in the order of kKeptValues.
    std::array<std::u16string*, 7> Kept() {
        return {&nodeName, &type, &memcount, &radix, &func, &file, &check};
    }
    std::array<const std::u16string*, 7> Kept() const {
        return {&nodeName, &type, &memcount, &radix, &func, &file, &check};
    }

    bool operator==(const KWKeptItem&) const = default;
};

// The names of the item's values that are kept, in the order they are written.
inline constexpr std::array<const char16_t*, 7> kKeptValues = {u"NodeName", u"Type", u"Memcount", u"Radix",
                                                               u"Func",     u"File", u"Check"};

// A kind, count or radix as an item holds it ("word" is "WORD", a radix "" stays empty); nothing when
// the text names none.
std::optional<std::u16string> ItemKind(std::u16string_view text);
std::optional<std::u16string> ItemCount(std::u16string_view text); // 1..10000
std::optional<std::u16string> ItemRadix(std::u16string_view text);
bool IsMemoryKind(std::u16string_view kind);
// item with its kind, count and radix as a list holds them; nothing with the translated reason when
// one of them names none, or the expression is empty.
std::optional<KWKeptItem> CheckedItem(KWKeptItem item, std::u16string& why);

// The kept values of one item key as they stand.
KWKeptItem ReadItem(int32_t key);
// The items under a key (Item<n> sub keys, in order), and the key's sub keys made of items.
std::vector<KWKeptItem> ReadItems(int32_t listKey);
void WriteItems(int32_t listKey, const std::vector<KWKeptItem>& items);

class CWatchList {
public:
    // The lists of the project (0: the current one; with no project open, lists that live only in
    // memory under the view root).
    static CWatchList Of(int32_t projectId);

    int32_t ViewKey() const { return m_view; }
    // The project's view key, above both windows' lists.
    int32_t ViewTop() const;
    // DebugSetting: the kept list, the sets and the comments.
    int32_t SettingsKey() const { return m_settings; }

    int32_t Count() const;
    int32_t KeyAt(int32_t index) const;
    // The position of a top item's key; nothing for any other key.
    std::optional<int32_t> IndexOf(int32_t key) const;
    KWKeptItem Item(int32_t index) const;
    std::vector<KWKeptItem> Items() const { return ReadItems(m_view); }

    // Each change below is copied to the kept list.
    int32_t Append(const KWKeptItem& item);
    // The item's values replaced; what a fetch wrote for the old expression (values, child keys) goes.
    void Change(int32_t index, const KWKeptItem& item);
    void SetCheck(int32_t index, bool on);
    void Swap(int32_t first, int32_t second);
    void Remove(int32_t index);
    void Clear();
    // The view list made of items (a loaded set or file), its old keys gone.
    void Replace(const std::vector<KWKeptItem>& items);

    // The view list made again from the kept list (the project opened), and the kept list from the view
    // list (the project closing).
    void Restore();
    void Keep() const;

private:
    CWatchList(int32_t view, int32_t settings) : m_view(view), m_settings(settings) {}
    // A new view key for item at the end.
    int32_t AddViewKey(const KWKeptItem& item);
    // The item's values on a view key, with its own id as TopKeyID and the comment of its name.
    void FillViewKey(int32_t key, const KWKeptItem& item) const;
    void Renumber() const;

    int32_t m_view;
    int32_t m_settings;
};

} // namespace kwtarget
