// Reading only regular files and replacing files safely, on real files in a
// temporary folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/program/fileio.h"
#include "core/program/startup.h"
#include "tests/support/scoped_override.h"

namespace {

// Writes with plain QFile rather than the code under test, so each case starts from a known file.
// An ASSERT inside this void helper returns only from the helper, not from the calling test.
void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, so a comparison against expected contents
// fails instead of crashing.
QByteArray ReadRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The final flush to disk failing, as a disk that cannot take the data reports it.
int FailingSync(int)
{
    // Setting errno before returning -1 matches how a failing system call reports. The test then
    // expects the returned error text to name the failed flush.
    errno = EIO;
    return -1;
}

// A save killed between its write and its flush.
int DyingSync(int) { ::_exit(0); }

// Each test gets a fresh QTemporaryDir, which is removed along with the fixture, so files made in
// one test never reach another.
class FileIO : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.path() + "/" + name; }
    // Hidden and System are included so that dot-prefixed temporary files and special entries such
    // as the fifo are listed and counted.
    QStringList Files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir dir;
};

}   // namespace

// One entry of each kind is checked against both ReadRegularFile and OpenRegularFile. The result
// is Ok only for a regular file or a link to one, Missing for an absent or dangling name, and
// Error for a folder or a pipe. The buffer starts as "untouched", so every non-Ok case must leave
// it unchanged, and an error text is expected only with Error.
TEST_F(FileIO, ReadTakesOnlyRegularFilesAndNeverBlocks)
{
    WriteRaw(Path("plain"), "0123456789");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // A fifo with no writer: a blocking open for reading waits until a writer appears.
    ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("plain"), Path("link")));
    // The link points at a name that is never created, so following it finds nothing.
    ASSERT_TRUE(QFile::link(Path("gone"), Path("dangling")));
    struct Case {
        const char *name;
        qint64 max;
        TFileRead result;
        QByteArray data;
    };
    // The "plain" case with max 4 shows that max caps the read: 4 of the 10 bytes come back, still
    // as Ok.
    const Case cases[] = {
        {"plain", 100, TFileRead::Ok, "0123456789"},        {"plain", 4, TFileRead::Ok, "0123"},
        {"link", 100, TFileRead::Ok, "0123456789"},         {"missing", 100, TFileRead::Missing, "untouched"},
        {"dangling", 100, TFileRead::Missing, "untouched"}, {"folder", 100, TFileRead::Error, "untouched"},
        {"pipe", 100, TFileRead::Error, "untouched"},
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.max));
        QByteArray data = "untouched";
        QString error;
        EXPECT_EQ(ReadRegularFile(Path(c.name), c.max, data, &error), c.result);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(error.isEmpty(), c.result != TFileRead::Error);
        // The open alone, as a reader in pieces takes it.
        TUniqueFd fd;
        // The open alone must classify each entry exactly as the full read does, and fd holds a
        // descriptor only on Ok.
        EXPECT_EQ(OpenRegularFile(Path(c.name), fd), c.result);
        EXPECT_EQ(fd.Valid(), c.result == TFileRead::Ok);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << "nothing waits for a writer";
}

// The manual and the licence: a pipe or a device in their place gives no
// text at once, and a huge file only its beginning.
TEST_F(FileIO, TextFilesAreReadOnlyFromRegularFilesUpToTheLimit)
{
    WriteRaw(Path("manual"), "Gr\xc3\xbc\xc3\x9f dich\n");
    ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
    // /dev/zero is a character device that yields bytes without end. IsPlainFile rejects the link,
    // and ReadTextFile returns an empty string instead of reading.
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero")));
    ASSERT_TRUE(QFile::link(Path("manual"), Path("link")));
    // This file is ten bytes past TextFileLimit. It still counts as plain, and ReadTextFile
    // returns exactly TextFileLimit characters.
    WriteRaw(Path("huge"), QByteArray(TextFileLimit + 10, 'x'));
    struct Case {
        const char *name;
        bool plain;
        QString text;
    };
    const Case cases[] = {
        {"manual", true, QString::fromUtf8("Gr\xc3\xbc\xc3\x9f dich\n")},
        {"link", true, QString::fromUtf8("Gr\xc3\xbc\xc3\x9f dich\n")},
        {"pipe", false, QString()},
        {"zero", false, QString()},
        {"missing", false, QString()},
        {"huge", true, QString(TextFileLimit, 'x')},
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A missing file counts as not plain, and its text is empty.
        EXPECT_EQ(IsPlainFile(Path(c.name).toStdString()), c.plain);
        EXPECT_EQ(ReadTextFile(Path(c.name)), c.text);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10))
        << "nothing waits for a writer";
}

