// A save killed at any moment leaves a project file (a group file and its per-user file) that loads
// and is one of the two versions being saved; temporary files a killed save leaves behind harm nothing.
#include "core/KWSettingsFile.h"
#include "core/KWUnicode.h"
#include "project/KWGroupSettings.h"
#include "services/KWDBAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <random>

namespace {

// Starts the saver on file and kills it (SIGKILL) after a random moment.
void KillSaverSoon(const std::string& file, std::mt19937& random) {
    std::uniform_int_distribution<int> moment(0, 60);
    QProcess saver;
    saver.start(QStringLiteral(KW_PROJECT_SAVER), {QString::fromStdString(file)});
    // Waiting for the saver's first output, up to 60 seconds, keeps the kill from landing before
    // the saver has begun; the random delay is counted from that point.
    ASSERT_TRUE(saver.waitForReadyRead(60000)) << "the saver did not start";
    // The delay is 0 to 60 ms inclusive, so some rounds kill the saver early in a write and others
    // late.
    QThread::msleep(moment(random));
    saver.kill();
    // Reaping the killed process here means nothing is still writing when the round reads the
    // files.
    saver.waitForFinished();
}

TEST(ProjectCrash, KilledSavesLeaveALoadableFileOfOneVersion) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("Big.kwp5").toStdString();
    CKWDBAccess& db = CKWDBAccess::Instance();
    ASSERT_TRUE(db.LoadLibrary());
    ASSERT_TRUE(db.CreateDatabase(u"CrashTest"));
    // A fixed seed gives the same kill moments on every run, so a failing round can be repeated.
    std::mt19937 random(20261212);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(KillSaverSoon(file, random));
        if (!std::filesystem::exists(file))
            continue; // killed before its first save finished
        const int32_t key = db.GetKeyId(u"\\DB_CurWS\\Loaded", true);
        ASSERT_TRUE(db.LoadXMLFile(key, Utf8ToUtf16(file).c_str()));
        const int32_t version = db.GetInt(key, u"Version", 0);
        const CKWStr last = db.GetStr(db.GetKeyId(u"\\DB_CurWS\\Loaded\\MakeEnv\\SrcFileList"), u"Last");
        // Version 1 must come with "one" and version 2 with "two"; any other pairing would mean
        // the file mixes two saves.
        EXPECT_TRUE((version == 1 && last.View() == u"one") || (version == 2 && last.View() == u"two"))
            << version << " " << last.ToUtf8();
        // Both versions have 10000 entries in this list, so a smaller count shows a cut-off write.
        EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_CurWS\\Loaded\\MakeEnv\\SrcFileList")), 10000);
        db.DeleteKey(key);
    }
    db.FreeDatabase();
}

TEST(ProjectCrash, KilledGroupSavesLeaveBothFilesWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("Crash.kwgrp5").toStdString();
    const std::string settings = folder.filePath("Crash.User1.kwgrp5set").toStdString();
    CKWDBAccess& db = CKWDBAccess::Instance();
    ASSERT_TRUE(db.LoadLibrary());
    ASSERT_TRUE(db.CreateDatabase(u"CrashTest"));
    std::mt19937 random(20261213);
    // Both the group file and the per-user file must show "1" or "2", the texts of the two
    // versions saved.
    const auto oneOfTheVersions = [](const CKWStr& text) { return text.View() == u"1" || text.View() == u"2"; };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(KillSaverSoon(file, random));
        // The two files are checked apart, since a kill can leave either one without the other.
        if (std::filesystem::exists(file)) {
            const int32_t key = db.GetKeyId(u"\\DB_CurWS\\Group", true);
            ASSERT_TRUE(db.LoadXMLFile(key, Utf8ToUtf16(file).c_str()));
            EXPECT_TRUE(oneOfTheVersions(db.GetStr(key, u"Version")));
            EXPECT_EQ(db.GetKeyCount(db.GetKeyIdByName(key, u"ProjectList")), 20);
            db.DeleteKey(key);
        }
        if (std::filesystem::exists(settings)) {
            const std::optional<std::u16string> text = ReadSettingsFile(settings);
            ASSERT_TRUE(text.has_value());
            const KWGroupSettings read = ParseGroupSettings(*text);
            ASSERT_EQ(read.information.size(), 2u); // "Round" and "CurProjName"
            // The first information entry carries the version that the per-user file was saved
            // with.
            EXPECT_TRUE(oneOfTheVersions(read.information[0].second));
            const int32_t key = db.GetKeyId(u"\\DB_CurWS\\Settings", true);
            ASSERT_TRUE(db.Unserialize(key, read.xml.c_str()));
            // The XML part must hold the same version as the information part, so both parts come
            // from one save.
            EXPECT_EQ(db.GetStr(key, u"Version"), read.information[0].second);
            db.DeleteKey(key);
        }
    }
    db.FreeDatabase();
}

} // namespace
