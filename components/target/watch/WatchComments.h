// The comments the user keeps per name (DebugSetting\Comments: one sub key per comment with the values
// Name and Comment, as a name may hold any character). A node's name is the path of its expression:
// a top item's NodeName, a member "<parent>.<member>" (or "->" below a pointer), an element
// "<parent>[<i>]", a pointer's target "*<parent>". Every live key of the watch and local windows whose
// path is the name shows the comment in its Comment value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

struct KWComment {
    std::u16string name;
    std::u16string comment;

    bool operator==(const KWComment&) const = default;
};

class CWatchComments {
public:
    // settingsKey: the project's DebugSetting key.
    explicit CWatchComments(int32_t settingsKey);

    std::vector<KWComment> All() const;
    std::optional<std::u16string> Of(std::u16string_view name) const;
    // Each also writes Comment on the live keys of that name (viewTop: the project's view key).
    void Set(const KWComment& comment, int32_t viewTop);
    void Remove(std::u16string_view name, int32_t viewTop);

private:
    int32_t Find(std::u16string_view name) const;

    int32_t m_comments;
};

// The name a comment of key is kept under: the path from its top item (TopKeyID) down.
std::u16string NamePath(int32_t key);

// "name,comment" lines joined by line feeds, none after the last; and back, each line split at its
// last comma (a name may hold commas: arr[1,2], 'a,b.c'::x), lines without a comma passed over.
std::u16string CommentLines(const std::vector<KWComment>& comments);
std::vector<KWComment> ParseCommentLines(std::u16string_view text);

} // namespace kwtarget
