/*
 * Turns a group's per-user settings into text and back. FormatGroupSettings writes the sections in
 * a fixed order, each later one after an empty line, and passes multi-line texts through
 * AppendEscaped. ParseGroupSettings splits the text into lines and starts a section at each line
 * beginning with "#". It reads texts back through SectionText, which drops the escape and the
 * trailing empty lines. The "#XML" section comes last and is written and read raw, and
 * ParseWindowPlace and WindowPlaceText convert the main window line.
 */
#include "KWGroupSettings.h"

#include "core/KWText.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::u16string_view kSetting = u"#Setting";
constexpr std::u16string_view kPerspective = u"#Perspective=";
constexpr std::u16string_view kDockStamp = u"#DockWin_Startupini=";
constexpr std::u16string_view kMenuStamp = u"#Menuini_Time=";
constexpr std::u16string_view kToolButtons = u"#ToolBtnImg=";
constexpr std::u16string_view kMainWindow = u"#MainWinPos=";
constexpr std::u16string_view kInformation = u"#ProjGrpInfo=";
constexpr std::u16string_view kXml = u"#XML";

bool StartsSection(std::u16string_view line) { return !line.empty() && line.front() == u'#'; }

// Compares through FoldAsciiCase, so "#setting" matches "#Setting".
bool HasPrefixNoCase(std::u16string_view line, std::u16string_view prefix) {
    if (line.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (FoldAsciiCase(line[i]) != FoldAsciiCase(prefix[i]))
            return false;
    return true;
}

// A text's lines as written: one that could be taken for a section, or for an escaped line, gets a "\".
void AppendEscaped(std::u16string& out, std::u16string_view text) {
    std::size_t start = 0;
    // The bound is inclusive, so the part after the last line feed is written too: "a\nb" becomes
    // "a" and "b", and "a\n" becomes "a" and an empty line, which SectionText later drops as
    // trailing. An empty text writes one empty line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const std::u16string_view line = text.substr(start, end - start);
        // "#x" is written "\#x" and "\y" is written "\\y"; reading takes off one "\" only.
        if (!line.empty() && (line.front() == u'#' || line.front() == u'\\'))
            out += u'\\';
        out += line;
        out += u'\n';
        start = end + 1;
    }
}

void AppendLine(std::u16string& out, std::u16string_view head, std::u16string_view value = {}) {
    out += head;
    out += value;
    out += u'\n';
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    // A final line feed adds no empty line, and an empty text gives no lines at all. A trailing
    // carriage return is cut, so CR LF files read like LF ones.
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The text of a section's lines: escapes taken off, the trailing empty lines left out.
CKWStr SectionText(const std::vector<std::u16string_view>& lines, std::size_t first, std::size_t end) {
    // The empty lines that FormatGroupSettings puts before the next head land here and are left
    // out.
    while (end > first && lines[end - 1].empty())
        --end;
    std::u16string text;
    for (std::size_t i = first; i < end; ++i) {
        std::u16string_view line = lines[i];
        if (!line.empty() && line.front() == u'\\')
            line.remove_prefix(1);
        if (i > first)
            text += u'\n';
        text += line;
    }
    return CKWStr(std::move(text));
}

// A field of the window place: nothing when missing or no number.
std::optional<int> Field(std::u16string_view fields, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = fields.find(u',', start);
        if (start == std::u16string_view::npos)
            return std::nullopt;
        ++start;
    }
    // When no later comma exists, the length is npos - start, which substr cuts to the rest of the
    // text.
    const std::u16string_view field = TrimBlanks(fields.substr(start, fields.find(u',', start) - start));
    const int32_t value = ParseWholeNumber(CKWStr(field).c_str(), 10, INT32_MIN);
    // A field that reads as INT32_MIN also counts as missing, since that value marks a failed
    // parse here.
    return field.empty() || value == INT32_MIN ? std::nullopt : std::optional<int>(value);
}

} // namespace

bool LayoutIsCurrent(const KWGroupSettings& stored, const CKWStr& dockStamp, const CKWStr& menuStamp) {
    return stored.dockStamp == dockStamp && stored.menuStamp == menuStamp;
}

