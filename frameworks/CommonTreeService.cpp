/*
 * Keeps one process-wide list of tree services keyed by window name, guarded by a mutex and
 * matched with kwguidef::SameName. Register replaces the entry whose name matches or appends a new
 * one. For returns the matching service, else a static common instance whose AddFunctions adds
 * only the shared catalogue.
 */
#include "CommonTreeService.h"

#include "KWGuiDefinitions.h"
#include "TreeServiceFunctions.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    // A vector of pairs rather than a map, so lookups go through SameName, and entries keep their
    // registration order.
    std::vector<std::pair<std::u16string, std::unique_ptr<CCommonTreeService>>> services;
};

Registry& Services() {
    static Registry registry;
    return registry;
}

} // namespace

void CCommonTreeService::AddFunctions(CTreeViewControl& control) const { kwtree::AddCommonFunctions(control); }

void CCommonTreeService::Register(std::u16string_view windowName, std::unique_ptr<CCommonTreeService> service) {
    Registry& registry = Services();
    std::lock_guard guard(registry.lock);
    for (auto& [name, known] : registry.services)
        if (kwguidef::SameName(name, windowName)) {
            // The service this replaces is destroyed here, so a reference For gave out for it must
            // not be used after.
            known = std::move(service);
            return;
        }
    registry.services.emplace_back(std::u16string(windowName), std::move(service));
}

void CCommonTreeService::Unregister(std::u16string_view windowName) {
    Registry& registry = Services();
    std::lock_guard guard(registry.lock);
    std::erase_if(registry.services, [&](const auto& entry) { return kwguidef::SameName(entry.first, windowName); });
}

const CCommonTreeService& CCommonTreeService::For(std::u16string_view windowName) {
    static const CCommonTreeService common;
    Registry& registry = Services();
    std::lock_guard guard(registry.lock);
    for (const auto& [name, service] : registry.services)
        if (kwguidef::SameName(name, windowName) && service)
            return *service;
    return common;
}

std::vector<std::u16string> CCommonTreeService::RegisteredWindows() {
    Registry& registry = Services();
    std::lock_guard guard(registry.lock);
    std::vector<std::u16string> names;
    for (const auto& entry : registry.services)
        names.push_back(entry.first);
    return names;
}
