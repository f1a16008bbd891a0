// Special print layouts without a window: the item texts and codes, the
// numbers offered to new fields, storing an edited field with its checks,
// and the paper text of the layout.

#include "platform/db/database.h"
#include "sheet/views/printitems.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

namespace {

using vo::test::Count;
using vo::test::TempDir;

constexpr int kItem = 12;

// A year file's parameter table with a module's fields 1 to `largest` of the item.
std::unique_ptr<vo::db::Database> FieldFile(const TempDir& dir, int largest)
{
    auto db = vo::test::SettingsFile(dir);
    for (int n = 1; n <= largest; ++n) {
        CPrintField field;
        field.m_nNumber = n;
        field.m_strCaption = QStringLiteral("字域%1").arg(n);
        field.Save(kItem, *db);
    }
    return db;
}

CPrintField Field(int number, const char* name, int x = 100, int y = 200)
{
    CPrintField field;
    field.m_nNumber = number;
    field.m_strCaption = QString::fromUtf8(name);
    field.m_nX = x;
    field.m_nY = y;
    return field;
}

TEST(SpecialPrint, ItemsStandAsCodeAndNameAndTheirCodeIsReadBackWhateverItsLength)
{
    EXPECT_EQ(printitems::ItemText(1234, "凭证套打"), "1234 凭证套打");
    EXPECT_EQ(printitems::ItemText(12, "支票"), "12   支票");
    // A code of fewer than four digits is followed by blanks within the first
    // four characters; it is read as the code all the same.
    EXPECT_EQ(printitems::ItemCode("12   支票"), 12);
    EXPECT_EQ(printitems::ItemCode("7    汇票"), 7);
    EXPECT_EQ(printitems::ItemCode("1234 凭证套打"), 1234);
    EXPECT_EQ(printitems::ItemCode(""), 0);
}

TEST(SpecialPrint, ANewFieldIsOfferedTheNumberAfterTheLargestAndAtLeast1000)
{
    TempDir dir;
    auto db = FieldFile(dir, 12);
    EXPECT_EQ(printitems::ProposeFieldNumber(*db, kItem), 1000);
    Field(1005, "备注").Save(kItem, *db);
    EXPECT_EQ(printitems::ProposeFieldNumber(*db, kItem), 1006);
    // An item without rows.
    EXPECT_EQ(printitems::ProposeFieldNumber(*db, 99), 1000);
}

TEST(SpecialPrint, StoringAFieldRefusesModuleNumbersForNewFieldsAndNumbersInUse)
{
    TempDir dir;
    auto db = FieldFile(dir, 12);
    CLayoutRefusal refusal = printitems::StoreField(*db, kItem, Field(999, "备注"), 0, true);
    EXPECT_EQ(refusal.text, "用户自定义字域的序号应不小于1000！");
    EXPECT_EQ(refusal.control, printitems::kNumberControl);
    EXPECT_FALSE(refusal.error);
    EXPECT_FALSE(printitems::StoreField(*db, kItem, Field(1000, "备注"), 0, true));
    refusal = printitems::StoreField(*db, kItem, Field(1000, "附言"), 0, true);
    EXPECT_EQ(refusal.text, "字域序号重复！");
    EXPECT_FALSE(printitems::StoreField(*db, kItem, Field(1001, "附言"), 0, true));

    // Changing 1001 to the number of 1000 is refused; keeping its own number is no duplicate.
    EXPECT_EQ(printitems::StoreField(*db, kItem, Field(1000, "附言"), 1001, false).text, "字域序号重复！");
    EXPECT_FALSE(printitems::StoreField(*db, kItem, Field(1001, "附言", 300, 400), 1001, false));
    CPrintField stored;
    ASSERT_TRUE(stored.Load(kItem, 1001, *db));
    EXPECT_EQ(stored.m_nX, 300);
    // A new number replaces the old row.
    EXPECT_FALSE(printitems::StoreField(*db, kItem, Field(1010, "附言"), 1001, false));
    EXPECT_FALSE(stored.Load(kItem, 1001, *db));
    ASSERT_TRUE(stored.Load(kItem, 1010, *db));
    EXPECT_EQ(stored.m_strCaption, QStringLiteral("附言"));
    EXPECT_EQ(Count(*db, "Select Count(*) From SysCsTab Where Cs=12"), 14);
}

TEST(SpecialPrint, OnlyTheUsersOwnFieldsMayBeDeleted)
{
    TempDir dir;
    auto db = FieldFile(dir, 12);
    EXPECT_FALSE(printitems::MayDeleteField(12));
    EXPECT_TRUE(printitems::MayDeleteField(1000));
    Field(1000, "备注").Save(kItem, *db);
    printitems::DeleteField(*db, kItem, 1000);
    EXPECT_EQ(Count(*db, "Select Count(*) From SysCsTab Where Cs=12"), 12);
}

TEST(SpecialPrint, AFieldRowShowsItsPlaceFontAndWidth)
{
    CPrintField field = Field(1003, "金额大写", 150, 620);
    field.m_nFontHeight = 20;
    field.m_nWeight = 700;
    field.m_nItalic = 1;
    field.m_nWrapWidth = 30;
    field.m_strFace = QStringLiteral("楷体_GB2312");
    EXPECT_EQ(printitems::FieldRowTexts(field),
              (QStringList{"1003", "金额大写", "(150,620)", "20", "700", "是", "无", "楷体_GB2312", "30"}));
}

TEST(SpecialPrint, ThePaperTextNeedsAWidthAndBothSidesOfAtLeast500)
{
    const struct {
        const char* text;
        const char* refusal;
        int width;
        int length;
    } cases[] = {
        {"2000 x 3000", "", 2000, 3000},
        {"2100x2970", "", 2100, 2970},
        {"x 2970", "未录入有效的纸张宽度！", 0, 0},
        {"499 x 3000", "纸张太小！", 499, 3000},
        {"2100", "纸张太小！", 2100, 0},
    };
    for (const auto& c : cases) {
        int width = 0;
        int length = 9999;
        const CLayoutRefusal refusal = printitems::ReadPaperText(QString::fromUtf8(c.text), width, length);
        EXPECT_EQ(refusal.text, c.refusal) << c.text;
        EXPECT_EQ(refusal.error, !refusal.text.empty()) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

} // namespace
