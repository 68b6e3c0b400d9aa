#include "MakefileWriter.h"

#include "BuildArguments.h"
#include "BuildProject.h"
#include "BuildSeries.h"
#include "MakefileText.h"

#include "core/KWConfinedFile.h"
#include "core/KWFile.h"
#include "services/KWDBAccess.h"

#include <map>

namespace {

using namespace kwbuild;

const CKWDBAccess& Db() { return KWDatabase(); }

// The sources, the linker script and the files' own options; false, with why, when one cannot be built.
bool ReadFiles(CKWSock* sender, int32_t projectId, const std::string& folder, KWMakefileInput& input, CKWStr& why) {
    std::map<std::string, int32_t> keys; // by absolute name
    for (const KWSourceEntry& entry : SourceEntries(sender, projectId))
        keys.emplace(entry.absolute, entry.key);
    for (const std::string& absolute : BuildTargets(sender, projectId)) {
        const std::string name = SourceForm(folder, absolute);
        const bool source = IsCompiledSource(name);
        const bool script = IsLinkerScript(name);
        if ((source || script) && !MakeCanName(name)) {
            // One such name would break the whole makefile: nothing is built until it is renamed.
            why = Message(u"Build_Bad_File_Name", CKWStr::FromUtf8(absolute).View());
            return false;
        }
        if (script && input.linkerScript.empty())
            input.linkerScript = name;
        if (!source)
            continue;
        const auto key = keys.find(absolute);
        const auto flags = OptionWords(Db().GetStr(key != keys.end() ? key->second : 0, kLocalOptionsValue), why);
        if (!flags) {
            why = CKWStr::FromUtf8(absolute + ": ") += why.View();
            return false;
        }
        input.sources.push_back({name, *flags});
    }
    return true;
}

// Writes the text unless the file holds it already; only inside the project folder, never through a link.
bool Keep(const std::string& folder, const std::string& file, const std::string& text, CKWStr& why) {
    std::string old;
    std::string refusal = ConfinedWriteFailure(folder, file);
    if (refusal.empty() && ReadWholeFile(file, old, 16 << 20) && old == text)
        return true;
    if (refusal.empty() && ReplaceFileInside(folder, file, text, refusal))
        return true;
    why = Message(u"Build_Cannot_Write", CKWStr::FromUtf8(refusal.empty() ? file : refusal).View());
    return false;
}

} // namespace

std::optional<KWWrittenMakefile> WriteProjectMakefile(CKWSock* sender, int32_t projectId, CKWStr& why) {
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0) {
        why = Message(u"Build_No_Project");
        return std::nullopt;
    }
    const std::string folder = ProjectFolder(projectKey);
    // The default makefile's entry is the build's own bookkeeping, made again by any later build: it
    // leaves the project unmodified, so that closing it asks nothing the user did not change.
    Db().ModFlagMonitor(projectKey, false);
    const int32_t list = MakefileList(projectKey);
    int32_t entry = CurrentMakefile(list);
    if (entry == 0)
        entry = AddMakefile(projectKey, list, folder + "/" + Db().GetStr(projectKey, u"ProjName").ToUtf8() + ".mak");
    Db().ModFlagMonitor(projectKey, true);
    if (!IsMakeKind(entry)) {
        // The user's own makefile or batch: writing ours over it would lose it, and make would not build it.
        CKWStr which = Db().GetStr(entry, u"MakeFileName");
        which += u" (";
        which += Db().GetStr(entry, u"MakeFileType").View();
        which += u")";
        why = Message(u"Build_Makefile_Not_Make", which.View());
        return std::nullopt;
    }
    if (!MakefilePlaceAllowed(entry, why))
        return std::nullopt;
    const std::string path = MakefileFolder(entry) + "/" + Db().GetStr(entry, u"MakeFileName").ToUtf8();

    KWMakefileInput input;
    input.makefile = SourceForm(folder, path);
    const std::string program = Db().GetStr(entry, u"ExFileName").ToUtf8();
    input.program = program.substr(0, program.rfind('.'));
    for (const std::string& name : {input.makefile, input.program})
        if (!MakeCanName(name)) {
            why = Message(u"Build_Bad_File_Name", CKWStr::FromUtf8(name).View());
            return std::nullopt;
        }
    input.cpuFlags = CpuFlagsOf(Db().GetStr(projectKey, u"ProjSeries"));
    if (!ReadFiles(sender, projectId, folder, input, why))
        return std::nullopt;
    const std::optional<KWCompilerWords> settings = CompilerWords(ReadCompilerSettings(projectKey), why);
    if (!settings)
        return std::nullopt;
    input.optimisation = settings->optimisation;
    input.defines = settings->defines;
    input.includeDirs.push_back(".");
    input.includeDirs.insert(input.includeDirs.end(), settings->includeDirs.begin(), settings->includeDirs.end());
    input.compilerOptions = settings->compilerOptions;
    input.linkerOptions = settings->linkerOptions;
    // A chosen linker script comes before one found among the files.
    if (!settings->linkerScript.empty())
        input.linkerScript = SourceForm(folder, AbsoluteIn(folder, settings->linkerScript));
    input.libraries = ListLines(Db().GetStr(SettingsKey(projectKey, false), kLibrariesValue));

    if (!Keep(folder, path, MakefileText(input), why) || !Keep(folder, folder + "/" + kKWFlagsFile, FlagsText(input), why))
        return std::nullopt;
    for (const KWMakefileSource& source : input.sources)
        if (!Keep(folder, folder + "/" + SourceFlagsFile(source.name), SourceFlagsText(source), why))
            return std::nullopt;
    return KWWrittenMakefile{path, folder, input.sources.size()};
}
