/*
 * Stores, as one "Data" value under the Customize key "ProjectGroupLink", lines that tie a project
 * file to the group file it was last saved in. Update rewrites the whole value with the saved
 * group's lines first. GroupOf scans from the first line, so the newest link of a project wins.
 */
#include "KWGroupLinks.h"

#include "KWProjectFiles.h"

#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"

namespace kwlinks {

namespace {

constexpr char16_t kSeparator = u'?';

int32_t LinkKey() {
    return KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Customize), u"ProjectGroupLink", true);
}

struct Line {
    std::u16string text;
    std::u16string_view projectFile;
    std::u16string_view groupFile;
};

std::vector<std::u16string> StoredLines() {
    const CKWStr data = KWDatabase().GetStr(LinkKey(), u"Data");
    const CKWTokenList lines(data.c_str(), u'\n', true, true, true);
    std::vector<std::u16string> result;
    for (int i = 0; i < lines.Count(); ++i)
        result.emplace_back(lines.GetToken(i));
    return result;
}

// The project file and group file of a line; empty views when it is no link line.
std::pair<std::u16string_view, std::u16string_view> Files(std::u16string_view line) {
    // The first and last "?" split the line: "a?n?g" gives project file "a" and group file "g". A
    // line with fewer than two separators gives two empty views.
    const std::size_t first = line.find(kSeparator);
    const std::size_t last = line.rfind(kSeparator);
    if (first == std::u16string_view::npos || first == last)
        return {};
    return {line.substr(0, first), line.substr(last + 1)};
}

// A path that is empty or holds the separator would make a line that Files cannot split back.
bool Linkable(std::u16string_view path) { return !path.empty() && path.find(kSeparator) == std::u16string_view::npos; }

} // namespace

void Update(const CKWStr& groupFile, const std::vector<KWLinkedProject>& projects) {
    std::u16string data;
    const auto append = [&](std::u16string_view line) {
        if (!data.empty())
            data += u'\n';
        data += line;
    };
    // With an unlinkable group file no line is added, yet its old lines are still left out below.
    if (Linkable(groupFile.View()))
        for (const KWLinkedProject& project : projects)
            if (Linkable(project.file.View()) && Linkable(project.name.View()))
                append(project.file.Text() + kSeparator + project.name.Text() + kSeparator + groupFile.Text());
    for (const std::u16string& line : StoredLines())
        if (!kwpath::SamePath(Files(line).second, groupFile.View()))
            append(line);
    KWDatabase().SetValue(LinkKey(), u"Data", data.c_str());
}

CKWStr GroupOf(const CKWStr& projectFile) {
    for (const std::u16string& line : StoredLines()) {
        const auto [project, group] = Files(line);
        // An empty projectFile matches any line that has a group part.
        if (group.empty() || (!projectFile.IsEmpty() && !kwpath::SamePath(project, projectFile.View())))
            continue;
        // A line whose group file is gone is passed over, so an older line for the same project
        // can still answer.
        if (const CKWStr file(group); kwproject::FileExists(file))
            return file;
    }
    return {};
}

} // namespace kwlinks
