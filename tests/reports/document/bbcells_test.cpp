#include "reports/document/bbcells.h"
#include "reports/document/bbformats.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

using vo::test::BlankSheet;

// Readable codes in test texts: <G> is ESC G, <P20> is ESC P 20 FS, | is \x01.
std::string T(std::string_view readable)
{
    std::string out;
    for (std::size_t i = 0; i < readable.size(); ++i) {
        const char ch = readable[i];
        if (ch == '|') {
            out += '\x01';
        } else if (ch == '<') {
            const std::size_t close = readable.find('>', i);
            const std::string_view code = readable.substr(i + 1, close - i - 1);
            out += '\x1b';
            out += code[0];
            if (code[0] == 'O' || code[0] == 'P' || code[0] == 'Q') {
                out.append(code.substr(1));
                out += '\x1c';
            }
            i = close;
        } else {
            out += ch;
        }
    }
    return out;
}

TEST(ReportCells, SetTextPartKeepsSubTableValuesOnlyWhereTheParentShowsNothing)
{
    struct Case {
        std::string text, value;
        int part;
        std::string expected;
    };
    const Case cases[] = {
        {"1,234", "99", 3, "1,234|||"},    // shown parent text: no sub-table value
        {",", "99", 3, ",|||99"},          // commas alone count as empty
        {"甲|a|b|c", "乙", 0, "乙|a|b"},   // parent text over four parts drops the fourth
        {"|a|b|c", "乙", 0, "乙|a|b|c"},   // an empty parent keeps it
        {"甲", "x>0", 2, "甲||x>0"},       // missing parts are written empty
        {"甲|f|a", "<G>k", 1, "甲|k|a"},   // codes only in part 0
        {"<G>甲", "<H>乙", 0, "<H>乙"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetTextPart(T(c.text), T(c.value), c.part), T(c.expected)) << c.text << " " << c.part;
}

TEST(ReportCells, PartsAreReadWithOrWithoutTheParentsLeadingCodes)
{
    const std::string text = T("<G>收入<H>合计||a>0");
    EXPECT_EQ(GetTextPart(text, 1, false), "收入合计"); // an empty part reads part 0
    EXPECT_EQ(GetTextPart(text, 1, true), text.substr(0, text.find('\x01')));
    EXPECT_EQ(GetTextPart(text, 2, true), T("<G>a>0"));
    EXPECT_EQ(GetPlainPart(text, 2), "a>0");
    EXPECT_EQ(GetPlainPart(text, 3), ""); // fewer parts

    CVobbData s = BlankSheet(2, 2);
    s.aCellText[0] = T("<G>1234.5");
    s.aCellText[1] = "12a";
    s.aNumFormat[1] = {0, 2};
    s.aCellText[2] = "7";
    s.aNumFormat[2] = {-1, 0};
    EXPECT_EQ(GetCellShownText(s, 0, 0, 0, true, true), T("<G>1,234.50"));
    EXPECT_EQ(GetCellShownText(s, 1, 0, 0, true, true), "12a");
    EXPECT_EQ(GetCellShownText(s, 0, 1, 0, true, true), "7"); // a text cell
    EXPECT_EQ(GetCellEditText(s, 0, 0, 2), T("<G>"));
    EXPECT_EQ(CellName(27, 11), "AB12");

    std::vector<std::string> all;
    GetAllCellTexts(s, all, 0);
    EXPECT_EQ(all, (std::vector<std::string>{"1234.5", "12a", "7", ""}));
    PutAllCellTexts(s, {"1"}, 0); // wrong size: ignored
    EXPECT_EQ(s.aCellText[1], "12a");
    PutAllCellTexts(s, {"9", "8", "7", "6"}, 0);
    EXPECT_EQ(s.aCellText[0], T("<G>9"));
}

TEST(ReportCells, TheCodeLanguageScansDiffsAndNormalises)
{
    // A state read from codes, malformed ones included.
    CBbFontState st = ParseCodes(T("<Q255><P20><O黑体><A><C><E><G>x"), 0);
    EXPECT_EQ(st.color, 255);
    EXPECT_EQ(st.font.height, 20);
    EXPECT_EQ(st.font.faceName, "黑体");
    EXPECT_TRUE(st.font.italic && st.font.underline && st.font.strikeOut);
    EXPECT_EQ(st.font.weight, 700);
    EXPECT_EQ(ParseCodes(T("<P>x"), 1).font.height, 16); // an empty value changes nothing
    const std::string noFs = std::string("\x1bP20abc");
    EXPECT_EQ(StripCodes(noFs), "P20abc"); // only the ESC is lost
    EXPECT_EQ(VisibleLength(noFs), 6);
    EXPECT_EQ(NormalizeCodes(noFs), noFs); // the stored text does not change

    // The diff in its fixed order, back to the default.
    EXPECT_EQ(MakeCodeDiff(DefaultFontState(), st), T("<Q255><P20><O黑体><A><C><E><G>"));
    EXPECT_EQ(MakeCodeDiff(st, DefaultFontState()), T("<Q0><P16><O宋体><B><D><F><H>"));

    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"<G><H>a<G><G>b<A>", "a<G>b"}, // runs become their difference; a trailing run goes
        {"<G><A>", "<G><A>"},           // codes only: kept
        {"<I>a", "a"},                  // a code without meaning
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeCodes(T(c.text)), T(c.expected)) << c.text;
}

