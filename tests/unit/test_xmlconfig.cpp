/*
 * Tests TXMLConfig, which holds one root element whose attributes (section "") and child section
 * elements carry string, int32 and boolean values by section and key. Values load from bytes or a
 * file and are read with a typed default that comes back whenever the value is missing, unreadable
 * or out of range. SetValue writes and replaces an existing attribute, and ToData serializes the
 * document. SaveToFile must leave either the new file or the previous one, with no temporary file
 * beside it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <unistd.h>

#include "core/program/xmlconfig.h"
#include "tests/support/write_failure.h"

namespace {

// Sample mixes readable and unreadable values: BigInt exceeds int32, Bad has trailing characters,
// and the booleans come in three spellings each, next to Yes and Num, which are not booleans.
const QByteArray Sample = R"(<?xml version="1.0"?>
<Root ConfigVersion="1">
  <Sec Text="hello" Int="42" Neg="-7" Bad="4x" Empty="" BigInt="99999999999"
       T1="True" T2="TRUE" T3="true" F1="False" F2="false" F3="FALSE" Yes="yes" Num="1"/>
</Root>
)";

TEST(XMLConfig, ReadsValuesWithDefaults)
{
    TXMLConfig c;
    ASSERT_TRUE(c.LoadFromData(Sample));
    EXPECT_EQ(c.RootName(), "Root");
    EXPECT_EQ(c.GetValue("", "ConfigVersion", "x"), "1");
    EXPECT_EQ(c.GetValue("Sec", "Text", "x"), "hello");
    EXPECT_EQ(c.GetValue("Sec", "Empty", "x"), "");   // present but empty: as stored
    EXPECT_EQ(c.GetValue("Sec", "Missing", "x"), "x");
    EXPECT_EQ(c.GetValue("Other", "Text", "x"), "x");   // missing section
    EXPECT_EQ(c.GetValue("Sec", "Int", int32_t{5}), 42);
    EXPECT_EQ(c.GetValue("Sec", "Neg", int32_t{5}), -7);
    EXPECT_EQ(c.GetValue("Sec", "Bad", int32_t{5}), 5);
    EXPECT_EQ(c.GetValue("Sec", "Empty", int32_t{5}), 5);
    // 99999999999 does not fit an int32, so the default comes back rather than a truncated number.
    EXPECT_EQ(c.GetValue("Sec", "BigInt", int32_t{5}), 5);
    EXPECT_EQ(c.GetValue("Sec", "Missing", int32_t{5}), 5);
}

TEST(XMLConfig, BooleansInAnyCaseOtherwiseDefault)
{
    TXMLConfig c;
    ASSERT_TRUE(c.LoadFromData(Sample));
    for (const char *key : {"T1", "T2", "T3"}) {
        EXPECT_TRUE(c.GetValue("Sec", key, false)) << key;
        EXPECT_TRUE(c.GetValue("Sec", key, true)) << key;
    }
    for (const char *key : {"F1", "F2", "F3"}) {
        EXPECT_FALSE(c.GetValue("Sec", key, true)) << key;
        EXPECT_FALSE(c.GetValue("Sec", key, false)) << key;
    }
    // Only true or false in any letter case count; yes, 1, empty and missing all give back the
    // caller's default, which asking with both defaults shows.
    for (const char *key : {"Yes", "Num", "Empty", "Missing"}) {
        EXPECT_TRUE(c.GetValue("Sec", key, true)) << key;
        EXPECT_FALSE(c.GetValue("Sec", key, false)) << key;
    }
}

TEST(XMLConfig, WritesAttributesOfSectionElementsAndRoundTrips)
{
    TXMLConfig c;
    c.Clear("OmbrixConfig");
    c.SetValue("", "ConfigVersion", "1");
    // The string holds the XML special characters and a non-ASCII letter, so the round trip below
    // checks escaping and UTF-8 together.
    c.SetValue("A", "S", QString::fromUtf8("a<b>&\"c\" \xc3\xa9"));
    c.SetValue("A", "I", int32_t{-12});
    c.SetValue("B", "T", true);
    c.SetValue("B", "F", false);
    c.SetValue("A", "I", int32_t{13});   // overwrite, no duplicate

    const QByteArray xml = c.ToData();
    EXPECT_TRUE(xml.contains("<OmbrixConfig ConfigVersion=\"1\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("T=\"True\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("F=\"False\"")) << xml.toStdString();
    EXPECT_EQ(xml.count("I=\""), 1);

    TXMLConfig r;
    ASSERT_TRUE(r.LoadFromData(xml));
    EXPECT_EQ(r.RootName(), "OmbrixConfig");
    EXPECT_EQ(r.GetValue("A", "S", ""), QString::fromUtf8("a<b>&\"c\" \xc3\xa9"));
    EXPECT_EQ(r.GetValue("A", "I", int32_t{0}), 13);
    EXPECT_TRUE(r.GetValue("B", "T", false));
    EXPECT_FALSE(r.GetValue("B", "F", true));
}

TEST(XMLConfig, ClearStartsFromNothing)
{
    TXMLConfig c;
    ASSERT_TRUE(c.LoadFromData(Sample));
    c.Clear("OmbrixConfig");
    EXPECT_FALSE(c.HasValue("Sec", "Text"));
    EXPECT_FALSE(c.ToData().contains("hello"));
}

TEST(XMLConfig, MalformedOrEmptyDataIsRefused)
{
    // Empty data, an unclosed element, plain text and an unquoted attribute value are each refused
    // with an error text, and a refused load leaves nothing readable, so the default 7 comes back.
    for (const QByteArray &bad : {QByteArray(""), QByteArray("<Root><Sec a=\"1\"></Root>"),
                                  QByteArray("not xml at all"), QByteArray("<Root a=1/>")}) {
        TXMLConfig c;
        QString error;
        EXPECT_FALSE(c.LoadFromData(bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(c.GetValue("Sec", "a", int32_t{7}), 7);
    }
}

TEST(XMLConfig, FileRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Config.xml");
    TXMLConfig missing;
    QString error;
    EXPECT_FALSE(missing.LoadFromFile(path, &error));
    EXPECT_FALSE(error.isEmpty());

    TXMLConfig c("R");
    c.SetValue("S", "K", "v");
    ASSERT_TRUE(c.SaveToFile(path, &error)) << error.toStdString();
    TXMLConfig r;
    ASSERT_TRUE(r.LoadFromFile(path));
    EXPECT_EQ(r.GetValue("S", "K", ""), "v");
    // No temporary file is left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.xml"});
}

TEST(XMLConfig, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Config.xml");
    TXMLConfig old("R");
    old.SetValue("S", "K", "old");
    ASSERT_TRUE(old.SaveToFile(path));

    TXMLConfig neu("R");
    neu.SetValue("S", "K", "new");
    QString error;
    bool limited = false, saved = true;
    {
        // Nothing may print while the guard holds: the test log is a file too.
        TFullDiskGuard full;
        // Active tells whether the disk limit took hold; it is asserted only after the block, once
        // printing is allowed again.
        limited = full.Active();
        saved = neu.SaveToFile(path, &error);
    }
    ASSERT_TRUE(limited);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    if (geteuid() != 0) {   // root ignores folder permissions
        // A folder without write permission makes the save fail a second way; write permission
        // comes back afterwards so the folder can be cleaned up.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(neu.SaveToFile(path));
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    TXMLConfig r;
    ASSERT_TRUE(r.LoadFromFile(path));
    // After both failed saves the earlier value is intact and the folder still holds just the one
    // file.
    EXPECT_EQ(r.GetValue("S", "K", ""), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.xml"});
}

}   // namespace
