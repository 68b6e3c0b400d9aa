/*
 * Checks a source tree against the layer table in docs/architecture.md. ReadLayerTable turns the
 * table under "## Layers" into rows, each with a rank, folder patterns and an optional entrance
 * pattern. CheckTree lists the .h, .cpp and .in files and places each file, and each include
 * target in the tree, on the row whose pattern covers the most leading folders. It then reports
 * includes of another folder's internal headers, of files outside the layers, of higher layers,
 * and past an entrance. Includes between different folders of one layer become edges for
 * FindCircles, and all reports come out sorted by file and line.
 */
#include "LayerCheck.h"

#include "core/KWFile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace kwlayers {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& text) {
    // Blanks are space, tab and CR, so lines ending in CR LF trim too; an all-blank text gives
    // empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) { // past the leading "|"
        if (row[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The texts between backticks, a trailing "/" dropped.
std::vector<std::string> Quoted(const std::string& cell) {
    std::vector<std::string> words;
    // An unpaired backtick ends the search. "`mainwnd/`, `panel/`" gives mainwnd and panel, and
    // "`/`" gives nothing.
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        std::string word = cell.substr(open + 1, close - open - 1);
        while (!word.empty() && word.back() == '/')
            word.pop_back();
        if (!word.empty())
            words.push_back(word);
        open = close + 1;
    }
    return words;
}

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    // Empty names are skipped, so "a//b/" gives a and b.
    for (std::string part; std::getline(stream, part, '/');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// "*" in a pattern stands for any text within one name.
bool NameMatches(const std::string& pattern, const std::string& name) {
    // Only the first "*" counts. The length check keeps head and tail from overlapping, so
    // "*Functions.h" matches "DBFunctions.h" and "Functions.h" but not "s.h".
    const auto star = pattern.find('*');
    if (star == std::string::npos)
        return pattern == name;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Where a file belongs: the row whose pattern matches the most leading folders of its path, and the
// folder that the pattern matched ("libs/link" for "libs/*").
struct Place {
    // Stays null when no pattern matches.
    const LayerRow* row = nullptr;
    std::string folder;
};

Place PlaceOf(const std::string& path, const std::vector<LayerRow>& rows) {
    const std::vector<std::string> parts = Segments(path);
    Place best;
    std::size_t bestLength = 0;
    for (const LayerRow& row : rows) {
        for (const std::string& pattern : row.patterns) {
            const std::vector<std::string> want = Segments(pattern);
            // A pattern may name only folders above the file name. Only a longer match replaces
            // the best, so on equal length the earlier row keeps the file.
            if (want.size() >= parts.size() || want.size() <= bestLength) // the file itself is no folder
                continue;
            bool matches = true;
            for (std::size_t i = 0; i < want.size() && matches; ++i)
                matches = NameMatches(want[i], parts[i]);
            if (!matches)
                continue;
            bestLength = want.size();
            best.row = &row;
            best.folder.clear();
            // The folder is built from the path's own names, so a star becomes the name it
            // matched.
            for (std::size_t i = 0; i < want.size(); ++i)
                best.folder += (i > 0 ? "/" : "") + parts[i];
        }
    }
    return best;
}

bool IsSource(const fs::path& file) {
    const std::string extension = file.extension().string();
    // Only these three extensions are checked.
    return extension == ".h" || extension == ".cpp" || extension == ".in";
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A file at the root has the empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
    // The empty folder holds every path, and the added "/" keeps "core" from holding
    // "corelib/x.h".
    return folder.empty() || path == folder || path.rfind(folder + "/", 0) == 0;
}

// The repository path of a quoted include: beside the including file when it is there, else from the
// root. Lexically normalised, so "../x.h" works too.
std::string Resolve(const fs::path& root, const std::string& includer, const std::string& include) {
    // E.g. "Main.h" from host/Main.cpp is host/Main.h, which exists. "internal/Format.h" from
    // core/Str.cpp is core/internal/Format.h.
    const fs::path beside = fs::path(FolderOf(includer)) / include;
    if (fs::exists(root / beside))
        return beside.lexically_normal().generic_string();
    return fs::path(include).lexically_normal().generic_string();
}

// The folder around an "internal" folder, when path lies in one.
std::optional<std::string> InternalOwner(const std::string& path) {
    const std::vector<std::string> parts = Segments(path);
    // The last name is the file, so only folders count, and the first "internal" decides.
    // "core/internal/Format.h" gives core, and a top-level internal/ gives the empty owner, which
    // StartsWithFolder lets every file include.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] != "internal")
            continue;
        std::string owner;
        for (std::size_t k = 0; k < i; ++k)
            owner += (k > 0 ? "/" : "") + parts[k];
        return owner;
    }
    return std::nullopt;
}

// One include: the including file, its 1-based line and the repository path of the target.
struct Include {
    std::string file;
    int line;
    std::string target;
};

// Whether path names a file of the tree: one that exists, or one below a folder of the root that the
// build makes (a configured header).
bool InTree(const fs::path& root, const std::string& path) {
    const std::vector<std::string> parts = Segments(path);
    // A file that does not exist still counts when its first folder exists at the root, while a
    // single name such as "vector" must exist at the root itself.
    return fs::exists(root / path) || (parts.size() > 1 && fs::is_directory(root / parts.front()));
}

// The text between the delimiters of "#include" (blanks allowed after "#"), and whether it was quoted.
std::optional<std::pair<std::string, bool>> IncludedName(const std::string& line) {
    // The caller trims the line first, so blanks before "#" are allowed as well.
    if (line.empty() || line.front() != '#')
        return std::nullopt;
    const std::string directive = Trim(line.substr(1));
    if (directive.rfind("include", 0) != 0)
        return std::nullopt;
    // Skips the 7 letters of "include"; trimming also accepts a name with no blank before it.
    const std::string rest = Trim(directive.substr(7));
    if (rest.size() < 2 || (rest.front() != '"' && rest.front() != '<'))
        return std::nullopt;
    // The closing delimiter is searched from index 1, past the opening one, and an unclosed name
    // is no include.
    const auto close = rest.find(rest.front() == '"' ? '"' : '>', 1);
    if (close == std::string::npos)
        return std::nullopt;
    return std::pair{rest.substr(1, close - 1), rest.front() == '"'};
}

std::vector<Include> IncludesOf(const fs::path& root, const std::string& file) {
    std::vector<Include> includes;
    std::string content;
    // A file that cannot be read gives empty content and so no includes.
    ReadWholeFile((root / file).string(), content);
    std::stringstream in(content);
    int number = 0;
    // number counts lines from 1: core/Up.cpp, whose first line is blank, has its include at 2.
    for (std::string text; std::getline(in, text);) {
        ++number;
        const auto name = IncludedName(Trim(text));
        if (!name)
            continue;
        // Angle-bracket names are taken from the root only, never beside the includer.
        const std::string target = name->second ? Resolve(root, file, name->first)
                                                : fs::path(name->first).lexically_normal().generic_string();
        if (InTree(root, target)) // the system's and the libraries' headers are outside the layers
            includes.push_back({file, number, target});
    }
    return includes;
}

// Folders of one layer that include each other in a circle: the first include that closes one.
void FindCircles(const std::map<std::string, std::map<std::string, Include>>& edges, std::vector<Violation>& out) {
    // A depth-first search; a folder missing from state reads 0, meaning not yet visited.
    std::map<std::string, int> state; // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto it = edges.find(folder); it != edges.end()) {
            for (const auto& [next, include] : it->second) {
                // A target still on the path closes a circle, and the message lists the path from
                // it, e.g. "mainwnd -> panel -> mainwnd".
                if (state[next] == 1) {
                    std::string circle;
                    for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                        circle += *at + " -> ";
                    out.push_back({include.file, include.line,
                                   "includes " + include.target + ": the folders " + circle + next +
                                       " include each other in a circle"});
                } else if (state[next] == 0) {
                    // Folders already done are not entered again.
                    visit(next);
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    // Searches start from folders in name order, which fixes the include that a circle is reported
    // at.
    for (const auto& [folder, targets] : edges)
        if (state[folder] == 0)
            visit(folder);
}

} // namespace

// Only the first table after a "## Layers" heading is read. A heading or a non-table line after
// the table ends it, and lines before the table are passed over.
std::vector<LayerRow> ReadLayerTable(const std::string& markdown) {
    std::vector<LayerRow> rows;
    std::stringstream stream(markdown);
    bool inSection = false, inTable = false;
    for (std::string text; std::getline(stream, text);) {
        const std::string line = Trim(text);
        if (line.rfind("#", 0) == 0) {
            if (inTable)
                break;
            inSection = line == "## Layers";
            continue;
        }
        if (!inSection)
            continue;
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        const std::vector<std::string> cells = Cells(line);
        // "any" in the rank column makes a free row, whose files are not checked.
        const bool free = cells.size() >= 2 && cells[0] == "any";
        // A rank must be all digits or "any"; a row with an empty rank is skipped as well.
        if (cells.size() < 2 || cells[0].empty() ||
            (!free && !std::all_of(cells[0].begin(), cells[0].end(), [](char c) { return c >= '0' && c <= '9'; })))
            continue; // the header and the separator
        LayerRow row;
        row.rank = free ? kFree : std::stoi(cells[0]);
        row.patterns = Quoted(cells[1]);
        // The entrance is the first backticked word in a later column that holds both "*" and ".",
        // e.g. "*Functions.h". A word with only a star does not count.
        for (std::size_t i = 2; i < cells.size() && row.entrance.empty(); ++i)
            for (const std::string& word : Quoted(cells[i]))
                if (word.find('*') != std::string::npos && word.find('.') != std::string::npos)
                    row.entrance = word;
        rows.push_back(row);
    }
    return rows;
}

std::vector<Violation> CheckTree(const fs::path& root, const std::vector<LayerRow>& rows) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        // Folders named build and hidden folders are not entered.
        if (it->is_directory() && (name == "build" || name.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSource(it->path()))
            files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Sorting makes the order of edges, and the include kept for each folder pair, independent of
    // directory order.
    std::sort(files.begin(), files.end());

    std::vector<Violation> violations;
    std::map<std::string, std::map<std::string, Include>> sameLayer; // folder -> folder it includes
    for (const std::string& file : files) {
        const Place from = PlaceOf(file, rows);
        if (from.row == nullptr) {
            violations.push_back({file, 1, "lies in no folder of the layer table"});
            continue;
        }
        // Files of a free row are not checked, but includes of them from elsewhere are reported
        // below.
        if (from.row->rank == kFree)
            continue;
        for (const Include& include : IncludesOf(root, file)) {
            // Checked before the layers: core/Str.cpp may include core/internal/Format.h, but
            // mainwnd/Private.cpp may not.
            if (const auto owner = InternalOwner(include.target); owner && !StartsWithFolder(file, *owner)) {
                violations.push_back({file, include.line,
                                      "includes " + include.target + ", which is private to " + *owner + "/"});
                continue;
            }
            const Place to = PlaceOf(include.target, rows);
            // E.g. core/Test.cpp including tests/Anything.cpp, which lies in the free row.
            if (to.row == nullptr || to.row->rank == kFree) {
                violations.push_back({file, include.line,
                                      "includes " + include.target + ", which lies in no layer of the table"});
                continue;
            }
            // Includes within one folder obey no rule, not even the entrance.
            if (to.folder == from.folder)
                continue;
            // Only upward includes break this rule; any lower layer may be included.
            if (to.row->rank > from.row->rank) {
                violations.push_back({file, include.line,
                                      "includes " + include.target + ": " + to.folder + "/ is layer " +
                                          std::to_string(to.row->rank) + ", above " + from.folder + "/ (layer " +
                                          std::to_string(from.row->rank) + ")"});
                continue;
            }
            const std::string name = fs::path(include.target).filename().string();
            // E.g. services/Tree.cpp including libs/db/Tree.h, whose name does not match
            // *Functions.h.
            if (!to.row->entrance.empty() && !NameMatches(to.row->entrance, name)) {
                violations.push_back({file, include.line,
                                      "includes " + include.target + ": " + to.folder +
                                          "/ is reached from other folders only through " + to.row->entrance});
                continue;
            }
            // Different folders of one layer become an edge. emplace keeps the first include per
            // folder pair, the earliest in file and line order.
            if (to.row->rank == from.row->rank)
                sameLayer[from.folder].emplace(to.folder, include);
        }
    }
    // Runs after the loop, so all edges are known.
    FindCircles(sameLayer, violations);
    // The circle reports were appended last, so the whole list is sorted again by file and line.
    std::sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return violations;
}

// A missing table file, or one with no rows, gives no result, which tells "nothing to check" apart
// from an empty list of violations.
std::optional<std::vector<Violation>> CheckTree(const fs::path& root) {
    std::string text;
    if (!ReadWholeFile((root / "docs" / "architecture.md").string(), text))
        return std::nullopt;
    const std::vector<LayerRow> rows = ReadLayerTable(text);
    if (rows.empty())
        return std::nullopt;
    return CheckTree(root, rows);
}

} // namespace kwlayers
