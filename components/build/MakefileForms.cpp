// KWMakefile: the project's lock, its makefile written when asked, and the makefile entries the
// project tree adds, renames, duplicates, makes current and deletes.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildProject.h"
#include "MakefileWriter.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"

#include <vector>

using namespace kwbuild;

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// The file made absolute against the project folder.
std::string InProject(int32_t projectKey, const std::u16string& file) {
    return AbsoluteIn(ProjectFolder(projectKey), CKWStr(file).ToUtf8());
}

} // namespace

int32_t CBuildSock::Makefile(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const auto refuse = [&](const char16_t* message, std::u16string_view detail = {}) {
        result = Message(message, detail);
        return kKWRefused;
    };
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0)
        return refuse(u"Build_No_Project");
    ProjectState& state = m_projects[projectKey];
    const std::u16string form = FormOf(arguments);
    if (form == u"/lock" || form == u"/unlock") {
        state.locked = form == u"/lock";
        return kKWDone;
    }
    if (form == u"/isstale") {
        result = state.stale ? u"true" : u"false";
        return state.stale ? 1 : 0;
    }
    if (form == u"/gen") {
        state.stale = true;
        if (state.locked)
            return kKWDone;
        return WriteMakefile(projectId, result) ? kKWDone : kKWRefused;
    }
    const int32_t list = MakefileList(projectKey);
    // The words after the form that are not options, quotes taken away; and /Name= or /MakefileName=.
    const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
    std::vector<std::u16string> words;
    for (int i = 1; i < tokens.Count(); ++i) {
        const std::u16string word = WordAt(tokens, i);
        if (!word.empty() && !(word.front() == u'/' && word.find(u'/', 1) == std::u16string::npos))
            words.push_back(word); // options are "/<word>"; an absolute path has more slashes
    }
    const std::u16string named = OptionValue(arguments, u"/MakefileName").value_or(OptionValue(arguments, u"/Name").value_or(u""));
    const std::u16string subject = !named.empty() ? named : words.empty() ? std::u16string() : words.front();
    if (form == u"/getmakefilename") {
        if (const int32_t entry = named.empty() ? CurrentMakefile(list) : MakefileNamed(list, named))
            result = Db().GetStr(entry, u"MakeFileName");
        return kKWDone;
    }
    if (form == u"/create" || form == u"/add") {
        if (words.empty())
            return refuse(u"Build_Missing_Name");
        const int32_t current = CurrentMakefile(list);
        AddMakefile(projectKey, list, InProject(projectKey, words.front()));
        if (form == u"/add" && current != 0) // the one added is current only when it is the first
            MakeCurrent(list, current);
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/setcurrent") {
        const int32_t entry = MakefileNamed(list, subject);
        if (entry == 0)
            return refuse(u"Build_Unknown_Makefile", subject);
        MakeCurrent(list, entry);
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/delete") {
        const int32_t entry = MakefileNamed(list, subject);
        if (entry == 0)
            return refuse(u"Build_Unknown_Makefile", subject);
        const bool current = CurrentMakefile(list) == entry;
        Db().DeleteKey(entry);
        if (current)
            MakeCurrent(list, CurrentMakefile(list));
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/rename") {
        // "<old>","<new>": the entry, and its file when there is one; an existing file is never replaced.
        const int32_t entry = words.size() == 2 ? MakefileNamed(list, words[0]) : 0;
        if (entry == 0)
            return refuse(u"Build_Unknown_Makefile", words.empty() ? u"" : words[0]);
        if (words[1].find(u'/') != std::u16string::npos || MakefileNamed(list, words[1]) != 0)
            return refuse(u"Build_Makefile_Exists", words[1]);
        return RenameMakefile(entry, CKWStr(words[1]).ToUtf8(), result) ? kKWDone : kKWRefused;
    }
    if (form == u"/duplicate") {
        const int32_t entry = MakefileNamed(list, subject);
        if (entry == 0)
            return refuse(u"Build_Unknown_Makefile", subject);
        const std::string name = Db().GetStr(entry, u"MakeFileName").ToUtf8();
        const std::string base = name.substr(0, name.rfind('.'));
        int copy = 2;
        while (MakefileNamed(list, CKWStr::FromUtf8(base + "_" + std::to_string(copy) + ".mak").View()) != 0)
            ++copy;
        const int32_t current = CurrentMakefile(list);
        const int32_t twin = AddMakefile(projectKey, list, MakefileFolder(entry) + "/" + base + "_" + std::to_string(copy) + ".mak");
        Db().SetValue(twin, u"ExFileName", Db().GetStr(entry, u"ExFileName").c_str());
        MakeCurrent(list, current);
        return kKWDone;
    }
    return refuse(u"Build_Unknown_Form", TrimBlanks(arguments));
}
