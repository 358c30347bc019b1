/*
 * Exercises the receiver state files: one 124-byte TRXState record per file, a channel table
 * written as one file of 100 such records, the listing of preset names, and the default name for a
 * stored state. The helpers build byte images from a fixed pattern, so padding bytes can be traced
 * through a load and a save. In every case shown here except Ok, a reader reports a TReadResult
 * and leaves its target as it was. A writer returns false on failure and the previous file stays.
 * The fixture gives each test its own temporary folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/receiver/statefiles.h"
#include "tests/support/write_failure.h"

namespace {

// Byte i is (i * 13 + seed) mod 256, so seed 1 gives 1, 14, 27 and so on. Since 13 is odd, the
// pattern repeats only every 256 bytes, so a shifted or dropped byte shows up in a comparison.
QByteArray Bytes(int n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 13 + seed) & 0xFF);
    return b;
}

// Little-endian: the lowest 8 bits go first, so 1000 is stored as E8 03 00 00.
void PutInt32(QByteArray &b, int offset, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}

// A record image whose boolean bytes are 0 or 1, so it reads back byte for byte,
// and whose fields sent to the receiver are within their ranges; every other
// byte, padding included, follows the seed.
QByteArray StateImageWithPadding(int seed)
{
    QByteArray b = Bytes(int(TRXState::ImageSize), seed);
    for (int pos : {16, 48, 56, 64, 80, 88, 112, 113, 114, 115, 120})
        b[pos] = char(b[pos] & 1);
    PutInt32(b, 4, seed % 3);                 // AGCMode
    PutInt32(b, 8, seed % 5);                 // AGCTime
    PutInt32(b, 24, -100 * seed);             // BFOHz
    PutInt32(b, 40, seed);                    // BWNumber
    PutInt32(b, 44, 1 + seed % 3);            // BWType
    // With seed 5 the frequency is 5000015 Hz and the filter type is 1 + 2 = 3, both accepted by
    // the range check.
    PutInt32(b, 68, 1000003 * seed);          // FreqHz
    PutInt32(b, 72, seed % 2 ? 100 : 1000);   // TuneStep
    return b;
}

void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadRaw(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which never equals a written image.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TRXState SampleState()
{
    TRXState s;
    s.FreqHz = 7000000;
    s.Mode = 2;
    s.BFOHz = -500;
    s.AGCMode = 2;
    s.AGCTime = 4;
    s.SquelchOn = true;
    s.TuneEnabled = true;
    return s;
}

class StateFiles : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

}   // namespace

TEST_F(StateFiles, StateRecordRoundTripsThroughItsByteImage)
{
    const TRXState s = SampleState();
    ASSERT_TRUE(WriteStateFile(Path("s.dat"), s));
    const QByteArray raw = ReadRaw(Path("s.dat"));
    const auto image = s.ToImage();
    ASSERT_EQ(raw.size(), 124);
    // The file holds exactly the 124-byte image from ToImage, with nothing before or after it.
    EXPECT_EQ(raw, QByteArray(reinterpret_cast<const char *>(image.data()), 124));

    TRXState back;
    EXPECT_EQ(ReadStateFile(Path("s.dat"), back), TReadResult::Ok);
    EXPECT_EQ(back, s);
}

TEST_F(StateFiles, PaddingBytesOfAStoredRecordSurviveLoadAndSave)
{
    const QByteArray original = StateImageWithPadding(5);
    WriteRaw(Path("in.dat"), original);
    TRXState s;
    ASSERT_EQ(ReadStateFile(Path("in.dat"), s), TReadResult::Ok);
    ASSERT_TRUE(WriteStateFile(Path("out.dat"), s));
    // Output equal to the input byte for byte shows that a loaded state keeps its padding and
    // writes it back unchanged.
    EXPECT_EQ(ReadRaw(Path("out.dat")), original);
}

TEST_F(StateFiles, SingleRecordReaderTakesOnlyAWholeRecordFromTheStart)
{
    const QByteArray record = StateImageWithPadding(9);
    // The expected state is decoded from the same image, so the check does not depend on the field
    // layout.
    const TRXState expected = TRXState::FromImage(
        std::span<const uint8_t, 124>(reinterpret_cast<const uint8_t *>(record.constData()), 124));
    struct Case {
        const char *what;
        QByteArray content;   // empty with `create` false: no file
        bool create;
        TReadResult result;
    };
    // Only the length counts: under 124 bytes is Short, while 124 or more is Ok and takes the
    // first 124.
    const Case cases[] = {
        {"missing", {}, false, TReadResult::Missing},
        {"empty", {}, true, TReadResult::Short},
        {"100 bytes", record.left(100), true, TReadResult::Short},
        {"123 bytes", record.left(123), true, TReadResult::Short},
        {"124 bytes", record, true, TReadResult::Ok},
        {"200 bytes", record + Bytes(76, 77), true, TReadResult::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QString("case-%1.dat").arg(c.what));
        if (c.create)
            WriteRaw(path, c.content);
        TRXState s = SampleState();
        EXPECT_EQ(ReadStateFile(path, s), c.result);
        // On any result but Ok, the target keeps its SampleState values.
        EXPECT_EQ(s, c.result == TReadResult::Ok ? expected : SampleState());
    }
}

TEST_F(StateFiles, ARecordWithAFieldOutOfRangeIsRefusedWhole)
{
    struct Case {
        const char *what;
        void (*damage)(TRXState &);
        bool ok;
    };
    // Each case changes one field of a valid record, and the range check and the reader must
    // agree. Limits traced here: frequency 0 to 29999999, BFO down to -9900 but not 9901, and
    // filter number 0 to 99. Filter type 4, AGC mode 3 and AGC time 5 are refused. Tuning step -1
    // is kept, 50 is refused, and an unknown mode is accepted.
    const Case cases[] = {
        {"as saved", [](TRXState &) {}, true},
        {"all zero: saved before the receiver reported", [](TRXState &s) { s = TRXState{}; }, true},
        {"top frequency", [](TRXState &s) { s.FreqHz = 29999999; }, true},
        {"frequency above the top", [](TRXState &s) { s.FreqHz = 30000000; }, false},
        {"negative frequency", [](TRXState &s) { s.FreqHz = -1; }, false},
        {"BFO at its limits", [](TRXState &s) { s.BFOHz = -9900; }, true},
        {"BFO beyond", [](TRXState &s) { s.BFOHz = 9901; }, false},
        {"filter type 4", [](TRXState &s) { s.BWType = 4; }, false},
        {"filter number 99", [](TRXState &s) { s.BWNumber = 99; }, true},
        {"filter number 100", [](TRXState &s) { s.BWNumber = 100; }, false},
        {"negative filter number", [](TRXState &s) { s.BWNumber = -1; }, false},
        {"AGC mode 3", [](TRXState &s) { s.AGCMode = 3; }, false},
        {"AGC time 5", [](TRXState &s) { s.AGCTime = 5; }, false},
        {"AGC time LK11n", [](TRXState &s) { s.AGCTime = 4; }, true},
        {"tuning off", [](TRXState &s) { s.TuneStep = -1; }, true},
        {"tuning step 50", [](TRXState &s) { s.TuneStep = 50; }, false},
        {"damaged tuning step", [](TRXState &s) { s.TuneStep = -282068152; }, false},
        {"unknown mode: restored in CW", [](TRXState &s) { s.Mode = 12; }, true},
        {"scan flag set", [](TRXState &s) { s.ScanFlag = true; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TRXState stored = SampleState();
        // A valid step, so the unchanged record passes and only the damaged field can fail.
        stored.TuneStep = 100;
        c.damage(stored);
        EXPECT_EQ(WireFieldsInRange(stored), c.ok);
        // Writing does not check ranges, so a bad record reaches the disk and the reader's refusal
        // can be tested.
        ASSERT_TRUE(WriteStateFile(Path("s.dat"), stored));
        TRXState s = SampleState();
        EXPECT_EQ(ReadStateFile(Path("s.dat"), s), c.ok ? TReadResult::Ok : TReadResult::Invalid);
        EXPECT_EQ(s, c.ok ? stored : SampleState());
    }

    // One damaged channel makes the whole table unreadable; the table in use stays.
    TRXChannels table;
    for (int i = 0; i < TRXChannels::Count; ++i)
        table[i].FreqHz = 100000 * i;
    // One channel out of range makes the reader refuse all 100 records rather than load the other
    // 99.
    table[57].AGCMode = -307428513;
    ASSERT_TRUE(WriteChannelsFile(Path("RXChan.dat"), table));
    TRXChannels inUse;
    inUse[3].FreqHz = 1234;
    const TRXChannels before = inUse;
    EXPECT_EQ(ReadChannelsFile(Path("RXChan.dat"), inUse), TReadResult::Invalid);
    EXPECT_EQ(inUse, before);
}

TEST_F(StateFiles, AFolderOrAPipeIsAReadErrorAndNeverBlocks)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));
    // A named pipe with no writer would block an ordinary read; a prompt Error result shows the
    // reader does not wait on it.
    ASSERT_EQ(mkfifo(Path("pipe.dat").toLocal8Bit().constData(), 0600), 0);
    for (const char *name : {"folder.dat", "pipe.dat"}) {
        TRXState s = SampleState();
        EXPECT_EQ(ReadStateFile(Path(name), s), TReadResult::Error) << name;
        EXPECT_EQ(s, SampleState());
    }
}

TEST_F(StateFiles, ChannelTableIsOneFileOfAHundredRecords)
{
    TRXChannels table;
    for (int i = 0; i < TRXChannels::Count; ++i) {
        table[i].FreqHz = 100000 * i;
        // Every third channel is flagged, so a table that came back with all flags alike would not
        // pass.
        table[i].ScanFlag = i % 3 == 0;
    }
    ASSERT_TRUE(WriteChannelsFile(Path("RXChan.dat"), table));
    // 100 records of 124 bytes each, with no header.
    EXPECT_EQ(QFileInfo(Path("RXChan.dat")).size(), 12400);

    TRXChannels back;
    EXPECT_EQ(ReadChannelsFile(Path("RXChan.dat"), back), TReadResult::Ok);
    EXPECT_EQ(back, table);

    // Extra bytes are ignored; a file one byte short leaves the table alone.
    WriteRaw(Path("long.dat"), ReadRaw(Path("RXChan.dat")) + Bytes(50));
    TRXChannels fromLong;
    EXPECT_EQ(ReadChannelsFile(Path("long.dat"), fromLong), TReadResult::Ok);
    EXPECT_EQ(fromLong, table);

    // 12399 bytes, one short of the full table.
    WriteRaw(Path("short.dat"), ReadRaw(Path("RXChan.dat")).left(12399));
    TRXChannels untouched;
    untouched[5].FreqHz = 1234;
    const TRXChannels before = untouched;
    EXPECT_EQ(ReadChannelsFile(Path("short.dat"), untouched), TReadResult::Short);
    EXPECT_EQ(untouched, before);
}

TEST_F(StateFiles, FailedWritesKeepThePreviousFile)
{
    // Full disk: the new contents do not fit.
    const QByteArray oldState = StateImageWithPadding(3);
    // Raw bytes rather than a valid table; they are only compared after the failed writes.
    const QByteArray oldChannels = Bytes(12400, 4);
    WriteRaw(Path("Laststate.dat"), oldState);
    WriteRaw(Path("RXChan.dat"), oldChannels);
    TRXChannels table;
    table[0].FreqHz = 42;
    {
        TFullDiskGuard full(64);
        // The test stops here if the limit could not be set, instead of blaming the writers.
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(WriteStateFile(Path("Laststate.dat"), SampleState()));
        EXPECT_FALSE(WriteChannelsFile(Path("RXChan.dat"), table));
    }
    EXPECT_EQ(ReadRaw(Path("Laststate.dat")), oldState);
    EXPECT_EQ(ReadRaw(Path("RXChan.dat")), oldChannels);
    // Only the two old files remain, hidden ones included, so a failed write leaves no partial
    // file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";

    // A folder that cannot exist: its parent is a regular file.
    WriteRaw(Path("plain"), "x");
    // The folder cannot be made because a file of that name is in the way, and both writers report
    // false.
    EXPECT_FALSE(WriteStateFile(Path("plain/s.dat"), SampleState()));
    EXPECT_FALSE(WriteChannelsFile(Path("plain/RXChan.dat"), table));
}

TEST(PresetNames, DatFilesOnlySortedIgnoringCaseWithoutDuplicates)
{
    struct Case {
        QStringList files;
        QStringList names;
    };
    // Only names ending in lowercase ".dat" count: c.DAT, y.Dat and x.dat.bak are dropped, and
    // ".dat" has no name. Sorting ignores case but keeps the spelling, and of names that differ
    // only in case the first in the list wins. Digits sort as text, so 14200000 comes before
    // 7000000.
    const Case cases[] = {
        {{"b.dat", "A.dat", "c.DAT"}, {"A", "b"}},
        {{}, {}},
        {{"notes.txt", "x.dat.bak", "y.Dat", ".dat"}, {}},
        {{"beta.dat", "Alpha.dat", "alpha2.dat", "ALPHA.dat"}, {"Alpha", "alpha2", "beta"}},
        {{"A.dat", "a.dat"}, {"A"}},
        {{"a.dat", "A.dat"}, {"a"}},
        {{"7000000-LSB.dat", "14200000-USB.dat"}, {"14200000-USB", "7000000-LSB"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PresetNames(c.files), c.names) << c.files.join(",").toStdString();
}

TEST_F(StateFiles, PresetNamesInDirListsTheFolder)
{
    for (const char *name : {"b.dat", "A.dat", "c.DAT"})
        WriteRaw(Path(name), Bytes(124));
    // A folder is left out even when its name ends in .dat, and a folder that does not exist gives
    // an empty list.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.dat"));
    EXPECT_EQ(PresetNamesInDir(dir.path()), QStringList({"A", "b"}));
    EXPECT_TRUE(PresetNamesInDir(Path("nowhere")).isEmpty());
}

TEST(DefaultStateFileName, FrequencyAsShownThenModeText)
{
    struct Case {
        int32_t hz, mode;
        const char *name;
    };
    // The name is the frequency in Hz, a dash and the mode text: 1 USB, 2 LSB, 3 AM, 4 FM, 5 CW, 6
    // FSK, 7 ISBU and 8 ISBL. Any other mode gives an empty text, and 500 Hz is written as 0500.
    const Case cases[] = {
        {29999999, 1, "29999999-USB.dat"},  {7000000, 2, "7000000-LSB.dat"},
        {500000, 3, "500000-AM.dat"},       {7000000, 5, "7000000-CW.dat"},
        {10000000, 4, "10000000-FM.dat"},   {1234567, 6, "1234567-FSK.dat"},
        {14200000, 7, "14200000-ISBU.dat"}, {14200000, 8, "14200000-ISBL.dat"},
        {29999999, 0, "29999999-.dat"},     {7000000, 12, "7000000-.dat"},
        {7000000, -1, "7000000-.dat"},      {500, 1, "0500-USB.dat"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultStateFileName(c.hz, c.mode).toStdString(), c.name) << c.hz << " " << c.mode;
}
