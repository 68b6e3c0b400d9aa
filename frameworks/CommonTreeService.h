// CCommonTreeService: the functions every tree window has (the common catalogue: $GetCaption,
// $Translate, $GetValueByDB, $OpenFile, $RefreshWin ...). A component that owns a tree window derives
// from it, adds its own functions after the common ones, and registers the service under the window's
// name before the window's controller is made; a window with no registered service gets the common one.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class CTreeViewControl;

class CCommonTreeService {
public:
    virtual ~CCommonTreeService() = default;
    // Adds the window's functions with control.AddFunction; the common ones here.
    virtual void AddFunctions(CTreeViewControl& control) const;

    // The service of the tree window windowName (case ignored), replacing one registered before.
    static void Register(std::u16string_view windowName, std::unique_ptr<CCommonTreeService> service);
    static void Unregister(std::u16string_view windowName);
    // The service registered for windowName, else the common one.
    static const CCommonTreeService& For(std::u16string_view windowName);
    // The names of the windows with a registered service (a window of one gets a controller even
    // when its definition is missing).
    static std::vector<std::u16string> RegisteredWindows();
};