TEST(ReportCells, TheCaretCountsDoubleByteCharactersTwiceAndSkipsCodes)
{
    int caret = 2;
    EXPECT_EQ(InsertAtCaret(T("<G>中文"), "x", caret), T("<G>中x文"));
    EXPECT_EQ(caret, 3);
    caret = 0;
    EXPECT_EQ(InsertAtCaret(T("<G>中"), "y", caret), T("<G>y中")); // after the leading codes

    struct Case {
        std::string text;
        int caret, count;
        std::string expected;
        int caretAfter;
    };
    const Case cases[] = {
        {"a<G>中b", 3, -1, "a<G>b", 1},   // backspace takes both bytes; the code stays
        {"a<G>中b", 1, 1, "a<G>b", 1},    // delete forward over the double-byte character
        {"a中", 0, -1, "a中", 0},         // nothing before the caret
        {"ab", 2, 1, "ab", 2},            // nothing after it
        {"ab<G>c<H>", 3, -1, "ab", 2},    // at the end the trailing codes go
        {"中文字", 6, -4, "中", 2},
    };
    for (const Case& c : cases) {
        int at = c.caret;
        EXPECT_EQ(DeleteAtCaret(T(c.text), at, c.count), T(c.expected)) << c.text;
        EXPECT_EQ(at, c.caretAfter) << c.text;
    }

    std::string text = T("<G>甲乙<A>丙丁");
    EXPECT_EQ(CopyCharRange(text, 6, 2), "乙丙");
    EXPECT_EQ(text, T("<G>甲<A>丁"));
}

TEST(ReportCells, FontsGoToACharacterRangeWithTheStateRestoredAfterIt)
{
    const VoLogFont font = DefaultFontState().font;
    const std::string bold = T("<G>");
    EXPECT_EQ(ApplyFontToRange("aa bb cc", 3, 5, bold, font, 0), T("aa <G>bb<H> cc"));
    // Over a range holding the opposite code; from the start the codes lead.
    EXPECT_EQ(ApplyFontToRange(T("a<H>b"), 0, 2, bold, font, 0), T("<G>ab"));
    EXPECT_EQ(ApplyFontToRange(T("<G>ab"), 0, 2, T("<H>"), font, 0), "ab");
    VoLogFont big = font;
    big.height = 24;
    EXPECT_EQ(ApplyFontToRange(T("xy"), 1, 1, T("<P>"), big, 0), T("x<P24><P16>y"));
    EXPECT_EQ(SubstituteCodeValues(T("<O><Q>"), big, 255), T("<O宋体><Q255>"));

    std::string text = "ab 中文 cd";
    EXPECT_EQ(SplitForDistribution(text), 3);
    EXPECT_EQ(text, T("ab<I>中<I>文<I>cd"));
}

