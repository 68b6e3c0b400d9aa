/*
 * Script functions of the project tree window: each Execute turns its text arguments into a
 * KWProjectNode and passes it to CProjectTreeActions through Actions(), or to that class's static
 * caption helpers, then returns the answer as text. A node argument is a project key. A missing or
 * non-numeric key falls back to the node under the hit point, and a valid key is looked up in the
 * window before being described directly. Check values left out of the arguments come from the
 * scope variable "$CheckValue". Execute returns false only when a required argument is absent.
 */
#include "ProjectTreeFunctions.h"

#include "TreeViewControl.h"

#include "core/KWText.h"

#include <algorithm>

namespace {

// An index past the end yields a shared empty string, so optional arguments need no size checks.
const CKWStr& Arg(const std::vector<CKWStr>& arguments, std::size_t index) {
    static const CKWStr none;
    return index < arguments.size() ? arguments[index] : none;
}

// Only text that is all digits after trimming blanks counts: " 12 " gives 12, while "-3", "x1" or
// an empty argument give 0, which callers read as no key.
int32_t KeyOf(const CKWStr& argument) {
    const std::u16string_view text = TrimBlanks(argument.View());
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    return ParseWholeNumber(CKWStr(text).c_str(), 10, 0);
}

// A node of the window: keyless nodes take their project and folder from the nearest keyed ancestor.
KWProjectNode Describe(KWTreeNode* node) {
    if (node == nullptr || node->type == nullptr)
        return {};
    // A keyless node with no parent passes 0 as its ancestor key.
    KWTreeNode* keyed = node->key != 0 ? node : node->parent != nullptr ? node->parent->KeyedAncestor() : nullptr;
    return DescribeTreeNode(node->TypeId().View(), node->key, keyed != nullptr ? keyed->key : 0);
}

CKWStr TrueFalse(bool value) { return CKWStr(value ? u"true" : u"false"); }

// "check" or "true" in any case, or exactly "1", count as checked; anything else, including an
// empty value, is unchecked.
bool Checked(const CKWStr& value) {
    return EqualsNoCase(value.c_str(), u"check") || EqualsNoCase(value.c_str(), u"true") || value.View() == u"1";
}

} // namespace

// Unlike NodeOf, never consults the window: key 0 gives an empty node, so a drop names both of its
// nodes by key.
KWProjectNode CProjectTreeFunc::KeyNode(const CKWStr& keyArgument) const {
    const int32_t key = KeyOf(keyArgument);
    return key != 0 ? DescribeProjectKey(key) : KWProjectNode{};
}

// Lookup order: no key means the hit node, then a node of the window with that key, and only then
// the bare project key.
KWProjectNode CProjectTreeFunc::NodeOf(const CKWStr& keyArgument) const {
    const int32_t key = KeyOf(keyArgument);
    if (key == 0)
        return Describe(Owner().HitNode());
    if (KWTreeNode* node = Owner().FindByKey(key))
        return Describe(node);
    return DescribeProjectKey(key);
}

// An argument that is present is used even when empty; "$CheckValue" is read only when the
// argument is absent.
CKWStr CProjectTreeFunc::CheckValue(const std::vector<CKWStr>& arguments, std::size_t index) const {
    return index < arguments.size() ? arguments[index] : Owner().Scope().GetVar(u"$CheckValue");
}

bool CProjTreePop::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.empty())
        return false;
    result = Actions().Run(arguments[0].View(), NodeOf(Arg(arguments, 1)));
    return true;
}

bool CProjPopEnable::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.empty())
        return false;
    result = TrueFalse(Actions().Enabled(arguments[0].View(), NodeOf(Arg(arguments, 1))));
    return true;
}

bool CGetPopStatusPrj::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.empty())
        return false;
    result = Actions().OptionState(arguments[0].View(), NodeOf(Arg(arguments, 1)));
    return true;
}

bool CSetPopStatusPrj::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.empty())
        return false;
    // Argument 0 is the option, argument 1 the check value (or "$CheckValue"), and argument 2 the
    // node.
    result = TrueFalse(Actions().SetOption(arguments[0].View(), CheckValue(arguments, 1).View(), NodeOf(Arg(arguments, 2))));
    return true;
}

bool CGetTargetTypeCap::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = CProjectTreeActions::TargetCaption(NodeOf(Arg(arguments, 0)));
    return true;
}

bool CGetExeFileCap::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = CProjectTreeActions::ExeCaption(NodeOf(Arg(arguments, 0)));
    return true;
}

bool CMakeFileIsChecked::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = TrueFalse(CProjectTreeActions::MakeFileChecked(NodeOf(Arg(arguments, 0))));
    return true;
}

bool CSetCurMakeFile::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    const CKWStr value = CheckValue(arguments, 1);
    // An empty value counts as checked, so with no value given anywhere the make file becomes
    // current.
    result = Actions().SetCurrentMakeFile(NodeOf(Arg(arguments, 0)), value.IsEmpty() || Checked(value));
    return true;
}

bool CChangeNodeName::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.size() < 2)
        return false;
    result = Actions().ChangeName(NodeOf(arguments[0]), arguments[1]);
    return true;
}

bool CPrjFileDrop::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    if (arguments.size() < 3)
        return false;
    result = Actions().Drop(arguments[0].View(), KeyNode(arguments[1]), KeyNode(arguments[2]));
    return true;
}

bool CGetProjName::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = NodeOf(Arg(arguments, 0)).projectName;
    return true;
}

bool CGetMakeFileName::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = CProjectTreeActions::MakeFileCaption(NodeOf(Arg(arguments, 0)));
    return true;
}

bool CAddFile::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    // Files start at the second argument; with zero or one argument the list is empty, and
    // AddFiles then asks for files.
    const std::vector<CKWStr> files(arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(), arguments.end());
    result = Actions().AddFiles(NodeOf(Arg(arguments, 0)), files);
    return true;
}

bool CSetMark::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    // A missing second argument is empty and so unchecked, which clears the mark.
    result = Actions().SetMark(NodeOf(Arg(arguments, 0)), Checked(Arg(arguments, 1)));
    return true;
}

bool CSort::Execute(const std::vector<CKWStr>& arguments, CKWStr& result) {
    result = TrueFalse(Actions().SetSort(Arg(arguments, 0).View()));
    return true;
}
