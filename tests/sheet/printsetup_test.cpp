#include "admin/rootapp.h"
#include "foundation/colorhelp.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;

namespace {

std::unique_ptr<Database> PageTables(const vo::test::TempDir& dir)
{
    auto db = Database::Create(dir.file("2005.ykd"));
    CPrintSetup::CreatePageTables(*db);
    CPrintSetup::CreateFontTable(*db);
    return db;
}

// Widens the body margin of every layout by its step and logs each call.
class MarginModule : public CVoDataType {
public:
    MarginModule(int no, int step, std::vector<std::string>& log) : m_no(no), m_step(step), m_log(log) {}
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        Register();
    }
    void GetDefaultPageSetup(int layout, const std::string& mode, CPrintSetup& s) override
    {
        m_log.push_back(std::to_string(m_no) + ":" + std::to_string(layout) + "/" + mode + " left " +
                        std::to_string(s.PageLeft));
        s.PageLeft += m_step;
    }

private:
    int m_no, m_step;
    std::vector<std::string>& m_log;
};

} // namespace

TEST(PrintSetup, TheTablesHaveTheirColumnsInOrder)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    auto names = [&](const char* table) {
        std::vector<std::string> out;
        for (const auto& f : db->Fields(table))
            out.push_back(f.type == vo::db::FieldType::Text
                              ? std::string(f.name).append("(").append(std::to_string(f.size)).append(")")
                              : f.name);
        return out;
    };
    EXPECT_EQ(names("VOPAGESET"),
              (std::vector<std::string>{
                  "nFlag",     "sFieldMode(20)", "AllPage",    "SelectPage", "MaxPage",   "FromPage",
                  "ToPage",    "PageRow",        "PageWidth",  "PageLength", "PageLeft",  "PageTop",
                  "PageRight", "PageBottom",     "PageCopies", "TopicColor", "HeadColor", "TextColor",
                  "TailColor", "OutBox",         "FormLine"}));
    EXPECT_EQ(names("FIELDWIDTH"), (std::vector<std::string>{"NFLAG", "SFIELDMODE(20)", "NFIELD", "NWIDTH"}));
    EXPECT_EQ(names("VOFONT"), (std::vector<std::string>{"nFlag", "sFieldMode(20)", "nOrd", "lfHeight",
                                                         "lfWidth", "lfEscapement", "lfOrientation",
                                                         "lfWeight", "lfItalic", "lfUnderline", "lfStrikeOut",
                                                         "lfCharSet", "lfOutPrecision", "lfClipPrecision",
                                                         "lfQuality", "lfPitchAndFamily", "lfFaceName(60)"}));
    EXPECT_THROW(CPrintSetup::CreatePageTables(*db), vo::db::DbError);
}

TEST(PrintSetup, ASavedSetupIsReadBackAndSavingAgainReplacesIt)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);

    CPrintSetup s;
    s.PageCopies = 2;
    s.OutBox = 0xFF;
    s.Fonts[0].height = 24;
    s.Fonts[0].faceName = "O'Neil 黑体";
    s.Fonts[3].italic = 1;
    s.Fonts[3].weight = 700;
    s.Fonts[2].charSet = 255;
    s.FieldWidths = {120, 80, 300};
    s.Save(*db, 120, "0");
    s.FieldWidths = {90, 60};
    s.Save(*db, 120, "0");

    CPrintSetup other;
    other.PageLeft = 1; // another key of the same layout stays apart
    other.Save(*db, 120, "1'");

    CPrintSetup r;
    r.Load(*db, 120, "0");
    EXPECT_FALSE(r != s);
    EXPECT_EQ(r.sFieldMode, "0");
    EXPECT_EQ(r.Fonts[0].faceName, "O'Neil 黑体");
    EXPECT_EQ(r.Fonts[2].charSet, 255);
    EXPECT_EQ(r.FieldWidths, (std::vector<int>{90, 60}));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOPAGESET").GetLong(0), 2);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOFONT").GetLong(0), 8);
    r.Load(*db, 120, "1'");
    EXPECT_EQ(r.PageLeft, 1);
}

TEST(PrintSetup, ANewRecordHoldsTheBuiltInPageValuesAndFonts)
{
    const CPrintSetup s;
    EXPECT_EQ(
        (std::vector<int>{s.AllPage, s.SelectPage, s.MaxPage, s.FromPage, s.ToPage, s.PageRow, s.PageWidth,
                          s.PageLength, s.PageLeft, s.PageTop, s.PageRight, s.PageBottom, s.PageCopies}),
        (std::vector<int>{1, 0, 5, 1, 1, 25, 2100, 2970, 200, 200, 200, 200, 1}));
    EXPECT_EQ(s.TopicColor, static_cast<int>(GetWindowTextColor()));
    EXPECT_EQ(s.FormLine, s.TopicColor);
    const std::pair<int, const char*> fonts[] = {
        {-29, "黑体"}, {-14, "楷体_GB2312"}, {-14, "宋体"}, {-14, "楷体_GB2312"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Fonts[i].height, fonts[i].first) << i;
        EXPECT_EQ(s.Fonts[i].faceName, fonts[i].second) << i;
        EXPECT_EQ(s.Fonts[i].weight, 400);
        EXPECT_EQ(s.Fonts[i].charSet, 134);
        EXPECT_EQ(s.Fonts[i].pitchAndFamily, 32);
    }
    EXPECT_TRUE(s.FieldWidths.empty());
    EXPECT_TRUE(s.sFieldMode.empty());

    // Resetting keeps the widths and the key text.
    CPrintSetup t;
    t.PageRow = 40;
    t.Fonts[1].italic = 1;
    t.FieldWidths = {5};
    t.sFieldMode = "3";
    t.ResetDefaults();
    EXPECT_EQ(t.PageRow, 25);
    EXPECT_EQ(t.Fonts, s.Fonts);
    EXPECT_EQ(t.FieldWidths, (std::vector<int>{5}));
    EXPECT_EQ(t.sFieldMode, "3");
}

