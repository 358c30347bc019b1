/*
 * Unit tests for the BITE reply helpers. They cover the text-position readers that stop at the end
 * of the text and the parser of progress reports such as "BITE2,0005;". They also cover the reader
 * of the failed test number after a "FAULT" word, the caption and message builders, the
 * continuous-display readers and the error-list entry reader. Positions count from 1, and PosOf
 * answers 0 when nothing is found, so the later tests use these helpers to locate fields. Every
 * test feeds literal replies, truncated and garbled ones among them, and checks that the result
 * only holds characters actually present.
 */
#include <gtest/gtest.h>

#include "core/program/textpos.h"
#include "core/receiver/bitereply.h"

TEST(TextPositions, ReadOnlyAsFarAsTheTextReaches)
{
    // From position 7 of "BITE2,0005;" four characters are "0005". A shorter text yields what is
    // there. A start past the end, at zero or below, or a negative count yields an empty string.
    EXPECT_EQ(CharsAt("BITE2,0005;", 7, 4), "0005");
    EXPECT_EQ(CharsAt("BITE2,00", 7, 4), "00");
    EXPECT_EQ(CharsAt("BITE", 7, 4), "");
    EXPECT_EQ(CharsAt("BITE", 0, 4), "");
    EXPECT_EQ(CharsAt("BITE", -3, 4), "");
    EXPECT_EQ(CharsAt("BITE", 2, -5), "");
    // CharsFrom takes the rest of the text from a position; position 11 is the closing ";".
    EXPECT_EQ(CharsFrom("BITE2,0005;", 11), ";");
    EXPECT_EQ(CharsFrom("BITE", 5), "");
    EXPECT_EQ(CharAt("BITE", 4), 'E');
    // Past the end CharAt yields the null character rather than reading beyond the text.
    EXPECT_EQ(CharAt("BITE", 5), '\0');
    // PosOf takes the word first and the text second. "FAULT" right after the 11-character
    // progress report is therefore found at 12.
    EXPECT_EQ(PosOf("FAULT", "BITE2,0005;FAULT TEST005;"), 12);
    EXPECT_EQ(PosOf("FAULT", "BITE2,0005;"), 0);
}

TEST(ReadBiteProgress, TakesTheTestOfAWellFormedReport)
{
    // Result is expected true only where the four digits are followed by a comma and more text,
    // and false where a ";" follows them.
    struct Case {
        const char *reply, *test;
        bool result;
    } cases[] = {
        {"BITE2,0001;", "001", false},   {"BITE2,0014,more text", "014", true},
        {"BITE5,0999;", "999", false},   {"BITE2,1234;", "1234", false},   // no leading zero to drop
        {"xxBITE2,0005;", "005", false},                                   // positions count from "BITE"
    };
    for (const Case &c : cases) {
        const auto p = ReadBiteProgress(c.reply);
        // ASSERT ends this case before p is dereferenced when parsing fails.
        ASSERT_TRUE(p) << c.reply;
        EXPECT_EQ(p->Test, c.test) << c.reply;
        EXPECT_EQ(p->Result, c.result) << c.reply;
    }
}

TEST(ReadBiteProgress, RefusesEmptyTruncatedAndNonNumericReplies)
{
    // Each must be refused: empty or cut short before the terminator, a non-digit level, a wrong
    // separator or terminator, a blank or a sign among the digits, or a fault line with no
    // progress report.
    for (const char *reply : {"", "BITE", "BITE2,00", "BITE2,0005", "BITEx,0005;", "BITE2;0005;",
                              "BITE2,00x5;", "BITE2,0005:", "FAULT TEST005;", "BITE2, 005;", "BITE2,-005;"})
        EXPECT_FALSE(ReadBiteProgress(reply)) << reply;
}

TEST(FailedTestNumber, ReadsTheNumberAfterTheFaultWord)
{
    const std::string reply = "BITE2,0005;FAULT TEST005;";
    // PosOf gives 12 here, and the number after "TEST" is read without its closing ";".
    EXPECT_EQ(FailedTestNumber(reply, PosOf("FAULT", reply), reply), "005");
    // A fault report cut short, or with no ";" in the last reply, names no test.
    const std::string cut = "BITE2,0005;FAULT TE";
    EXPECT_EQ(FailedTestNumber(cut, PosOf("FAULT", cut), cut), "");
    EXPECT_EQ(FailedTestNumber("FAULT", 1, "no semicolon"), "");
    EXPECT_EQ(FailedTestNumber("FAULT TEST005;", 1, "FAULT TEST005;"), "");   // "005;" is not a number
}

