// Asset cards: the record as stored and read back, the list under a group
// account, the checks a card passes before it is stored and its printed cells.

#include "assets/assetcard.h"
#include "assets/astcardlayout.h"
#include "platform/db/database.h"
#include "tests/assets/assets_fixture.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using assettest::AssetFile;

// A card goes through SaveAssetCard and back through both modes of Load. Load(true) adds the
// account name paths and the book values to the stored fields, while Load(false) leaves those at
// their defaults.
TEST(AssetCard, ACardReadsBackWithItsNamePathsAndReviewedBookValues)
{
    AssetFile f;
    CAssetCardRecord card = AssetFile::Card("171-1-1");
    // The single quotes would end an SQL text literal early if they went in unescaped, and the
    // line break must come back as the same two characters.
    card.m_sNote = "含显示器'27寸'\r\n三年保修";
    card.m_dMy = 7;
    SaveAssetCard(card, *f.db);
    // The gross value is the sum over the asset account, here 6000.10 + 0.20 = 6000.30, and not
    // the price of 6000 typed on the card.
    f.AddLine("171-1-1", 6000.10);
    f.AddLine("171-1-1", 0.20, "0002");
    // The -1 makes this a credit. Depreciation builds up on the credit side, so the card reports
    // it as a positive 100.
    f.AddLine("172-1", 100, "0003", "02", -1);
    // An unreviewed line counts for nothing.
    f.Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
          "Values('20240301','0009',1,'x','171-1-1',1,999,0,'0','03','102','0','0')");

    CAssetCardRecord loaded;
    ASSERT_TRUE(loaded.Load(true, "171-1-1", *f.db));
    EXPECT_EQ(loaded.m_sNote, card.m_sNote);
    EXPECT_EQ(loaded.m_dMy, 7);
    EXPECT_EQ(loaded.m_sCodeName, "固定资产/办公设备/联想电脑");
    EXPECT_EQ(loaded.m_sAccumulatedName, "累计折旧/办公设备折旧");
    EXPECT_EQ(loaded.m_sExpenseName, "管理费用/折旧费");
    EXPECT_DOUBLE_EQ(loaded.m_dGrossValue, 6000.30);
    EXPECT_DOUBLE_EQ(loaded.m_dDepreciated, 100);

    CAssetCardRecord plain;
    ASSERT_TRUE(plain.Load(false, "171-1-1", *f.db));
    // With the three name paths and two book values blanked, nothing may differ from the plain
    // load. A further field filled only by Load(true) has to be blanked here as well.
    loaded.m_sCodeName = loaded.m_sAccumulatedName = loaded.m_sExpenseName = "";
    loaded.m_dGrossValue = loaded.m_dDepreciated = 0;
    EXPECT_EQ(plain, loaded);

    // Starting from a filled record shows that a failed Load also resets the fields, so a caller
    // that reuses a record can't be left with another card's data.
    CAssetCardRecord missing = card;
    EXPECT_FALSE(missing.Load(true, "171-1-9", *f.db));
    EXPECT_EQ(missing, CAssetCardRecord());
}

TEST(AssetCard, EqualityAllowsAMillionthInNumbersButNoCharacterInTexts)
{
    CAssetCardRecord a = AssetFile::Card("171-1-1");
    CAssetCardRecord b = a;
    b.m_dLife += 0.0000005;
    EXPECT_EQ(a, b);
    // The steps add up: b is now 0.0000025 away from a, past the tolerance, whereas the first step
    // of 0.0000005 was within it.
    b.m_dLife += 0.000002;
    EXPECT_NE(a, b);
    // Going back to a copy leaves the trailing space as the only difference, so the next result
    // can't come from the changed life.
    b = a;
    b.m_sLocation += " ";
    EXPECT_NE(a, b);
}

