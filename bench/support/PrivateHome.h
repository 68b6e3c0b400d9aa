// Benchmarks that bring up the studio's folders keep them below a home of their own, so that a run
// writes nothing into the folder it starts from or the user's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace kwbench {

// The user's folders of the XDG base directories, all below home. XDG_RUNTIME_DIR is left as it is;
// where it is not set, the private runtime folder falls below the data folder, here as well.
inline void UseHomeBelow(const std::string& home) {
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_STATE_HOME", "/state"}};
    for (const auto& [variable, below] : folders) {
        std::filesystem::create_directories(home + below);
        setenv(variable, (home + below).c_str(), 1);
    }
    std::filesystem::create_directories(home + "/Documents");
}

} // namespace kwbench