std::u16string FormatGroupSettings(const KWGroupSettings& settings) {
    std::u16string out;
    // An empty docking state leaves "#Setting" with no lines under it.
    AppendLine(out, kSetting);
    if (!settings.dockingState.IsEmpty())
        AppendEscaped(out, settings.dockingState.View());
    for (const auto& [name, layout] : settings.perspectives) {
        out += u'\n';
        AppendLine(out, kPerspective, name.View());
        AppendEscaped(out, layout.View());
    }
    out += u'\n';
    AppendLine(out, kDockStamp, settings.dockStamp.View());
    out += u'\n';
    AppendLine(out, kMenuStamp, settings.menuStamp.View());
    out += u'\n';
    AppendLine(out, kToolButtons, settings.toolButtonImages.View());
    out += u'\n';
    AppendLine(out, kMainWindow, settings.mainWindowLine.View());
    for (const auto& [name, text] : settings.information) {
        out += u'\n';
        AppendLine(out, kInformation, name.View());
        AppendEscaped(out, text.View());
    }
    out += u'\n';
    // The XML is written raw: ParseGroupSettings stops at this head and takes every later line, so
    // lines there that start with "#" do not begin sections.
    AppendLine(out, kXml);
    out += settings.xml.View();
    out += u'\n';
    return out;
}

KWGroupSettings ParseGroupSettings(std::u16string_view text) {
    KWGroupSettings settings;
    const std::vector<std::u16string_view> lines = SplitLines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::u16string_view head = lines[i];
        // Lines before the first head are passed over.
        if (!StartsSection(head)) {
            ++i;
            continue;
        }
        if (HasPrefixNoCase(head, kXml)) {
            std::u16string raw; // every remaining line, as it stands
            // The final line feed that FormatGroupSettings adds yields no line in SplitLines, so
            // for LF text the joined lines equal the xml that was written.
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (j > i + 1)
                    raw += u'\n';
                raw += lines[j];
            }
            settings.xml = CKWStr(std::move(raw));
            break;
        }
        // A section runs to the next line starting with "#"; escaping keeps text lines from doing
        // so.
        std::size_t end = i + 1;
        while (end < lines.size() && !StartsSection(lines[end]))
            ++end;
        // Takes the rest of the head after the prefix: "#Perspective=Debug" gives "Debug".
        const auto value = [&](std::u16string_view prefix) { return CKWStr(head.substr(prefix.size())); };
        // Only "#Setting" must match its whole length, since the other heads carry their value
        // after the prefix. The lines of an unknown head are skipped as one section.
        if (HasPrefixNoCase(head, kPerspective))
            settings.perspectives.emplace_back(value(kPerspective), SectionText(lines, i + 1, end));
        else if (head.size() == kSetting.size() && HasPrefixNoCase(head, kSetting))
            settings.dockingState = SectionText(lines, i + 1, end);
        else if (HasPrefixNoCase(head, kInformation))
            settings.information.emplace_back(value(kInformation), SectionText(lines, i + 1, end));
        else if (HasPrefixNoCase(head, kDockStamp))
            settings.dockStamp = value(kDockStamp);
        else if (HasPrefixNoCase(head, kMenuStamp))
            settings.menuStamp = value(kMenuStamp);
        else if (HasPrefixNoCase(head, kToolButtons))
            settings.toolButtonImages = value(kToolButtons);
        else if (HasPrefixNoCase(head, kMainWindow))
            settings.mainWindowLine = value(kMainWindow);
        i = end;
    }
    return settings;
}

KWWindowPlace ParseWindowPlace(std::u16string_view fields) {
    KWWindowPlace place;
    // For "-5,20,3": left -5 becomes 0, top stays 20, width 3 rises to 10, and the missing height
    // is 10. A value of 40000 would fall to 32767.
    place.left = std::clamp(Field(fields, 0).value_or(0), 0, kKWWindowPlaceMost);
    place.top = std::clamp(Field(fields, 1).value_or(0), 0, kKWWindowPlaceMost);
    place.width = std::clamp(Field(fields, 2).value_or(10), 10, kKWWindowPlaceMost);
    place.height = std::clamp(Field(fields, 3).value_or(10), 10, kKWWindowPlaceMost);
    return place;
}

// No limits are applied here: the fields are joined as they are.
CKWStr WindowPlaceText(const KWWindowPlace& place) {
    CKWStr text;
    text.AppendInt(place.left);
    text += u",";
    text.AppendInt(place.top);
    text += u",";
    text.AppendInt(place.width);
    text += u",";
    text.AppendInt(place.height);
    return text;
}
