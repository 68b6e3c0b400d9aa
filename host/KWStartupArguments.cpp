#include "KWStartupArguments.h"

#include "core/KWText.h"
#include "services/KWPath.h"

#include <filesystem>

namespace {

// A file named relative to the folder the studio was started in.
CKWStr AbsoluteFile(const CKWStr& file) {
    if (kwpath::IsAbsolute(file.View()))
        return file;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    return error ? file : kwpath::Join(CKWStr::FromUtf8(here).View(), file.View());
}

} // namespace

KWStartupArguments KWStartupArguments::Parse(const std::vector<CKWStr>& arguments) {
    KWStartupArguments parsed;
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const CKWStr& argument = *next;
        const std::u16string& text = argument.Text();
        if (text == u"--trust") {
            if (++next == arguments.end())
                break;
            parsed.trustedFolders.push_back(AbsoluteFile(*next));
            continue;
        }
        const bool project = EndsWithNoCase(argument.c_str(), u".kwp5");
        const bool group = EndsWithNoCase(argument.c_str(), u".kwgrp5");
        // A file's path begins with "/" as a switch does: an upper-case letter after it makes a switch
        // unless a file of that name exists ("/Code/a.kwp5").
        const bool existingFile = (project || group) && std::filesystem::is_regular_file(argument.ToUtf8());
        const bool isSwitch = text.size() >= 2 && text[0] == u'/' && text[1] >= u'A' && text[1] <= u'Z' && !existingFile;
        if (!isSwitch && (project || group)) {
            (project ? parsed.projectFile : parsed.groupFile) = AbsoluteFile(argument);
            continue;
        }
        if (isSwitch) {
            switch (text[1]) {
            case u'P': parsed.pause = true; break;
            case u'C':
                parsed.macroText = std::u16string_view(text).substr(2);
                parsed.hasMacroText = true;
                break;
            case u'B': parsed.messageLog = true; break;
            case u'D': parsed.resetLayout = true; break;
            case u'I': parsed.outOfSight = true; break;
            default: break; // R, T, L, E, K, V are accepted without effect; other letters are ignored
            }
        }
    }
    return parsed;
}
