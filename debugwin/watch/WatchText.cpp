/*
 * Flattens the watch tree in one tree walk, either into indented text lines or into two parallel
 * lists. Column 0 is taken as the name and column 1 as the value. The walk covers the shown nodes
 * or every node, as which says.
 */
#include "WatchText.h"

#include "debugwin/listtree/ListTreeCtrl.h"

namespace {

constexpr int kSymbolColumn = 0;
constexpr int kValueColumn = 1;

bool HasChildren(const KWLTNode& node) { return node.childCount > 0 || !node.children.empty(); }

} // namespace

CKWStr WatchTreeText(const CListTreeCtrl& tree, KWWatchNodes which) {
    std::u16string text;
    tree.Walk(
        [&text](KWLTNode& node) {
            if (!text.empty())
                text += u'\n';
            text.append(std::size_t(node.Depth()), u'\t');
            text += node.texts[kSymbolColumn].View();
            // HasChildren also counts a reported childCount, so an unopened node whose children
            // are not loaded still gets two blanks.
            text += HasChildren(node) ? u"  " : u" = ";
            text += node.texts[kValueColumn].View();
        },
        which == KWWatchNodes::Shown);
    return CKWStr(std::move(text));
}

KWWatchColumns WatchTreeColumns(const CListTreeCtrl& tree, KWWatchNodes which) {
    KWWatchColumns columns;
    tree.Walk(
        [&columns](KWLTNode& node) {
            columns.names.push_back(node.texts[kSymbolColumn]);
            columns.values.push_back(node.texts[kValueColumn]);
        },
        which == KWWatchNodes::Shown);
    return columns;
}
