// Fills a Qt menu from a window's menu rows (list and tree windows alike): sub-menus, the rows whose
// display condition holds, enabled and checked as the controller says, the shortcut named beside the
// caption. Consecutive "Radio" rows of one sub-menu form one exclusive group.
#pragma once

#include "frameworks/KWListWindowMenu.h"

#include <cstdint>
#include <functional>

class QMenu;
class QObject;

struct KWMenuFillCalls {
    std::function<bool(const KWListMenuItem&)> shows;
    std::function<bool(const KWListMenuItem&)> enabled;
    std::function<bool(const KWListMenuItem&)> checked;
    std::function<void(int32_t commandId)> run; // when the item is chosen
};

void FillListWindowMenu(QMenu& menu, const CKWListWindowMenu& rows, const KWMenuFillCalls& calls);