// Saves once with FailingSync installed and then once without it. After the failed save the old
// contents remain and the folder holds only Config.xml, so the temporary file was removed.
TEST_F(FileIO, ReplaceKeepsTheOldFileWhenTheFlushToDiskFails)
{
    WriteRaw(Path("Config.xml"), "old");
    // Mode 0600 is set here; after the successful replace the stat check expects the same mode.
    ASSERT_TRUE(QFile::setPermissions(Path("Config.xml"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        // The block ends the guard's lifetime; the second ReplaceFile below expects a working
        // flush once the guard is gone.
        const TSyncGuard failing(&FailingSync);
        QString error;
        EXPECT_FALSE(ReplaceFile(Path("Config.xml"), "new", &error));
        EXPECT_TRUE(error.contains("flush to disk failed")) << error.toStdString();
    }
    EXPECT_EQ(ReadRaw(Path("Config.xml")), "old");
    EXPECT_EQ(Files(), QStringList{"Config.xml"}) << "no temporary file left";

    // With a working flush the contents and the permissions are the new file's.
    ASSERT_TRUE(ReplaceFile(Path("Config.xml"), "new"));
    EXPECT_EQ(ReadRaw(Path("Config.xml")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(Path("Config.xml").toLocal8Bit().constData(), &st), 0);
    // Masking with 0777 drops the file-type bits and keeps only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Files(), QStringList{"Config.xml"});
}

// state.dat starts as a link to real/state.dat holding "old". ReplaceFile writes through the link,
// so both names read "new" and the link remains. ReplaceEntry puts a regular file in the link's
// place, so state.dat reads "new" while the target keeps "old".
TEST_F(FileIO, ReplacingAtASymbolicLinkWritesItsTargetOrTheEntryItself)
{
    struct Case {
        const char *what;
        bool (*replace)(const QString &, const QByteArray &, QString *);
        bool staysLink;
        QByteArray target;   // what the link pointed to afterwards
    };
    const Case cases[] = {
        {"ReplaceFile keeps the link", &ReplaceFile, true, "new"},
        {"ReplaceEntry replaces the link itself", &ReplaceEntry, false, "old"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    for (const Case &c : cases) {
        WriteRaw(Path("real/state.dat"), "old");
        // Removes the entry left by the previous case; on the first pass nothing is there and the
        // failed remove is ignored.
        QFile::remove(Path("state.dat"));
        ASSERT_TRUE(QFile::link(Path("real/state.dat"), Path("state.dat")));
        ASSERT_TRUE(c.replace(Path("state.dat"), "new", nullptr)) << c.what;
        EXPECT_EQ(QFileInfo(Path("state.dat")).isSymLink(), c.staysLink) << c.what;
        EXPECT_EQ(ReadRaw(Path("state.dat")), "new") << c.what;
        EXPECT_EQ(ReadRaw(Path("real/state.dat")), c.target) << c.what;
        // Files lists only file entries at the top level, not the "real" folder, so a single name
        // means no temporary file was left beside state.dat.
        EXPECT_EQ(Files(), QStringList{"state.dat"}) << "no temporary file left";
    }
}

// A child process dies inside ReplaceFile after writing its temporary file. InitVersionAndFolders
// must then delete such leftovers in the configuration folder and in States, while keeping every
// name that differs from the temporary-name form.
TEST_F(FileIO, TemporaryFilesOfAKilledSaveGoAtTheNextStart)
{
    const QString home = dir.path();
    const QString config = home + "/.Ombrix/";
    ASSERT_TRUE(QDir().mkpath(config + "States"));
    WriteRaw(config + "Laststate.dat", "old");
    // The save dies after writing its temporary file, before the rename.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // DyingSync ends the child at the flush, so only the temporary file is written and
        // Laststate.dat keeps "old".
        const TSyncGuard dying(&DyingSync);
        ReplaceFile(config + "Laststate.dat", "half-way");
        ::_exit(1);   // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The glob looks for a dot, the file name, ".save-" and a suffix. Exactly one such file must
    // exist, and IsReplaceTempName must accept its name.
    const QStringList left =
        QDir(config).entryList(QStringList{".Laststate.dat.save-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(IsReplaceTempName(left[0])) << left[0].toStdString();
    EXPECT_EQ(ReadRaw(config + "Laststate.dat"), "old");

    // Names that only look alike are somebody else's and stay.
    const QStringList others = {"Laststate.dat.save-abc123", ".Laststate.dat.save-abc12", ".x.save-abc1234",
                                ".Laststate.dat.save-abc12!", "notes.txt"};
    for (const QString &name : others)
        WriteRaw(config + "States/" + name, "keep");
    // A leading dot and a six-character suffix of letters and digits match the form, so this file
    // is removed.
    WriteRaw(config + "States/.Night.dat.save-Zz09aB", "leftover");

    const TProgramVersion version{0, 3, 0, 13};
    // The home folder is the temporary directory, so startup looks for .Ombrix there. Afterwards
    // only Laststate.dat may remain beside the States folder.
    InitVersionAndFolders(&version, home.toStdString(), home.toStdString() + "/doc/");
    EXPECT_EQ(QDir(config).entryList(QDir::Files | QDir::Hidden), QStringList{"Laststate.dat"});
    QStringList kept = QDir(config + "States").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected = others;
    expected.sort();
    // Both lists are sorted so that only the set of names is compared, not the listing order.
    kept.sort();
    EXPECT_EQ(kept, expected);
}
