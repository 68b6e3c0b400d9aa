/*
 * Keeps the user's comments per name under the settings key's Comments sub key, one sub key per
 * comment with Name and Comment values, read and written by All, Of, Set and Remove. Set and
 * Remove also walk every key below the WatchWin and LocalWin LineInfo lists of the view key and
 * write Comment on each key whose NamePath equals the name. NamePath rebuilds a node's expression
 * path from its top item down, joining names through ChildPath. CommentLines and ParseCommentLines
 * turn the list into text lines and back.
 */
#include "components/target/watch/WatchComments.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <algorithm>

namespace kwtarget {

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

std::u16string Value(int32_t key, const char16_t* name) {
    return std::u16string(Db().GetStr(key, name).View());
}

// Whether a suffix binds to path as it stands: a name, or a chain of members and elements.
bool IsPostfixChain(std::u16string_view path) {
    // An empty path is no chain, so Bound wraps it as "()". '-' and '>' are accepted so that
    // "p->x" stays unwrapped, while a space or '+' makes "a + b" become "(a + b)".
    return !path.empty() && std::all_of(path.begin(), path.end(), [](char16_t c) {
        return c == u'_' || c == u'.' || c == u'[' || c == u']' || c == u':' || c == u'\'' || c == u'-' ||
               c == u'>' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
               (c >= u'A' && c <= u'Z') || c >= 0x80;
    });
}

std::u16string Bound(const std::u16string& path) { return IsPostfixChain(path) ? path : u"(" + path + u")"; }

// The path of a child named name below a parent whose path and type are given.
std::u16string ChildPath(const std::u16string& parent, std::u16string_view parentType,
                         std::u16string_view name) {
    // An element name such as "[3]" is appended as it stands: "p" gives "p[3]".
    if (name.starts_with(u'['))
        return Bound(parent) + std::u16string(name);
    // Only the '*' is used; the rest of the name is dropped, so the child's path is the
    // dereferenced parent, e.g. "*(a+b)".
    if (name.starts_with(u'*'))
        return u"*" + Bound(parent);
    // The parent's type decides the member operator: "struct T *" gives "p->x", and "struct T"
    // gives "p.x".
    const bool pointer = TrimBlanks(parentType).ends_with(u'*');
    return Bound(parent) + (pointer ? u"->" : u".") + std::u16string(name);
}

// Every key below the windows' lists of the project's view key, depth first.
template <typename Each>
void ForEachLiveKey(int32_t viewTop, Each&& each) {
    for (const char16_t* window : {u"WatchWin", u"LocalWin"}) {
        const int32_t lineInfo = Db().GetKeyIdByName(Db().GetKeyIdByName(viewTop, window), u"LineInfo");
        // Works as a stack, so the last listed key is visited first and its children come before
        // its earlier siblings.
        std::vector<int32_t> pending = Db().GetKeyIdList(lineInfo);
        while (!pending.empty()) {
            const int32_t key = pending.back();
            pending.pop_back();
            each(key);
            const std::vector<int32_t> children = Db().GetKeyIdList(key);
            pending.insert(pending.end(), children.begin(), children.end());
        }
    }
}

void ShowComment(int32_t viewTop, std::u16string_view name, const char16_t* comment) {
    ForEachLiveKey(viewTop, [&](int32_t key) {
        // Every matching key gets the comment, since the same path may show in both windows or
        // several times.
        if (NamePath(key) == name)
            Db().SetValue(key, u"Comment", comment);
    });
}

} // namespace

CWatchComments::CWatchComments(int32_t settingsKey)
    : m_comments(Db().GetKeyIdByName(settingsKey, u"Comments", true)) {}

std::vector<KWComment> CWatchComments::All() const {
    std::vector<KWComment> comments;
    for (const int32_t key : Db().GetKeyIdList(m_comments))
        comments.push_back({Value(key, u"Name"), Value(key, u"Comment")});
    return comments;
}

int32_t CWatchComments::Find(std::u16string_view name) const {
    for (const int32_t key : Db().GetKeyIdList(m_comments))
        if (Db().GetStr(key, u"Name").View() == name)
            return key;
    // 0 means no such name. Set adds a sub key only when Find returns 0, so a name is stored once.
    return 0;
}

std::optional<std::u16string> CWatchComments::Of(std::u16string_view name) const {
    const int32_t key = Find(name);
    // Keeps "no comment" distinct from an empty comment.
    return key != 0 ? std::optional(Value(key, u"Comment")) : std::nullopt;
}

void CWatchComments::Set(const KWComment& comment, int32_t viewTop) {
    int32_t key = Find(comment.name);
    if (key == 0) {
        key = Db().AddKey(m_comments, u"Comment");
        Db().SetValue(key, u"Name", comment.name.c_str());
    }
    Db().SetValue(key, u"Comment", comment.comment.c_str());
    ShowComment(viewTop, comment.name, comment.comment.c_str());
}

void CWatchComments::Remove(std::u16string_view name, int32_t viewTop) {
    Db().DeleteKey(Find(name));
    ShowComment(viewTop, name, u"");
}

std::u16string NamePath(int32_t key) {
    // The keys from the top item down to key.
    std::vector<int32_t> chain{key};
    // A key with no TopKeyID (0) yields just its own NodeName.
    const int32_t top = Db().GetInt(key, u"TopKeyID", 0);
    while (chain.back() != top && top != 0) {
        const int32_t parent = Db().GetParentKeyId(chain.back());
        // Stopping at the list's LineInfo key or at a key with no parent keeps the walk inside the
        // item even when TopKeyID is not an ancestor.
        if (parent == 0 || Db().GetKeyName(parent).View() == u"LineInfo")
            break;
        chain.push_back(parent);
    }
    std::u16string path = Value(chain.back(), u"NodeName");
    // Reverse order runs from the top item down. child - 1 is the previous entry in that order,
    // which is the child's parent. Example: chain [k2, k1, top] with NodeNames "x", "ptr", "s",
    // top of type "struct S" and k1 of type "struct T *" gives "s.ptr->x".
    for (auto child = chain.rbegin() + 1; child != chain.rend(); ++child)
        path = ChildPath(path, Db().GetStr(*(child - 1), u"ValType").View(),
                         Db().GetStr(*child, u"NodeName").View());
    return path;
}

std::u16string CommentLines(const std::vector<KWComment>& comments) {
    std::u16string lines;
    for (const KWComment& comment : comments) {
        if (!lines.empty())
            lines += u'\n';
        lines += comment.name + u"," + comment.comment;
    }
    return lines;
}

std::vector<KWComment> ParseCommentLines(std::u16string_view text) {
    std::vector<KWComment> comments;
    ForEachLine(text, [&](std::u16string_view line) {
        const std::size_t comma = line.rfind(u',');
        // A comma at 0 would leave an empty name, so that line is skipped. "a," still yields name
        // "a" with an empty comment.
        if (comma == std::u16string_view::npos || comma == 0)
            return;
        comments.push_back({std::u16string(line.substr(0, comma)), std::u16string(line.substr(comma + 1))});
    });
    return comments;
}

} // namespace kwtarget