// Descent follows the code levels, not the bare text prefix: 1711-1 begins with 171 but belongs to
// account 1711. The parent's own card is left out too.
TEST(AssetCard, ListingUnderAParentTakesOnlyItsDescendantsWithTheirNames)
{
    AssetFile f;
    for (const char* code : {"171", "171-1-1", "171-1-2", "1711-1", "171-9-999"})
        SaveAssetCard(AssetFile::Card(code), *f.db);
    CStrArray codes, names;
    EXPECT_EQ(LoadAssetCardCodes("171-1", codes, names, *f.db), 2);
    EXPECT_EQ(codes, (CStrArray{"171-1-1", "171-1-2"}));
    EXPECT_EQ(names, (CStrArray{"联想电脑", "激光打印机"}));
    // The same arrays are passed again and must hold just the new result; codes appended to the
    // two from the first call would fail the next comparison.
    EXPECT_EQ(LoadAssetCardCodes("171", codes, names, *f.db), 3);
    EXPECT_EQ(codes, (CStrArray{"171-1-1", "171-1-2", "171-9-999"}));
    EXPECT_EQ(names.back(), "") << "a card without an account has no name";
    // An empty parent lifts the filter, so the cards on 171 itself and on 1711-1 are counted as
    // well.
    EXPECT_EQ(LoadAssetCardCodes("", codes, names, *f.db), 5);
}

// Saving over an existing code must be all or nothing. If the new row is refused, whatever the
// save has already done to the old row has to be undone, or the user would lose the card.
TEST(AssetCard, AFailingInsertKeepsTheStoredCard)
{
    AssetFile f;
    SaveAssetCard(AssetFile::Card("171-1-1"), *f.db);
    CAssetCardRecord longer = AssetFile::Card("171-1-1");
    longer.m_sLocation = std::string(61, 'x'); // wider than the column
    EXPECT_THROW(SaveAssetCard(longer, *f.db), std::exception);
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", *f.db));
    EXPECT_EQ(stored.m_sLocation, "财务室");
}

