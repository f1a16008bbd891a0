#include "admin/rootapp.h"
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
            out.push_back(f.name +
                          (f.type == vo::db::FieldType::Text ? "(" + std::to_string(f.size) + ")" : ""));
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
    s.PageWidth = 2970;
    s.PageLength = 2100;
    s.PageCopies = 2;
    s.OutBox = 0;
    s.m_fonts[0].height = 24;
    s.m_fonts[0].faceName = "黑体";
    s.m_fonts[3].italic = 1;
    s.m_fonts[3].weight = 700;
    s.m_widths = {120, 80, 300};
    s.Save(*db, 120, "0");
    s.m_widths = {90, 60};
    s.Save(*db, 120, "0");

    CPrintSetup other;
    other.PageLeft = 1; // another mode of the same layout stays apart
    other.Save(*db, 120, "1");

    CPrintSetup r;
    r.Load(*db, 120, "0");
    EXPECT_EQ(r.PageWidth, 2970);
    EXPECT_EQ(r.PageLength, 2100);
    EXPECT_EQ(r.PageCopies, 2);
    EXPECT_EQ(r.OutBox, 0);
    EXPECT_EQ(r.PageLeft, 200);
    EXPECT_EQ(r.m_fonts[0].height, 24);
    EXPECT_EQ(r.m_fonts[0].faceName, "黑体");
    EXPECT_EQ(r.m_fonts[3], s.m_fonts[3]);
    EXPECT_EQ(r.m_widths, (std::vector<int>{90, 60}));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOPAGESET").GetLong(0), 2);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOFONT").GetLong(0), 8);

    // No page row: the built-in defaults, whatever the record held.
    r.Load(*db, 999, "0");
    const CPrintSetup defaults;
    EXPECT_EQ(r.PageWidth, 2100);
    EXPECT_EQ(r.PageLength, 2970);
    EXPECT_EQ(r.PageLeft, 200);
    EXPECT_EQ(r.PageBottom, 200);
    EXPECT_EQ(r.AllPage, 1);
    EXPECT_EQ(r.m_fonts, defaults.m_fonts);
    EXPECT_EQ(defaults.m_fonts[0].faceName, "宋体");
    EXPECT_EQ(defaults.m_fonts[0].height, 16);
    EXPECT_EQ(defaults.m_fonts[0].weight, 400);
    EXPECT_EQ(defaults.m_fonts[0].charSet, 134);
    EXPECT_EQ(defaults.m_fonts[0].pitchAndFamily, 32);
    EXPECT_TRUE(r.m_widths.empty());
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
