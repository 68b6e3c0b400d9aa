// The layer check: reads the layer table of docs/architecture.md and finds every include in the source
// tree that points against it. A folder may include its own files and those of lower layers; folders of
// one layer may include each other as long as they do not do so in a circle; a folder whose row names
// an entrance ("*Functions.h") is reached from other folders only through headers of that name; and a
// header in a folder named "internal" belongs to the folder around it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kwlayers {

struct LayerRow {
    int rank = 0;                      // kFree for folders outside the layers
    std::vector<std::string> patterns; // "core", "libs/*", "*/ui": a "*" stands for one folder name
    std::string entrance;              // a file name pattern such as "*Functions.h"; empty: any file
};

// The rank of a row whose layer reads "any": its folders (tests, benchmarks) are not checked, and no
// layer may include them.
inline constexpr int kFree = -1;

// The rows of the table that follows the heading "## Layers" in the markdown text; empty when there is
// none. Rows whose first cell is neither a number nor "any" are skipped.
std::vector<LayerRow> ReadLayerTable(const std::string& markdown);

struct Violation {
    std::string file; // relative to the root
    int line = 0;
    std::string message;
};

// Every include of the C++ sources (.h, .cpp, .in) below root that breaks the table's rules, in file
// and line order; quoted and angle includes alike, those that name no file of the tree aside. A source
// file in a folder that no row names is reported too.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const std::vector<LayerRow>& rows);

// The same for a root whose docs/architecture.md holds the table; nothing when it cannot be read or
// holds no table.
std::optional<std::vector<Violation>> CheckTree(const std::filesystem::path& root);

} // namespace kwlayers
