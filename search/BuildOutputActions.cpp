#include "BuildOutputActions.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "frameworks/StaticListControl.h"
#include "project/KWProjects.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "libs/script/ScriptCoreFunctions.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::u16string_view kHeader = u"---------- Make Start : ";
constexpr std::u16string_view kHeaderEnd = u" ----------";

// Opens the place the selected line points at; false when it points nowhere.
bool Jump(const CStaticListControl& window) {
    const std::span<const KWListLine> lines = window.Lines();
    const auto selected = std::find_if(lines.begin(), lines.end(), [](const KWListLine& line) { return line.selected; });
    if (selected == lines.end())
        return false;
    const std::size_t at = std::size_t(selected - lines.begin());
    const CKWProjectRecord* project = CKWProjects::Instance().RecordNamed(ProjectOfOutputLine(lines, at));
    // A header whose project has no record, or no header at all, sends project id 0.
    const int32_t projectId = project != nullptr ? project->projectId : 0;
    CKWStr place;
    if (SendAsHost(u"KWBuildFunc", (CKWStr(u"/LogJump,") += lines[at].content.View()).c_str(), &place, projectId) < 0)
        return false;
    // "<file>,<line>": the file may hold commas, the line does not.
    const std::size_t comma = place.View().rfind(u',');
    if (comma == std::u16string_view::npos)
        return false;
    CKWStr jump(u"/JumpToBuildInfoLine,");
    jump += KWQuoted(place.View().substr(0, comma)).View();
    // substr(comma) keeps the comma, so ",<line>" follows the quoted file unchanged.
    jump += place.View().substr(comma);
    return SendAsHost(u"KWEditor", jump.c_str()) >= 0;
}

int32_t BuildPopUp(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1 || !NoCaseEqual{}(std::u16string_view(call->argv[0]), u"Jump"))
        return 0; // the framework's own services are the menu's item types
    const auto* window = static_cast<const CStaticListControl*>(object);
    *result = Jump(*window) ? u"true" : u"false";
    return 1;
}

} // namespace

void OfferBuildOutputActions(CStaticListControl& window) { window.Scope().SetCallBack(u"$BuildPopUp", &BuildPopUp, &window); }

CKWStr ProjectOfOutputLine(std::span<const KWListLine> lines, std::size_t at) {
    // Starts one past at (clamped to the size) and decrements before use, so the scan runs from at
    // down to 0. With 10 lines and at 5 it reads 5, 4, …, 0; an at past the end starts at the last
    // line.
    for (std::size_t i = std::min(at + 1, lines.size()); i-- > 0;) {
        const std::u16string_view line = lines[i].content.View();
        if (!line.starts_with(kHeader))
            continue;
        std::u16string_view rest = line.substr(kHeader.size());
        if (rest.ends_with(kHeaderEnd))
            rest.remove_suffix(kHeaderEnd.size());
        const std::size_t in = rest.find(u" in ");
        // The first header found ends the scan, even when it has no " in ": the name is then empty
        // and older headers are not tried.
        return in == std::u16string_view::npos ? CKWStr() : CKWStr(rest.substr(in + 4));
    }
    return {};
}
