/*
 * Loads component libraries with dlopen after a file check, looks up their attach and detach entry
 * points, and keeps them in load order under ids counted up from 1. Unloading only queues the
 * handle; dlclose happens later in CloseUnloaded. The destructor queues every library still loaded
 * and closes them all.
 */
#include "LibraryLoader.h"

#include "core/KWLibraryFile.h"
#include "core/KWModuleFolder.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kwlink {

LibraryLoader::~LibraryLoader() {
    // The bus is going away with its library: what is still loaded is released with it.
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it)
        m_toClose.push_back(it->handle);
    CloseUnloaded();
}

std::string LibraryLoader::Resolve(const std::string& fileName) {
    if (fileName.empty())
        return {};
    // Only a leading slash counts as absolute: "lib/x.so" becomes the program folder followed by
    // "/lib/x.so".
    const std::string path = fileName.front() == '/' ? fileName : ProgramFolder() + "/" + fileName;
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist, which gives the empty answer.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::optional<ComponentLibrary> LibraryLoader::Load(const std::string& path, std::string& error) {
    // Loading runs the library's code as this user: a file another user could have written is refused
    // before dlopen runs its constructors.
    if (error = LibraryFileRefusal(path); !error.empty())
        return std::nullopt;
    // RTLD_NOW makes an unresolved symbol fail the load here instead of at its first call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "the library cannot be loaded";
        return std::nullopt;
    }
    ComponentLibrary library;
    library.attach = reinterpret_cast<int32_t (*)()>(dlsym(handle, "KWComponentAttach"));
    if (library.attach == nullptr) {
        // The handle is closed so that a library without the entry point does not stay mapped.
        dlclose(handle);
        error = "the library has no KWComponentAttach";
        return std::nullopt;
    }
    library.detach = reinterpret_cast<void (*)()>(dlsym(handle, "KWComponentDetach"));
    // Ids are never reused, so a stale id finds nothing.
    library.id = ++m_lastId;
    library.path = path;
    library.handle = handle;
    m_loaded.push_back(library);
    return library;
}

const ComponentLibrary* LibraryLoader::FindByPath(const std::string& path) const {
    const auto it =
        std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto& l) { return l.path == path; });
    return it == m_loaded.end() ? nullptr : &*it;
}

const ComponentLibrary* LibraryLoader::Find(int32_t id) const {
    const auto it = std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto& l) { return l.id == id; });
    return it == m_loaded.end() ? nullptr : &*it;
}

void LibraryLoader::Unload(int32_t id) {
    const auto it = std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto& l) { return l.id == id; });
    if (it == m_loaded.end())
        return;
    m_toClose.push_back(it->handle);
    m_loaded.erase(it);
}

void LibraryLoader::CloseUnloaded() {
    std::vector<void*> handles;
    // The list is swapped out first, so m_toClose is empty when the loop starts and each handle is
    // closed once.
    handles.swap(m_toClose);
    for (void* handle : handles)
        dlclose(handle);
}

std::vector<int32_t> LibraryLoader::Ids() const {
    std::vector<int32_t> ids;
    for (const auto& library : m_loaded)
        ids.push_back(library.id);
    return ids;
}

} // namespace kwlink
