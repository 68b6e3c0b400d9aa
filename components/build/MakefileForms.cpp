// KWMakefile: the project's lock, its makefile written when asked, and the makefile entries the
// project tree adds, renames, duplicates, makes current and deletes.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildProject.h"
#include "MakefileText.h"
#include "MakefileWriter.h"

#include "core/KWConfinedFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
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
    const std::vector<std::u16string> words = Words(arguments);
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::u16string(); };
    std::optional<std::u16string> named = OptionValue(arguments, u"/MakefileName");
    if (!named)
        named = OptionValue(arguments, u"/Name");
    const std::u16string subject = named.value_or(word(0));
    if (form == u"/getmakefilename") {
        if (named && named->empty())
            return refuse(u"Build_Missing_Name");
        const int32_t entry = named ? MakefileNamed(list, *named) : CurrentMakefile(list);
        if (entry == 0)
            return named ? refuse(u"Build_Unknown_Makefile", *named) : refuse(u"Build_No_Makefile");
        result = Db().GetStr(entry, u"MakeFileName");
        return kKWDone;
    }
    if (form == u"/create" || form == u"/add") {
        if (word(0).empty())
            return refuse(u"Build_Missing_Name");
        const std::string file = InProject(projectKey, word(0));
        const std::string name = file.substr(file.rfind('/') + 1);
        // The writer would refuse such a name at every build; the entry is not made at all.
        if (!IsPlainMakeName(name) || !MakeCanName(SourceForm(ProjectFolder(projectKey), file)))
            return refuse(u"Build_Bad_Makefile_Name", word(0));
        // Generated files stay in the project folder.
        if (!StaysInsideFolder(SourceForm(ProjectFolder(projectKey), file)))
            return refuse(u"Build_Makefile_Outside", word(0));
        if (MakefileNamed(list, CKWStr::FromUtf8(name).View()) != 0)
            return refuse(u"Build_Makefile_Exists", CKWStr::FromUtf8(name).View());
        const int32_t current = CurrentMakefile(list);
        AddMakefile(projectKey, list, file);
        if (form == u"/add" && current != 0) // the one added is current only when it is the first
            MakeCurrent(list, current);
        state.stale = true;
        return kKWDone;
    }
    if (form != u"/setcurrent" && form != u"/delete" && form != u"/rename" && form != u"/duplicate")
        return refuse(u"Build_Unknown_Form", TrimBlanks(arguments));
    // These forms act on an entry there is.
    if (subject.empty())
        return refuse(u"Build_Missing_Name");
    const int32_t entry = MakefileNamed(list, subject);
    if (entry == 0)
        return refuse(u"Build_Unknown_Makefile", subject);
    if (form == u"/setcurrent") {
        MakeCurrent(list, entry);
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/delete") {
        const bool current = CurrentMakefile(list) == entry;
        Db().DeleteKey(entry);
        if (current)
            MakeCurrent(list, CurrentMakefile(list));
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/rename") {
        // "<old>","<new>": the entry, and its file when there is one; an existing file is never replaced.
        const std::u16string to = word(named ? 0 : 1);
        if (to.empty())
            return refuse(u"Build_Missing_Name");
        // Checked before anything moves: make must be able to take the new name at the next build.
        if (!IsPlainMakeName(CKWStr(to).ToUtf8()))
            return refuse(u"Build_Bad_Makefile_Name", to);
        if (const int32_t other = MakefileNamed(list, to); other != 0 && other != entry)
            return refuse(u"Build_Makefile_Exists", to);
        if (!RenameMakefile(entry, CKWStr(to).ToUtf8(), result))
            return kKWRefused;
        state.stale = true; // the program depends on its makefile by name
        return kKWDone;
    }
    // /duplicate: a twin entry "<name>_<n>.mak" beside it, the current one staying current.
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
