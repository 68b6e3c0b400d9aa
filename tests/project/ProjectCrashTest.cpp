// A save killed at any moment leaves a project file that loads and is one of the two versions being
// saved; temporary files a killed save leaves behind harm nothing.
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <random>

namespace {

TEST(ProjectCrash, KilledSavesLeaveALoadableFileOfOneVersion) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("Big.kwp5").toStdString();
    CKWDBAccess& db = CKWDBAccess::Instance();
    ASSERT_TRUE(db.LoadLibrary());
    ASSERT_TRUE(db.CreateDatabase(u"CrashTest"));
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> moment(0, 60);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        QProcess saver;
        saver.start(QStringLiteral(KW_PROJECT_SAVER), {QString::fromStdString(file)});
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << "the saver did not start";
        QThread::msleep(moment(random));
        saver.kill(); // SIGKILL
        saver.waitForFinished();
        if (!std::filesystem::exists(file))
            continue; // killed before its first save finished
        const int32_t key = db.GetKeyId(u"\\DB_CurWS\\Loaded", true);
        ASSERT_TRUE(db.LoadXMLFile(key, Utf8ToUtf16(file).c_str()));
        const int32_t version = db.GetInt(key, u"Version", 0);
        const CKWStr last = db.GetStr(db.GetKeyId(u"\\DB_CurWS\\Loaded\\MakeEnv\\SrcFileList"), u"Last");
        EXPECT_TRUE((version == 1 && last.View() == u"one") || (version == 2 && last.View() == u"two"))
            << version << " " << last.ToUtf8();
        EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_CurWS\\Loaded\\MakeEnv\\SrcFileList")), 10000);
        db.DeleteKey(key);
    }
    db.FreeDatabase();
}

} // namespace