TEST(ReportCells, SelectionsHitCellsRowsAndColumnsAndGiveTheCalculatorsSum)
{
    CVobbData s = BlankSheet(3, 3);
    s.nCurCol = 1;
    s.nCurRow = 1;
    EXPECT_FALSE(IsCellSelected(s, 1, 1)); // mode 0
    EXPECT_FALSE(AddAreaOnClick(s, 2, 2, false, true));
    EXPECT_EQ(s.nSelKind, 2);
    ASSERT_EQ(s.aSelBlocks.size(), 1u);
    EXPECT_EQ(s.aSelBlocks[0], (BbRect{1, 1, 1, 1}));
    EXPECT_TRUE(IsCellSelected(s, 1, 1));
    s.rectSel = {0, 2, 2, 0};
    EXPECT_TRUE(IsCellSelected(s, -1, 1));  // every column of row 2
    EXPECT_TRUE(IsCellSelected(s, 2, -1));
    EXPECT_TRUE(IsCellSelected(s, -1, -1));
    s.rectSel = {0, 0, 2, 1};
    EXPECT_FALSE(IsCellSelected(s, 0, -1));
    EXPECT_TRUE(AddAreaOnClick(s, 0, 0, false, false));
    EXPECT_TRUE(s.aSelBlocks.empty());
    s.rectSel = {-3, 7, 9, -1};
    ClampRange(s);
    EXPECT_EQ(s.rectSel, (BbRect{0, 2, 2, 0}));

    s.aCellText[0] = "12";
    s.aCellText[1] = "货币";
    s.aCellText[3] = T("<G>3.5 ");
    s.rectSel = {0, 0, 1, 1};
    EXPECT_EQ(SumExpressionOfSelection(s, 0), "12+3.5");
    s.nSelKind = 0;
    EXPECT_EQ(SumExpressionOfSelection(s, 0), "");

    std::set<char> letters;
    s.aCellText[4] = T("a<A>b<C>c");
    s.nCurCol = s.nCurRow = 1;
    s.nSelKind = 1;
    s.nSelFrom = 1; // "b": the code before it, not the one after it
    s.nSelTo = 2;
    CBbFontState st = CollectSelectionCodes(s, 0, letters);
    EXPECT_EQ(letters, (std::set<char>{'A'}));
    EXPECT_TRUE(st.font.italic);
    s.nSelKind = 2;
    s.rectSel = {0, 0, 1, 1};
    CollectSelectionCodes(s, 0, letters);
    EXPECT_EQ(letters, (std::set<char>{'A', 'C', 'G'}));
}

TEST(ReportFormats, BordersOfTheSelectionAreReadAtItsCornersAndCompared)
{
    CVobbData s = BlankSheet(4, 4);
    CBbBorderState st;
    // One cell and two by two: the inner line is not shared.
    for (BbRect r : {BbRect{1, 1, 1, 1}, BbRect{0, 0, 1, 1}}) {
        s.nSelKind = 2;
        s.rectSel = r;
        ASSERT_TRUE(GetSelectionBorders(s, st));
        EXPECT_EQ(st.innerStyle, 1);
        EXPECT_EQ(st.innerColor, 12632256);
        EXPECT_FALSE(st.sameInnerStyle || st.sameInnerColor);
    }
    s.rectSel = {0, 0, 2, 2};
    CBbBorderChange ch;
    ch.styles[2] = 2;
    ch.setStyles[2] = true;
    ch.innerStyle = 3;
    ch.setInnerStyle = true;
    SetSelectionBorders(s, ch);
    ASSERT_TRUE(GetSelectionBorders(s, st));
    EXPECT_EQ(st.styles[2], 2);
    EXPECT_TRUE(st.sameStyles[2]);
    EXPECT_EQ(st.innerStyle, 3);
    EXPECT_TRUE(st.sameInnerStyle);
    s.aLineStyle[1 * 5 + 3].first = 1; // one line of the right edge differs
    s.aBackColor[5] = 7;
    ASSERT_TRUE(GetSelectionBorders(s, st));
    EXPECT_FALSE(st.sameStyles[2]);
    EXPECT_FALSE(st.sameBackground);
    s.aSelBlocks = {BbRect{3, 3, 3, 3}};
    EXPECT_FALSE(GetSelectionBorders(s, st));
}

} // namespace
