// CMSFunc: a service function of a tree window. A tree's service (CCommonTreeService and those a
// component registers for its own tree) adds its functions to the window's controller; each is then
// callable from every script of that window as "$<Name>(arguments...)".
#pragma once

#include "core/KWStr.h"
#include "libs/script/ScriptCoreFunctions.h"

#include <cstdint>
#include <vector>

class CTreeViewControl;

class CMSFunc {
public:
    // name without "$"; owner: the window whose scope the function is registered in.
    CMSFunc(CKWStr name, CTreeViewControl& owner) : m_name(std::move(name)), m_owner(owner) {}
    virtual ~CMSFunc() = default;
    CMSFunc(const CMSFunc&) = delete;
    CMSFunc& operator=(const CMSFunc&) = delete;

    const CKWStr& Name() const { return m_name; }
    CTreeViewControl& Owner() const { return m_owner; }

    // Serves one call: writes the result text and answers true, or answers false when the call cannot
    // be served (the script then sees the empty text).
    virtual bool Execute(const std::vector<CKWStr>& arguments, CKWStr& result) = 0;

    // The script engine's entry: object is the CMSFunc.
    static int32_t Trampoline(void* object, const KWScriptCall* call, CKWStr* result);

private:
    CKWStr m_name;
    CTreeViewControl& m_owner;
};