TEST(BiteTexts, CaptionsAndMessages)
{
    // Levels 2, 4 and 5 have names; any other level gives "level" followed by the number padded
    // with blanks.
    EXPECT_EQ(BiteLevelName(2), "Confidence BITE");
    EXPECT_EQ(BiteLevelName(4), "Fault finding BITE");
    EXPECT_EQ(BiteLevelName(5), "Factory BITE");
    EXPECT_EQ(BiteLevelName(3), "level    3");
    // The caption ends in ": " and the last argument is appended as it stands, so " failed."
    // leaves two blanks before the word.
    EXPECT_EQ(BiteTestCaption("Confidence BITE", "001", "Processor", "Checksum PD1", ""),
              "Confidence BITE test #001 (Processor, Checksum PD1): ");
    EXPECT_EQ(BiteTestCaption("Factory BITE", "005", "Processor", "EEPROM test", " failed."),
              "Factory BITE test #005 (Processor, EEPROM test):  failed.");
    EXPECT_EQ(BiteCompletedText("2"), "BITE level 2 completed, no faults.");
    // Unlike the caption, this text puts no blank after the comma between unit and test name.
    EXPECT_EQ(BiteCompletedFailedText("2", "005", "Processor", "EEPROM test"),
              "BITE level 2 completed, failed: last failed test #005 (Processor,EEPROM test).");
    EXPECT_EQ(BiteExecutingText("206", "Reference/BFO", "Ref Osc. varac V"),
              "Executing test #206 (Reference/BFO, Ref Osc. varac V)");
    // The number is parsed and one added, dropping leading zeros: "014" gives "15". Empty or
    // non-digit text gives no value.
    EXPECT_EQ(NextBiteTest("014"), "15");
    EXPECT_EQ(NextBiteTest("005"), "6");
    EXPECT_FALSE(NextBiteTest(""));
    EXPECT_FALSE(NextBiteTest("0x5"));
    // Test numbers as the table knows them: three digits at least.
    EXPECT_EQ(BiteTestText(1), "001");
    EXPECT_EQ(BiteTestText(206), "206");
    EXPECT_EQ(BiteTestText(1234), "1234");
}

TEST(ContinuousDisplay, ReadsLevelTestAndFaultCodeByPosition)
{
    // The level is the digit after "BITE" and the test the four digits from position 7, both read
    // as integers. Text too short or not numeric gives no value.
    EXPECT_EQ(ReadBiteLevel("BITE2,0005;"), 2);
    EXPECT_FALSE(ReadBiteLevel("BITE"));
    EXPECT_FALSE(ReadBiteLevel("BITEx,0005;"));
    EXPECT_EQ(ReadBiteTest("BITE2,0005;"), 5);
    EXPECT_FALSE(ReadBiteTest("BITE2,00"));   // truncated: "00" is too short to be read as four
    EXPECT_FALSE(ReadBiteTest("BITE2,00ab;"));
    // The code may follow "FAULT" directly or after a comma, may be negative, and needs the
    // closing ";".
    EXPECT_EQ(ReadFaultCode("FAULT0;"), 0);
    EXPECT_EQ(ReadFaultCode("FAULT5;"), 5);
    EXPECT_EQ(ReadFaultCode("FAULT,12;"), 12);
    EXPECT_EQ(ReadFaultCode("FAULT,-1;"), -1);
    EXPECT_FALSE(ReadFaultCode("FAULT"));
    EXPECT_FALSE(ReadFaultCode("FAULTx;"));
    EXPECT_FALSE(ReadFaultCode(""));

    // Codes 0 and 5 have their own text and look. Other codes give the number followed by "?", and
    // -2 leaves the look unchanged.
    EXPECT_EQ(BiteResultFor(0).Text, "passed.");
    EXPECT_EQ(BiteResultFor(0).Look, TBiteLook::Passed);
    EXPECT_EQ(BiteResultFor(5).Text, "Serious faults detected.");
    EXPECT_EQ(BiteResultFor(5).Look, TBiteLook::Serious);
    EXPECT_EQ(BiteResultFor(3).Text, "3?");
    EXPECT_EQ(BiteResultFor(-2).Text, "-2?");
    EXPECT_EQ(BiteResultFor(-2).Look, TBiteLook::Unchanged);
    EXPECT_EQ(BiteStatusText(2, "005", "Processor", "EEPROM test", "passed."),
              "BITE Level 2, test #005 (Processor, EEPROM test). Result: passed.");
}

TEST(ErrorList, ReadsEntriesAndTheEchoedIndex)
{
    // CommaPos is the position of the comma after "BITE7", counted from 1. The number is the four
    // digits after it, and the description is the text between the double quotes.
    const TErrorListEntry e = ReadErrorListEntry("BITE7,0206,\"Out of tolerance\";");
    EXPECT_EQ(e.CommaPos, 6);
    EXPECT_EQ(e.Number, "0206");
    EXPECT_EQ(e.Description, "Out of tolerance");
    EXPECT_EQ(ErrorListLine(e), "Test#: 0206 Out of tolerance");
    // Garbled entries give short fields, never a read past the end.
    EXPECT_EQ(ReadErrorListEntry("BITE7").Number, "");
    EXPECT_EQ(ReadErrorListEntry("BITE7,0206,\"no end").Description, "");
    EXPECT_EQ(ReadErrorListEntry("BITE7,0206,no quote;").Description, "");

    // The position given is that of the comma before the index, as CommaPos reports it. Position 0
    // reads "BITE", a level-2 reply is refused, and so is a reply cut at "BITE7".
    EXPECT_EQ(EchoedErrorIndex("BITE7,0002;", 6), 2);
    EXPECT_FALSE(EchoedErrorIndex("BITE7,0002;", 0));   // "BITE" is not a number
    EXPECT_FALSE(EchoedErrorIndex("BITE2,0002;", 6));
    EXPECT_FALSE(EchoedErrorIndex("BITE7", 6));
}
