/*
 * Checks that clipboard text is kept apart by format number, and that Chinese characters map to
 * the initial letter of their pinyin. The clipboard steps build on each other, since each read
 * depends on what was stored last.
 */
#include "foundation/clipboard.h"
#include "foundation/pinyin.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, PlainAndPrivateFormatsRoundTripSeparately)
{
    const std::string grid = "复制hello.db\n1001\t现金\r\n1002\t银行存款\n";
    ASSERT_TRUE(SetClipboardText(grid));
    std::string text;
    EXPECT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, grid);
    EXPECT_FALSE(GetClipboardText(text, 7)); // nothing of a private format yet
    // A failed read also empties the string, which still held the grid text.
    EXPECT_EQ(text, "");

    // Storing the private format displaces the plain text set above, which is why the plain read
    // below fails.
    ASSERT_TRUE(SetClipboardText("科目\t1001", 7));
    EXPECT_TRUE(GetClipboardText(text, 7));
    EXPECT_EQ(text, "科目\t1001");
    EXPECT_FALSE(GetClipboardText(text, 8));
    EXPECT_FALSE(GetClipboardText(text)); // a private format is not plain text
    EXPECT_EQ(ClipboardMimeType(7), "application/x-vorn-clip-7");
    EXPECT_EQ(ClipboardMimeType(kClipboardText), "text/plain");
}

TEST(Pinyin, InitialsFollowTheBoundaryCharacters)
{
    struct {
        const char* text;
        char initial;
    } cases[] = {
        {"啊", 'A'}, {"八", 'B'}, {"笆", 'B'}, {"擦", 'C'}, {"发", 'F'}, {"哈", 'H'},
        {"击", 'J'}, {"喀", 'K'}, {"哦", 'O'}, {"啪", 'P'}, {"挖", 'W'}, {"昔", 'X'},
        {"压", 'Y'}, {"匝", 'Z'}, {"座", 'Z'}, {"亍", 'Z'}, // second-level characters lie above 匝
        {"，", '0'}, {"Ａ", '0'}, {"a", '0'},  {"", '0'},   {"😀", '0'},  {"会计", 'H'}, // only the first
                                                                                        // character counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPinyinInitial(c.text), c.initial) << c.text;
}

TEST(Pinyin, InitialsOfATextKeepOnlyChineseCharacters)
{
    // Characters without an initial are left out here, whereas GetPinyinInitial answers '0' for
    // them.
    EXPECT_EQ(GetPinyinInitials("会计科目"), "HJKM");
    EXPECT_EQ(GetPinyinInitials("A级客户"), "JKH");
    EXPECT_EQ(GetPinyinInitials("1001 现金（人民币）"), "XJRMB");
    EXPECT_EQ(GetPinyinInitials("abc 123"), "");
}

} // namespace
