/*
 * Supplies the tree functions every tree window gets, each a lambda wrapped in CLambdaTreeFunc
 * that receives the window, the script's arguments and the result text. Arguments that name keys
 * go through KeyOfArgument, which takes a numeric key id or a database path, and file entries
 * become absolute names through the project manager's records. Most functions answer true with an
 * empty result when their input names nothing; only $Command, $GetCaption and $OpenFile return
 * false. Functions of other components are added as empties, so scripts calling them get an empty
 * answer.
 */
#include "TreeServiceFunctions.h"

#include "TreeViewControl.h"

#include "core/KWText.h"
#include "project/KWProjectManager.h"
#include "project/KWSourceFiles.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWShell.h"
#include "services/KWStrDic.h"

#include <mutex>

namespace {

using Args = std::vector<CKWStr>;

// A missing argument reads as empty text, so a function may be called with fewer arguments than it
// takes.
CKWStr Arg(const Args& arguments, std::size_t n) { return n < arguments.size() ? arguments[n] : CKWStr(); }

// Surrounding blanks are allowed but signs and separators are not: " 12 " is a number, while "-1",
// "1.5" and empty text are not.
bool IsNumber(std::u16string_view text) {
    text = TrimBlanks(text);
    if (text.empty())
        return false;
    for (const char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

CKWStr FolderOf(const CKWStr& file) {
    const std::u16string_view text = file.View();
    // Both separators count, so "C:\src/main.c" gives "C:\src"; a name without a separator, or one
    // like "/a.c" with it in front, gives empty.
    const std::size_t slash = text.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? CKWStr() : CKWStr(text.substr(0, slash));
}

} // namespace

int32_t kwtree::KeyOfArgument(const CKWStr& argument) {
    const CKWDBAccess& db = KWDatabase();
    if (IsNumber(argument.View())) {
        // A numeric argument is a key only when it is positive and the key still has a name; "0"
        // or a removed key gives 0, with no fallback to a path lookup.
        const int32_t key = ParseWholeNumber(CKWStr(TrimBlanks(argument.View())).c_str(), 10, 0);
        return key > 0 && !db.GetKeyName(key).IsEmpty() ? key : 0; // a key that is gone has no name
    }
    // Any other non-empty text is looked up as a database path; empty gives 0 without a lookup.
    return argument.IsEmpty() ? 0 : db.GetKeyId(argument.c_str());
}

CKWStr kwtree::FileNameOfKey(int32_t key) {
    if (key == 0)
        return {};
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetParentKeyId(key);
    CKWProjectManager& manager = CKWProjectManager::Instance();
    // The records and their source lists are read under the manager's lock.
    std::lock_guard guard(manager.Lock());
    for (const auto& record : manager.Records())
        if (record->srcFileListKey == list && list != 0) {
            const CKWSourceFiles files(*record);
            // The entry's key name is its psid; a name that does not parse gives -1 here rather
            // than 0.
            const KWSourceFile* file = files.ByPsid(ParseWholeNumber(db.GetKeyName(key).c_str(), 10, -1));
            return file != nullptr ? files.AbsoluteOf(*file) : CKWStr();
        }
    return {};
}

CKWStr kwtree::FileImage(std::u16string_view fileName) {
    // The extension follows the last dot, so "a.tar.c" gives "c"; a name without a dot has an
    // empty extension and gets the generic image.
    const std::size_t dot = fileName.find_last_of(u'.');
    const CKWStr extension(dot == std::u16string_view::npos ? std::u16string_view() : fileName.substr(dot + 1));
    const auto is = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            if (EqualsNoCase(extension.c_str(), name))
                return true;
        return false;
    };
    if (is({u"c"}))
        return CKWStr(u"text-x-csrc");
    if (is({u"h", u"hpp"}))
        return CKWStr(u"text-x-chdr");
    if (is({u"cpp", u"cc", u"ecp"}))
        return CKWStr(u"text-x-c++src");
    if (is({u"mak"}))
        return CKWStr(u"text-x-makefile");
    return CKWStr(u"text-x-generic"); // s, asm, txt and the others
}

void kwtree::AddCommonFunctions(CTreeViewControl& control) {
    const auto add = [&](const char16_t* name, CLambdaTreeFunc::Body body) {
        control.AddFunction(std::make_unique<CLambdaTreeFunc>(CKWStr(name), control, std::move(body)));
    };
    // Answers for functions whose components are not in this window: it clears the result and
    // succeeds.
    const auto empty = [](CTreeViewControl&, const Args&, CKWStr& result) {
        result.Clear();
        return true;
    };
    // $Command(line): the line as the host; its result text, its code in $code.
    add(u"Command", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        if (a.empty())
            return false;
        // The line is sent as the host; its return code goes to $code in the window's scope, and
        // its text goes to result.
        const int32_t code = SendLineAsHost(a[0].c_str(), &result);
        window.Scope().SetVar(u"$code", CKWStr(code).c_str());
        return true;
    });
    // $GetCaption(key, n): the name of the key's n-th sub-key; (key[, anything else]): the key's name.
    add(u"GetCaption", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        const CKWDBAccess& db = KWDatabase();
        const int32_t key = KeyOfArgument(Arg(a, 0));
        if (key == 0)
            return false;
        const CKWStr second = Arg(a, 1);
        // Only a numeric second argument selects a sub-key by index, e.g. (42, 0) gives the name
        // of key 42's sub-key at index 0; any other second argument, or none, gives key 42's own
        // name.
        result = IsNumber(second.View()) ? db.GetKeyName(db.GetKeyIdByIndex(key, ParseWholeNumber(second.c_str(), 10, 0)))
                                         : db.GetKeyName(key);
        return true;
    });
    // $Translate(name): the dictionary's text; empty when the name is unknown.
    add(u"Translate", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        const auto text = CKWStrDic::Instance().Lookup(Arg(a, 0).View());
        // An unknown name gives empty rather than the name itself.
        result = text ? CKWStr(*text) : CKWStr();
        return true;
    });
    add(u"GetValueByDB", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        const int32_t key = KeyOfArgument(Arg(a, 0));
        // $GetValueByDB(key, value name): the key's named string value; empty when the first
        // argument names no key.
        result = key != 0 ? KWDatabase().GetStr(key, Arg(a, 1).c_str()) : CKWStr();
        return true;
    });
    // $GetImgID(nodeType): the image its imageid names when that is plain text.
    add(u"GetImgID", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        const KWTreeNodeType* type = window.Definition().Type(Arg(a, 0).View());
        // Only a bare imageid is answered; any other imageid, or an unknown node type, gives
        // empty.
        result = type != nullptr && type->Field(KWTreeField::ImageId).bare ? type->Field(KWTreeField::ImageId).text : CKWStr();
        return true;
    });
    add(u"GetFileImgID", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        result = FileImage(Arg(a, 0).View());
        return true;
    });
    add(u"GetHitIndex", [](CTreeViewControl& window, const Args&, CKWStr& result) {
        const KWTreeNode* hit = window.HitNode();
        // $GetHitIndex: the hit node's index; empty when no node is hit.
        result = hit != nullptr ? CKWStr(hit->index) : CKWStr();
        return true;
    });
    add(u"GetHitReadDb", [](CTreeViewControl& window, const Args&, CKWStr& result) {
        const KWTreeNode* hit = window.HitNode();
        // $GetHitReadDb: the hit node's key; empty when nothing is hit or the node has no key.
        result = hit != nullptr && hit->key != 0 ? CKWStr(hit->key) : CKWStr();
        return true;
    });
    add(u"GetFullFileName", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        result = FileNameOfKey(KeyOfArgument(Arg(a, 0)));
        return true;
    });
    add(u"GetFilePath", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        // $GetFilePath(key): the folder part of the entry's absolute name, without the last
        // separator.
        result = FolderOf(FileNameOfKey(KeyOfArgument(Arg(a, 0))));
        return true;
    });
    // $GetParentID(key[, nodeType]): the key of the node above (of that type), else of the key above.
    add(u"GetParentID", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        const int32_t key = KeyOfArgument(Arg(a, 0));
        result.Clear();
        if (key == 0)
            return true;
        const CKWStr type = Arg(a, 1);
        // A key shown in the tree is answered from its nodes: the nearest keyed ancestor, or the
        // nearest ancestor of the given type; an ancestor without a key leaves the result empty.
        if (KWTreeNode* node = window.FindByKey(key)) {
            KWTreeNode* above = node->parent;
            above = above == nullptr ? nullptr : type.IsEmpty() ? above->KeyedAncestor() : above->Ancestor(type.View());
            if (above != nullptr && above->key != 0)
                result = CKWStr(above->key);
            return true;
        }
        // A key not in the tree falls back to its database parent, but only when no type is asked
        // for.
        if (type.IsEmpty())
            if (const int32_t parent = KWDatabase().GetParentKeyId(key); parent != 0)
                result = CKWStr(parent);
        return true;
    });
    // $OpenFile(key|file): the editor opens it.
    add(u"OpenFile", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        const CKWStr argument = Arg(a, 0);
        // A numeric argument is taken as a file entry's key, other text as a file name; a key that
        // is no file entry gives empty, and the call fails.
        CKWStr file = IsNumber(argument.View()) ? FileNameOfKey(KeyOfArgument(argument)) : argument;
        if (file.IsEmpty())
            return false;
        // The file name is quoted in the command line; the result is the number SendAndReport
        // returns.
        CKWStr line(u"KWEditor /OpenFile,\"");
        line += file.View();
        line += u"\"";
        result = CKWStr(window.SendAndReport(line, false));
        return true;
    });
    add(u"OpenExplorer", [](CTreeViewControl&, const Args& a, CKWStr& result) {
        const CKWStr argument = Arg(a, 0);
        const CKWStr file = IsNumber(argument.View()) ? FileNameOfKey(KeyOfArgument(argument)) : argument;
        // "true" only when there is a file name and the shell shows it in its folder.
        result = CKWStr(!file.IsEmpty() && KWShell().ShowInFolder(file.View()) ? u"true" : u"false");
        return true;
    });
    // $RefreshWin([project]): a project ("<name>,<id>,<key>", or its id) or, with none, the whole tree.
    add(u"RefreshWin", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        int32_t projectKey = 0;
        // With three or more arguments the third is the key; one "<name>,<id>,<key>" argument
        // gives the key after its last comma, and a bare number is a project id turned into its
        // key. Thus "Demo,3,1200" refreshes key 1200, "3" the key of project 3, and anything else
        // refreshes the whole tree.
        if (a.size() >= 3 && IsNumber(a[2].View()))
            projectKey = ParseWholeNumber(a[2].c_str(), 10, 0);
        else if (!a.empty()) {
            std::u16string_view text = a[0].View();
            const std::size_t last = text.find_last_of(u',');
            if (last != std::u16string_view::npos && IsNumber(text.substr(last + 1)))
                projectKey = ParseWholeNumber(CKWStr(TrimBlanks(text.substr(last + 1))).c_str(), 10, 0);
            else if (IsNumber(text))
                projectKey = CTreeViewControl::ProjectKeyOf(ParseWholeNumber(CKWStr(TrimBlanks(text)).c_str(), 10, 0));
        }
        window.Refresh(projectKey);
        result.Clear();
        return true;
    });
    // $SetItemState(key, expand|collapse|select)
    add(u"SetItemState", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        result.Clear();
        // No key, or a key with no node in the tree, does nothing; unknown state words are ignored
        // as well.
        KWTreeNode* node = window.FindByKey(KeyOfArgument(Arg(a, 0)));
        if (node == nullptr)
            return true;
        const CKWStr state = Arg(a, 1);
        if (EqualsNoCase(state.c_str(), u"expand"))
            window.Expand(*node);
        else if (EqualsNoCase(state.c_str(), u"collapse"))
            window.Collapse(*node);
        else if (EqualsNoCase(state.c_str(), u"select"))
            window.Select(*node);
        return true;
    });
    // $SetVisiual(key, true|false): the key's nodes shown or hidden.
    add(u"SetVisiual", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        const int32_t key = KeyOfArgument(Arg(a, 0));
        result.Clear();
        if (key != 0)
            window.SetKeyVisible(key, !EqualsNoCase(Arg(a, 1).c_str(), u"false"));
        return true;
    });
    // $ChgView(word): the view kept in the window's settings ("viewtype"), and the tree built again.
    add(u"ChgView", [](CTreeViewControl& window, const Args& a, CKWStr& result) {
        window.SetCustomValue(u"viewtype", Arg(a, 0));
        // The whole tree is rebuilt, not one project.
        window.Refresh(0);
        result.Clear();
        return true;
    });
    // These come with the debugger and the customisation dialogs.
    for (const char16_t* name : {u"GetDebSrcCaption", u"DebugSourcePopEnable", u"ShowAssoc", u"GetDebugSetCaption", u"DebugSetPop",
                                 u"DebugSetPopEnable", u"GetDebugSetImage", u"DebugSetMsg", u"DebugSetNodeDisp", u"InitEventInfo",
                                 u"GetTimerChildCount", u"OpenDisam", u"RefreshTimerNode", u"OpenCustDlg", u"ShowTreeComDlg"})
        add(name, empty);
}
