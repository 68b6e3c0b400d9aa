// A helper program for the crash-safety tests: saves, again and again until it is killed, alternating
// between two versions (1 and 2):
//   kwtest_projectsaver <file>.kwp5       a project of 10,000 source files ("Version", "Last");
//   kwtest_projectsaver <file>.kwgrp5     a group of 20 projects with its per-user file ("Version" in
//                                         the group, information "Round" and "Version" in its
//                                         per-user key).
#include "core/KWUnicode.h"
#include "project/KWProjectGroup.h"
#include "project/ProjectGroup.h"
#include "services/KWDBAccess.h"

#include <cstdio>
#include <string>

namespace {

int SaveProject(CKWDBAccess& db, const std::u16string& file) {
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Big", true);
    const int32_t files = db.GetKeyId(u"\\DB_Proj\\Big\\MakeEnv\\SrcFileList", true);
    for (int i = 1; i <= 10000; ++i) {
        const int32_t entry = db.GetKeyIdByName(files, Utf8ToUtf16(std::to_string(i)).c_str(), true);
        db.SetValue(entry, u"FileName", Utf8ToUtf16("module" + std::to_string(i) + ".c").c_str());
    }
    std::puts("ready");
    std::fflush(stdout);
    for (int version = 1;; version = 3 - version) {
        db.SetInt(project, u"Version", version);
        db.SetValue(files, u"Last", version == 1 ? u"one" : u"two");
        if (!db.SaveXMLFile(project, file.c_str()))
            return 1;
    }
}

int SaveGroup(CKWDBAccess& db, const std::u16string& file) {
    CKWProjectGroup& group = CKWProjectGroup::Instance();
    const CKWStr folder(file.substr(0, file.rfind(u'/')));
    kwgroup::StartNew(folder);
    for (int i = 1; i <= 20; ++i) {
        const CKWStr name(Utf8ToUtf16("Project" + std::to_string(i)));
        kwgroup::AddProject(name, CKWStr(folder.Text() + u"/sub" + Utf8ToUtf16(std::to_string(i)) + u"/" + name.Text() + u".kwp5"));
    }
    std::puts("ready");
    std::fflush(stdout);
    for (int version = 1;; version = 3 - version) {
        const CKWStr text(version == 1 ? u"1" : u"2");
        db.SetValue(kwgroup::GroupKey(), u"Version", text.c_str());
        db.SetValue(db.Root(KWRoot::ProjGrpSet), u"Version", text.c_str());
        group.SetInformation(CKWStr(u"Round"), text);
        if (!group.Save(CKWProjectGroup::SaveBy::User, CKWStr(file)).Done())
            return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    CKWDBAccess& db = CKWDBAccess::Instance();
    if (!db.LoadLibrary() || !db.CreateDatabase(u"ProjectSaver"))
        return 1;
    const std::u16string file = Utf8ToUtf16(argv[1]);
    return file.ends_with(u".kwgrp5") ? SaveGroup(db, file) : SaveProject(db, file);
}
