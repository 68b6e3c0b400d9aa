/*
 * Gives the project tree window the common functions and then its own, all holding one
 * CProjectTreeActions made per call. The actions' redraw rebuilds a project's nodes at once, while
 * the source list watch asks for a later refresh, turning the project id it reports into a project
 * key.
 */
#include "ProjectTreeService.h"

#include "ProjectTreeFunctions.h"
#include "TreeViewControl.h"

namespace {

template <typename Func>
void Add(CTreeViewControl& control, const char16_t* name, const std::shared_ptr<CProjectTreeActions>& actions) {
    control.AddFunction(std::make_unique<Func>(CKWStr(name), control, actions));
}

} // namespace

void CProjectTreeService::AddFunctions(CTreeViewControl& control) const {
    CCommonTreeService::AddFunctions(control);
    // A new actions object on each call, so every window given these functions has its own.
    auto actions = std::make_shared<CProjectTreeActions>();
    // The window outlives its functions, which hold the actions.
    actions->redraw = [&control](int32_t projectKey) { control.Refresh(projectKey); };
    actions->sourceWatch = std::make_unique<CKWSourceListWatch>(
        [&control](int32_t projectId) { control.RefreshLater(CTreeViewControl::ProjectKeyOf(projectId)); });
    // Each name here is what scripts call with a leading "$"; the class template argument serves
    // it.
    Add<CProjTreePop>(control, u"ProjTreePop", actions);
    Add<CProjPopEnable>(control, u"ProjPopEnable", actions);
    Add<CGetPopStatusPrj>(control, u"GetPopStatusPrj", actions);
    Add<CSetPopStatusPrj>(control, u"SetPopStatusPrj", actions);
    Add<CGetTargetTypeCap>(control, u"GetTargetTypeCap", actions);
    Add<CGetExeFileCap>(control, u"GetExeFileCap", actions);
    Add<CMakeFileIsChecked>(control, u"MakeFileIsChecked", actions);
    Add<CSetCurMakeFile>(control, u"SetCurMakeFile", actions);
    Add<CChangeNodeName>(control, u"ChangeNodeName", actions);
    Add<CPrjFileDrop>(control, u"PrjFileDrop", actions);
    Add<CGetProjName>(control, u"GetProjName", actions);
    Add<CGetMakeFileName>(control, u"GetMakeFileName", actions);
    Add<CAddFile>(control, u"AddFile", actions);
    Add<CSetMark>(control, u"SetMark", actions);
    Add<CSort>(control, u"Sort", actions);
}

void RegisterProjectTreeService() {
    CCommonTreeService::Register(CProjectTreeService::kWindowName, std::make_unique<CProjectTreeService>());
}
