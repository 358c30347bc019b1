// Name rules of the state and preset manager, and the magnified window sizes.
#include <gtest/gtest.h>
#include <optional>
#include <set>

#include "core/windows/managernames.h"
#include "core/windows/windowscale.h"

using namespace ManagerNames;

namespace {
TExists In(const std::set<std::string> &files)
{
    return [files](const std::string &p) { return files.count(p) > 0; };
}
}   // namespace

TEST(ManagerNames, RenameKeepsTheTypedTextInTheSelectedFilesFolder)
{
    const std::string selected = "/h/.Ombrix/States/a.dat";
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"b", "/h/.Ombrix/States/b"},   // no ".dat" added
        {"b c.dat", "/h/.Ombrix/States/b c.dat"},
        {"..b", "/h/.Ombrix/States/..b"},   // dots inside a name are only a name
        {"a..b.dat", "/h/.Ombrix/States/a..b.dat"},
        {".hidden", "/h/.Ombrix/States/.hidden"},
        // Names that would leave the folder are refused.
        {"../x", std::nullopt},
        {"..", std::nullopt},
        {"sub/x.dat", std::nullopt},
        {"/tmp/x.dat", std::nullopt},
        {"x/", std::nullopt},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(RenameTarget(selected, typed), expected) << typed;
    EXPECT_EQ(FolderOf("/h/x/a.dat"), "/h/x/");
    EXPECT_EQ(NameOf("/h/x/a.dat"), "a.dat");
    EXPECT_EQ(FolderOf("a.dat"), "");
    EXPECT_EQ(NameOf("a.dat"), "a.dat");
}

TEST(ManagerNames, CopyTargetTakesTheSourceFolderAndCopySuffixesBuiltFromTheSource)
{
    const std::string src = "/s/a.dat";
    struct Case {
        std::string typed;
        std::set<std::string> existing;
        std::optional<std::string> expected;
    } cases[] = {
        {"new.dat", {src}, "/s/new.dat"},
        {"a.dat", {src}, "/s/a.dat - (copy 1)"},                          // the proposed name, unchanged
        {"a.dat", {src, "/s/a.dat - (copy 1)"}, "/s/a.dat - (copy 2)"},   // a second copy
        {"b.dat", {src, "/s/b.dat"}, "/s/a.dat - (copy 1)"},              // a taken name: from the source
        {"b.dat", {src, "/s/b.dat", "/s/a.dat - (copy 1)"}, "/s/a.dat - (copy 2)"},
        {"..x.dat", {src}, "/s/..x.dat"},
        // A name that would leave the folder is refused, also when it exists.
        {"/other/x.dat", {src}, std::nullopt},
        {"/other/x.dat", {src, "/other/x.dat"}, std::nullopt},
        {"../x.dat", {src}, std::nullopt},
        {"..", {src}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CopyTarget(src, c.typed, In(c.existing)), c.expected) << c.typed;
}

TEST(ManagerNames, MoveTargetIsTheNameInTheOtherFolder)
{
    EXPECT_EQ(MoveTarget("/h/.Ombrix/States/7000000-USB.dat", "/h/.Ombrix/Channels/"),
              "/h/.Ombrix/Channels/7000000-USB.dat");
}

TEST(WindowScale, MagnifiedSizesTruncateTowardZeroAndCentreMayBeNegative)
{
    using namespace WindowScale;
    EXPECT_EQ(Magnified(254, 150), 381);
    EXPECT_EQ(Magnified(54, 150), 81);
    EXPECT_EQ(Magnified(620, 150), 930);
    EXPECT_EQ(Magnified(-13, 150), -19);   // a negative font height stays negative
    EXPECT_EQ(Magnified(13, 110), 14);
    EXPECT_EQ(CentredOrigin(1920, 381), 769);
    EXPECT_EQ(CentredOrigin(800, 1241), -220);
}
