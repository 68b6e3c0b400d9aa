// A helper program for the crash-safety test: builds a project of 10,000 source files in the tree
// database and saves it to the file it is given, again and again, alternating between two versions
// (value "Version" 1 and 2), until it is killed.
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    CKWDBAccess& db = CKWDBAccess::Instance();
    if (!db.LoadLibrary() || !db.CreateDatabase(u"ProjectSaver"))
        return 1;
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Big", true);
    const int32_t files = db.GetKeyId(u"\\DB_Proj\\Big\\MakeEnv\\SrcFileList", true);
    for (int i = 1; i <= 10000; ++i) {
        const int32_t entry = db.GetKeyIdByName(files, Utf8ToUtf16(std::to_string(i)).c_str(), true);
        db.SetValue(entry, u"FileName", Utf8ToUtf16("module" + std::to_string(i) + ".c").c_str());
    }
    const std::u16string file = Utf8ToUtf16(argv[1]);
    std::puts("ready");
    std::fflush(stdout);
    for (int version = 1;; version = 3 - version) {
        db.SetInt(project, u"Version", version);
        db.SetValue(files, u"Last", version == 1 ? u"one" : u"two");
        if (!db.SaveXMLFile(project, file.c_str()))
            return 1;
    }
}