TEST(PrintSetup, ALandscapePageIsStoredAsItsUprightPaper)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    const struct {
        int copies, width, length, storedWidth, storedLength;
    } cases[] = {{0, 2970, 2100, 2100, 2970}, {1, 2970, 2100, 2970, 2100}, {1, 2100, 2970, 2100, 2970}};
    for (const auto& c : cases) {
        CPrintSetup s;
        s.PageCopies = c.copies;
        s.PageWidth = c.width;
        s.PageLength = c.length;
        s.Save(*db, 7, "0");
        auto rs = db->Query("SELECT PageWidth,PageLength FROM VOPAGESET WHERE nFlag=7");
        EXPECT_EQ(rs.GetLong(0), c.storedWidth);
        EXPECT_EQ(rs.GetLong(1), c.storedLength);
        CPrintSetup r;
        r.Load(*db, 7, "0");
        EXPECT_EQ(r.PageWidth, c.width);
        EXPECT_EQ(r.PageLength, c.length);
    }
}

TEST(PrintSetup, AKeyWithoutRowsTakesTheModuleDefaultsAndNoWidths)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    CRootApp app;
    std::vector<std::string> log;
    app.AddModule(std::make_unique<MarginModule>(1, 10, log));

    CPrintSetup r;
    r.Fonts[0].faceName = "别的";
    r.FieldWidths = {1, 2};
    r.Load(*db, 999, "4");
    EXPECT_EQ(r.PageLeft, 210);
    EXPECT_EQ(r.Fonts[0].faceName, "黑体");
    EXPECT_TRUE(r.FieldWidths.empty()); // also when a hook set widths
    EXPECT_EQ(r.sFieldMode, "4");
    EXPECT_EQ(log, (std::vector<std::string>{"1:999/4 left 200"}));

    // A page row without font rows: the fonts stay what the record held.
    CPrintSetup page;
    page.PageTop = 300;
    page.Save(*db, 5, "0");
    db->Execute("DELETE FROM VOFONT");
    CPrintSetup kept;
    kept.Fonts[2].faceName = "仿宋";
    kept.Load(*db, 5, "0");
    EXPECT_EQ(kept.PageTop, 300);
    EXPECT_EQ(kept.Fonts[2].faceName, "仿宋");
}

TEST(PrintSetup, RecordsDifferInPageValuesWidthsAndFontsButNotInTheKey)
{
    CPrintSetup a;
    CPrintSetup b;
    b.sFieldMode = "9";
    EXPECT_FALSE(a != b);
    b.FieldWidths = {0};
    EXPECT_TRUE(a != b);
    b = a;
    b.FormLine = 1;
    EXPECT_TRUE(a != b);
    b = a;
    b.Fonts[3].faceName = "宋体 ";
    EXPECT_TRUE(a != b);

    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {}), 0);
    b.FieldWidths = {4};
    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {}), 0);
    EXPECT_EQ(b.FieldWidths, (std::vector<int>{4}));
    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {8, 9, 10}), 3);
    EXPECT_EQ(b.FieldWidths, (std::vector<int>{8, 9, 10}));
}

TEST(PrintSetup, AFailedSaveLeavesTheStoredSetupWhole)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    CPrintSetup old;
    old.PageLeft = 150;
    old.FieldWidths = {3, 4};
    old.Save(*db, 8, "2");

    // A face name wider than its column fails the last font insert.
    CPrintSetup bad;
    bad.Fonts[3].faceName = std::string(61, 'x');
    EXPECT_THROW(bad.Save(*db, 8, "2"), vo::db::DbError);
    CPrintSetup r;
    r.Load(*db, 8, "2");
    EXPECT_FALSE(r != old);
}

TEST(PrintSetup, DefaultsAreAdjustedByEveryModuleInTurn)
{
    CRootApp app;
    std::vector<std::string> log;
    app.AddModule(std::make_unique<MarginModule>(1, 10, log));
    app.AddModule(std::make_unique<MarginModule>(6, 5, log));

    CPrintSetup s;
    s.PageLeft = 7;
    s.PageTop = 9;
    s.ApplyDefaults(145, "0");
    EXPECT_EQ(s.PageLeft, 215);
    EXPECT_EQ(s.PageTop, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"1:145/0 left 200", "6:145/0 left 210"}));
}
