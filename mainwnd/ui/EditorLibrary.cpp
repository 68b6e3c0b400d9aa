#include "EditorLibrary.h"

#include "EditorHandOver.h"

#include "core/KWModuleFolder.h"

#include <dlfcn.h>

namespace {

// The exported function of the loaded library, or nullptr. The library is never loaded here: a
// handle of RTLD_NOLOAD only counts up the load that the bus made, and is given back at once.
template <typename Function>
Function EditorFunction(const char* name) {
    void* library = dlopen((ProgramFolder() + "/" + kKWEditorLibrary).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;
    auto* function = reinterpret_cast<Function>(dlsym(library, name));
    dlclose(library);
    return function;
}

} // namespace

void HandDocumentAreaToEditor(QMdiArea* area) {
    if (auto initiate = EditorFunction<KWEditorInitiateFn>(kKWEditorInitiate))
        initiate(area);
}

bool FillEditorTabMenu(QMdiSubWindow* tab, QMenu* menu) {
    const auto fill = EditorFunction<KWEditorTabMenuFn>(kKWEditorTabMenu);
    return fill != nullptr && fill(tab, menu);
}

QString EditorTabToolTip(QMdiSubWindow* tab) {
    QString tip;
    if (const auto ask = EditorFunction<KWEditorTabToolTipFn>(kKWEditorTabToolTip))
        ask(tab, &tip);
    return tip;
}
