// The service of the tree window "ProjectTree": the common functions and the project tree's own.
#pragma once

#include "CommonTreeService.h"

class CProjectTreeService : public CCommonTreeService {
public:
    static constexpr char16_t kWindowName[] = u"ProjectTree";
    void AddFunctions(CTreeViewControl& control) const override;
};

// Registers the service for "ProjectTree"; called at start-up before the tree windows are made.
void RegisterProjectTreeService();
