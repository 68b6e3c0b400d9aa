// The service functions of the project tree, each callable from the tree's scripts as "$<Name>(...)".
// Nodes are named by a key argument where the function takes one, else the node the menu or key acts
// on. They share one CProjectTreeActions per window, whose redraws rebuild that window's nodes.
#pragma once

#include "MSFunc.h"
#include "ProjectTreeActions.h"

#include <memory>

// The base of the project tree's functions: the window's actions and how nodes are found.
class CProjectTreeFunc : public CMSFunc {
public:
    CProjectTreeFunc(CKWStr name, CTreeViewControl& owner, std::shared_ptr<CProjectTreeActions> actions)
        : CMSFunc(std::move(name), owner), m_actions(std::move(actions)) {}

protected:
    CProjectTreeActions& Actions() const { return *m_actions; }
    // The node of a key argument (a number), else the hit node.
    KWProjectNode NodeOf(const CKWStr& keyArgument) const;
    // A key argument's node; nothing named when it is no key.
    KWProjectNode KeyNode(const CKWStr& keyArgument) const;
    // An argument or, when it is missing, the window's $CheckValue.
    CKWStr CheckValue(const std::vector<CKWStr>& arguments, std::size_t index) const;

private:
    std::shared_ptr<CProjectTreeActions> m_actions;
};

#define KW_PROJECT_TREE_FUNC(ClassName)                                                                            \
    class ClassName : public CProjectTreeFunc {                                                                    \
    public:                                                                                                        \
        using CProjectTreeFunc::CProjectTreeFunc;                                                                  \
        bool Execute(const std::vector<CKWStr>& arguments, CKWStr& result) override;                               \
    };

// $ProjTreePop(action[, key]): runs the action; the last command's code, empty when nothing was sent.
KW_PROJECT_TREE_FUNC(CProjTreePop)
// $ProjPopEnable(action[, key]): "true" or "false".
KW_PROJECT_TREE_FUNC(CProjPopEnable)
// $GetPopStatusPrj(option[, key]): "check" or "uncheck".
KW_PROJECT_TREE_FUNC(CGetPopStatusPrj)
// $SetPopStatusPrj(option[, check value[, key]]): stores the option ($CheckValue when not given).
KW_PROJECT_TREE_FUNC(CSetPopStatusPrj)
// $GetTargetTypeCap(key): "Target(<type>)" of the key's project.
KW_PROJECT_TREE_FUNC(CGetTargetTypeCap)
// $GetExeFileCap(key): "<executable> (<folder>)" of the project's current make file; empty when none.
KW_PROJECT_TREE_FUNC(CGetExeFileCap)
// $MakeFileIsChecked(key): "true" for the current make file.
KW_PROJECT_TREE_FUNC(CMakeFileIsChecked)
// $SetCurMakeFile(key[, check value]): the make file becomes the current one.
KW_PROJECT_TREE_FUNC(CSetCurMakeFile)
// $ChangeNodeName(key, name): renames the node by its kind.
KW_PROJECT_TREE_FUNC(CChangeNodeName)
// $PrjFileDrop(kind, dragged key, target key): carries out the drop.
KW_PROJECT_TREE_FUNC(CPrjFileDrop)
// $GetProjName(key): the name of the key's project.
KW_PROJECT_TREE_FUNC(CGetProjName)
// $GetMakeFileName(key): the make file's caption.
KW_PROJECT_TREE_FUNC(CGetMakeFileName)
// $AddFile(key[, files...]): adds the files, or asks for them.
KW_PROJECT_TREE_FUNC(CAddFile)
// $SetMark(key, "true"|""): sets or clears the file's mark.
KW_PROJECT_TREE_FUNC(CSetMark)
// $Sort(word): the order of files ("nosort", "ascend", "descend").
KW_PROJECT_TREE_FUNC(CSort)

#undef KW_PROJECT_TREE_FUNC
