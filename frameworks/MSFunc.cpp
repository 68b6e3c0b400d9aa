/*
 * Adapts a script engine call to Execute: null arguments become empty texts, and the result is
 * written with 1 returned only when Execute succeeds, else 0.
 */
#include "MSFunc.h"

int32_t CMSFunc::Trampoline(void* object, const KWScriptCall* call, CKWStr* result) {
    auto* function = static_cast<CMSFunc*>(object);
    std::vector<CKWStr> arguments;
    arguments.reserve(std::size_t(call->argc > 0 ? call->argc : 0));
    for (int32_t i = 0; i < call->argc; ++i)
        arguments.emplace_back(call->argv[i] != nullptr ? call->argv[i] : u"");
    CKWStr answer;
    if (!function->Execute(arguments, answer))
        return 0;
    *result = std::move(answer);
    return 1;
}
