// Paper texts of the page setup dialogs: what a typed text gives and how a
// size is shown again.

#include "ui/papertext.h"

#include <gtest/gtest.h>

namespace {

using vo::ui::PaperTextResult;

TEST(PaperText, ATypedTextGivesTheWidthItBeginsWithAndTheNextNumberAsTheLength)
{
    const struct {
        const char* text;
        PaperTextResult result;
        int width;
        int length;
    } cases[] = {
        {"2100 x 2970 A4纸", PaperTextResult::Ok, 2100, 2970},
        {"2100x2970", PaperTextResult::Ok, 2100, 2970},
        {"  2000*3000", PaperTextResult::Ok, 2000, 3000},
        {"2000 x 3000 自定义", PaperTextResult::Ok, 2000, 3000},
        // No width at the start, or one "%d" would not write back as typed.
        {"x 2970", PaperTextResult::NoWidth, 0, 0},
        {"A4 2100 x 2970", PaperTextResult::NoWidth, 0, 0},
        {"", PaperTextResult::NoWidth, 0, 0},
        {"+2100 x 2970", PaperTextResult::NoWidth, 0, 0},
        {"02100 x 2970", PaperTextResult::NoWidth, 0, 0},
        {"99999999999 x 2970", PaperTextResult::NoWidth, 0, 0},
        // A side below 50 millimetres; a missing length keeps the caller's 0.
        {"499 x 3000", PaperTextResult::TooSmall, 499, 3000},
        {"2100", PaperTextResult::TooSmall, 2100, 0},
        {"2100 x 499", PaperTextResult::TooSmall, 2100, 499},
        {"-600 x 3000", PaperTextResult::TooSmall, -600, 3000},
        {"500 x 500", PaperTextResult::Ok, 500, 500},
    };
    for (const auto& c : cases) {
        int width = 0;
        int length = 0;
        EXPECT_EQ(vo::ui::ParsePaperText(QString::fromUtf8(c.text), width, length), c.result) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

TEST(PaperText, ASizeShowsAsTheFirstPaperBeginningWithItElseAsCustom)
{
    EXPECT_EQ(vo::ui::FindPaperText(2100, 2970), 1);
    EXPECT_EQ(vo::ui::PaperDisplayText(2100, 2970), QStringLiteral("2100 x 2970 A4纸"));
    EXPECT_EQ(vo::ui::PaperDisplayText(1400, 2030), QStringLiteral("1400 x 2030 大32开"));
    EXPECT_EQ(vo::ui::FindPaperText(2000, 3000), -1);
    EXPECT_EQ(vo::ui::PaperDisplayText(2000, 3000), QStringLiteral("2000 x 3000 自定义"));
    // The upright A4 is listed; turned it is a paper of its own.
    EXPECT_EQ(vo::ui::PaperDisplayText(2970, 2100), QStringLiteral("2970 x 2100 自定义"));
    EXPECT_EQ(vo::ui::PaperTexts().size(), 8);
}

} // namespace
