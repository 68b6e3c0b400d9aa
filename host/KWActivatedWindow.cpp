/*
 * Hands every caller the same function-local window record, built on first use.
 */
#include "KWActivatedWindow.h"

CKWActivatedWindow& CKWActivatedWindow::Instance() {
    static CKWActivatedWindow window;
    return window;
}