// The three-argument SaveAssetCard takes the copy the window read earlier and stores only if the
// table still agrees with it. It returns an empty text on success and the sentence for the user on
// refusal, without throwing.
TEST(AssetCard, AWindowReplacesOnlyTheCardItRead)
{
    struct Case {
        const char* what;
        bool readOne;                                 // the window read a stored card
        std::function<void(vo::db::Database&)> other; // what another window stores meanwhile
        std::string refusal;
    };
    const std::string changed = "固定资产卡片“171-1-1”已被另一个程序或窗口修改，不能存盘！";
    const Case cases[] = {
        {"changed", true,
         [](vo::db::Database& db) {
             CAssetCardRecord card = AssetFile::Card("171-1-1");
             card.m_dPrice = 6500;
             SaveAssetCard(card, db);
         },
         changed},
        {"deleted", true, [](vo::db::Database& db) { DeleteAssetCard("171-1-1", db); },
         "固定资产卡片“171-1-1”已被另一个程序或窗口删除，不能存盘！"},
        {"made", false, [](vo::db::Database& db) { SaveAssetCard(AssetFile::Card("171-1-1"), db); }, changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFile f;
        // Empty means the window is entering a new card. In that state a card already stored under
        // the code is itself a conflict, as the "made" case shows.
        std::optional<CAssetCardRecord> read;
        if (c.readOne) {
            SaveAssetCard(AssetFile::Card("171-1-1"), *f.db);
            read.emplace();
            ASSERT_TRUE(read->Load(true, "171-1-1", *f.db));
        }
        c.other(*f.db);
        // Each row is flattened to code, price and location, such as "171-1-1|6000|仓库二", so one
        // comparison shows whether a refused save changed, added or removed a row.
        const auto others = [&f] {
            std::vector<std::string> rows;
            for (auto rs = f.db->Query("Select RTrim(KNO),mmy,RTrim(cfdd) From AST Order By KNO");
                 !rs.IsEOF(); rs.MoveNext())
                rows.push_back(rs.GetText(0) + "|" + rs.GetText(1) + "|" + rs.GetText(2));
            return rows;
        };
        const auto before = others();
        CAssetCardRecord typed = AssetFile::Card("171-1-1");
        typed.m_sLocation = "仓库";
        // The save gets its own copy of the optional, so read still shows the earlier state when
        // the two are compared.
        std::optional<CAssetCardRecord> stale = read;
        EXPECT_EQ(SaveAssetCard(typed, stale, *f.db), c.refusal);
        EXPECT_EQ(others(), before);
        EXPECT_EQ(stale.has_value(), read.has_value()) << "the copy read stays";

        // Read afresh, the card is saved, and saved again.
        std::optional<CAssetCardRecord> fresh;
        // After the "deleted" case Load finds nothing and fresh stays empty, which turns the
        // following save into the making of a new card.
        if (CAssetCardRecord now; now.Load(true, "171-1-1", *f.db))
            fresh = now;
        EXPECT_EQ(SaveAssetCard(typed, fresh, *f.db), "");
        typed.m_sLocation = "仓库二";
        // This passes only because the first save brought fresh up to date. With the old copy, the
        // location 仓库 just stored would look like another window's change.
        EXPECT_EQ(SaveAssetCard(typed, fresh, *f.db), "");
        // A single row proves that the card was replaced and not added twice. In the "changed"
        // case the price is 6000 again, since the whole typed card wins over the other window's
        // 6500.
        EXPECT_EQ(others(), std::vector<std::string>{"171-1-1|6000|仓库二"});
    }
}

TEST(AssetCard, ChecksRunInTheFormsOrderAndNameTheirField)
{
    AssetFile f;
    struct Case {
        const char* name;
        void (*change)(CAssetCardRecord&);
        int control; // 0: accepted
        const char* text;
    };
    // Each entry spoils one thing on a good card. The limits carry a small slack for rounding: a
    // residual of -0.00001 passes and -0.00002 doesn't, a quantity of 0.9999 passes and 0.9998
    // doesn't. A parent account and an unknown one get the same sentence.
    const Case cases[] = {
        {"accepted", [](CAssetCardRecord&) {}, 0, ""},
        {"residual at the slack", [](CAssetCardRecord& c) { c.m_dResidual = -0.00001; }, 0, ""},
        {"residual below", [](CAssetCardRecord& c) { c.m_dResidual = -0.00002; }, astctl::Residual,
         "残值应不小于零！"},
        {"period", [](CAssetCardRecord& c) { c.m_dPeriod = -1; }, astctl::Period,
         "本期折旧期长(或工作量)应不小于零！"},
        {"life", [](CAssetCardRecord& c) { c.m_dLife = -1; }, astctl::Life,
         "使用年限(或总工作量)应不小于零！"},
        {"quantity 0.9999", [](CAssetCardRecord& c) { c.m_dQuantity = 0.9999; }, 0, ""},
        {"quantity 0.9998", [](CAssetCardRecord& c) { c.m_dQuantity = 0.9998; }, astctl::Quantity,
         "数量应不小于1！"},
        {"price", [](CAssetCardRecord& c) { c.m_dPrice = -1; }, astctl::Price, "买价应不小于零！"},
        {"installation", [](CAssetCardRecord& c) { c.m_dInstallation = -1; }, astctl::Installation,
         "安装费应不小于零！"},
        {"method", [](CAssetCardRecord& c) { c.m_nMethod = -1; }, astctl::Method, "折旧方法不正确！"},
        {"no period", [](CAssetCardRecord& c) { c.m_dPeriod = 0; }, astctl::Period, "未给出折旧计提期！"},
        {"an idle workload period",
         [](CAssetCardRecord& c) {
             // A workload card may have a zero period, because the asset can stand idle, while a
             // straight-line card may not. The unit is needed here, or the card would be refused
             // for lacking it.
             c.m_nMethod = CAssetCardRecord::kWorkload;
             c.m_sWorkUnit = "小时";
             c.m_dPeriod = 0;
         },
         0, ""},
        {"unit", [](CAssetCardRecord& c) { c.m_sUnit.clear(); }, astctl::Unit, "未给出固定资产计量单位！"},
        {"workload unit", [](CAssetCardRecord& c) { c.m_nMethod = 1; }, astctl::WorkUnit,
         "未给出固定资产工作量的计量单位！"},
        {"month 00", [](CAssetCardRecord& c) { c.m_sPurchased = "202400"; }, astctl::Purchased,
         "未录入有效的固定资产购建年月！"},
        {"month 13", [](CAssetCardRecord& c) { c.m_sPurchased = "202413"; }, astctl::Purchased,
         "未录入有效的固定资产购建年月！"},
        {"year 0999", [](CAssetCardRecord& c) { c.m_sPurchased = "099912"; }, astctl::Purchased,
         "未录入有效的固定资产购建年月！"},
        {"five digits", [](CAssetCardRecord& c) { c.m_sPurchased = "20051"; }, astctl::Purchased,
         "未录入有效的固定资产购建年月！"},
        {"200512", [](CAssetCardRecord& c) { c.m_sPurchased = "200512"; }, 0, ""},
        {"parent account", [](CAssetCardRecord& c) { c.m_sCode = "171-1"; }, astctl::Code,
         "固定资产应为最低级会计科目！"},
        {"unknown account", [](CAssetCardRecord& c) { c.m_sCode = "171-05"; }, astctl::Code,
         "固定资产应为最低级会计科目！"},
        {"accumulated", [](CAssetCardRecord& c) { c.m_sAccumulated = "172"; }, astctl::Accumulated,
         "累计折旧科目应为最低级会计科目！"},
        {"expense", [](CAssetCardRecord& c) { c.m_sExpense = ""; }, astctl::Expense,
         "折旧费科目应为最低级会计科目！"},
    };
    for (const Case& c : cases) {
        // A new card for each case keeps one change from spilling into the next.
        CAssetCardRecord card = AssetFile::Card("171-1-1");
        c.change(card);
        CAssetCardRefusal refusal;
        EXPECT_EQ(CheckAssetCard(card, *f.db, refusal), c.control == 0) << c.name;
        // For an accepted card the refusal must keep control 0 and an empty text.
        EXPECT_EQ(refusal.control, c.control) << c.name;
        EXPECT_EQ(refusal.text, c.text) << c.name;
    }
    // CheckAssetCard also tidies the card it is given: this straight-line card passes, but its
    // stray workload unit is cleared, so callers must store the card after the check.
    CAssetCardRecord card = AssetFile::Card("171-1-1");
    card.m_sWorkUnit = "小时";
    CAssetCardRefusal refusal;
    ASSERT_TRUE(CheckAssetCard(card, *f.db, refusal));
    EXPECT_EQ(card.m_sWorkUnit, "") << "only the workload method keeps a workload unit";
}

TEST(AssetCard, TheScreenShowsFiveValueCellsAndThePrintedCardEveryValue)
{
    CAssetCardRecord card = AssetFile::Card("171-1-1");
    card.m_sCodeName = "固定资产/办公设备/联想电脑";
    card.m_dGrossValue = 6000;
    card.m_nMethod = CAssetCardRecord::kSumOfYears;
    card.m_sNote = "一\r\n二";
    std::vector<CCardItem> screen, paper;
    // The flag chooses between screen and paper. Both layouts use the same 42 positions, so cell 1
    // is blank on screen and holds the code on paper.
    BuildAssetCardCells(card, false, screen);
    BuildAssetCardCells(card, true, paper);
    ASSERT_EQ(screen.size(), 42u);
    ASSERT_EQ(paper.size(), 42u);
    EXPECT_EQ(screen[0].m_sCaption, "代码");
    EXPECT_EQ(screen[0].m_nAlign, CCardItem::kAlignCentre);
    EXPECT_EQ(screen[1].m_sCaption, "");
    EXPECT_EQ(screen[1].m_nAlign, CCardItem::kAlignLeft);
    EXPECT_EQ(screen[3].m_sCaption, "固定资产/办公设备/联想电脑");
    EXPECT_EQ(screen[11].m_sCaption, "6,000.00");
    EXPECT_EQ(screen[37].m_sCaption, "") << "the number formatter leaves a zero empty";
    EXPECT_EQ(paper[1].m_sCaption, "171-1-1");
    EXPECT_EQ(paper[31].m_sCaption, "年数总和法");
    EXPECT_EQ(paper[13].m_sCaption, "1");
    // The two characters of the line break become one backslash in the printed note.
    EXPECT_EQ(paper[41].m_sCaption, "一\\二");
    EXPECT_EQ(paper[41].m_nRight, 900);
    EXPECT_EQ(paper[41].m_nBottomBorder, 2);
}

} // namespace
