// The account directory table (template 109, the cash journals' 130) on the
// fixture's chart: the whole chart depth first, moving down into an account
// and back up, the sides of a multi-column account's sub-accounts and the
// auxiliary settings.

#include "ledger/books/bookrows.h"
#include "ledger/books/zwsubtprndoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/ledger/book_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

using namespace booktest;

namespace {

// Module 1 takes the ledger template and any other number the cash journals' one, while the entry
// stays the same for both. The params array is taken by reference, so what a document writes there
// is seen by the next document given the same array.
class TestDirectoryDoc : public OpenedDoc<CZwSubtPrnDoc> {
public:
    TestDirectoryDoc(vo::db::Database* db, CStrArray& params, int module)
        : OpenedDoc(db, params, module, module == 1 ? kTemplate : kCashTemplate,
                    CDocEntry(0, "账户表", "浏览或打印账户表", 1, "0109", 608))
    {
    }
    // Every shown cell of a row, joined by "|".
    std::string RowText(int row) const
    {
        // Empty cells keep their bar, so a row of six columns has five bars whatever is filled in:
        // "1001|库存现金|1|||" has its last three cells empty.
        std::string text;
        for (int col = 0; col < m_nDataCols; ++col)
            text += (col ? "|" : "") + m_rows.at(static_cast<std::size_t>(row)).GetAt(col);
        return text;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < GetRowCount(); ++row)
            out.push_back(RowText(row));
        return out;
    }
};

class AccountDirectory : public ::testing::Test {
protected:
    AccountDirectory()
    {
        // The layout tables and the multi-column flag must be in place before a document opens,
        // because the expected sides depend on them.
        vo::test::CreateLayoutTables(*file.db);
        // 6601 销售费用 is a multi-column account.
        file.Run("Update SUBT Set DL='1' Where KNO='6601'");
    }
    std::unique_ptr<TestDirectoryDoc> Open(int module = 1)
    {
        auto doc =
            std::make_unique<TestDirectoryDoc>(file.db.get(), module == 1 ? params : cashParams, module);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value; callers get the document even when opening failed.
        EXPECT_TRUE(doc->Open());
        return doc;
    }
    // Documents keep working on this database through a raw pointer, so they must not outlive the
    // fixture; the tests hold them as locals.
    BookFile file;
    // Separate arrays keep a cash journal directory from starting at the account where a ledger
    // directory was left.
    CStrArray params, cashParams;
};

} // namespace

TEST_F(AccountDirectory, TheWholeChartDepthFirstWithLevelsSidesAndAuxiliarySettings)
{
    auto doc = Open();
    ASSERT_EQ(doc->m_nDataCols, 6);
    // The level is the number of hyphens plus one, and each level below the first indents the name
    // by two spaces: 1002-1-1 is level 3 with four spaces. 多栏 marks the account itself, 借 or 贷 its
    // sub-accounts.
    EXPECT_EQ(doc->Rows(), (std::vector<std::string>{
                               "1001|库存现金|1|||",
                               "1002|银行存款|1|||",
                               "1002-1|  工商银行|2|||",
                               "1002-1-1|    人民币户|3|||",
                               "1002-1-2|    美元户|3|||外币核算",
                               "1002-2|  建设银行|2|||",
                               "1122|应收账款|1|||",
                               "1122-1|  香港客户|2|||外币核算",
                               "1122-2|  本地客户|2|||",
                               "1405|库存商品|1|||",
                               "1405-1|  甲材料|2|||数量核算",
                               "1405-2|  乙材料|2|||数量核算",
                               "2202|应付账款|1|||",
                               "6601|销售费用|1|多栏||",
                               "6601-1|  广告费|2||借|",
                               "6601-2|  运输费|2||借|",
                               "6601-3|  折扣|2||贷|",
                               "6603|财务费用|1|||",
                           }));
    // Up is not offered at the top.
    EXPECT_EQ(doc->MoveUp(), "");
    // Trying to go up from the top leaves the 18 rows as they were.
    EXPECT_EQ(doc->GetRowCount(), 18);
    EXPECT_FALSE(doc->HasSubAccounts("1001"));
    EXPECT_TRUE(doc->HasSubAccounts("1002-1"));
    std::vector<std::string> words;
    // Written as first-last column, slash, first-last heading row, then the words: "4-6/1-1" is a
    // heading over columns 4 to 6, with their own heads in row 2.
    for (const CTopWordItem& b : doc->m_form.m_topWords)
        words.push_back(std::to_string(b.nCol1) + "-" + std::to_string(b.nCol2) + "/" +
                        std::to_string(b.nRow1) + "-" + std::to_string(b.nRow2) + " " + b.sWords);
    EXPECT_EQ(words, (std::vector<std::string>{"1-1/1-2 账户代码", "2-2/1-2 账 户 名 称", "3-3/1-2 级别",
                                               "4-6/1-1 辅  助  核  算", "4-4/2-2 多栏", "5-5/2-2 多栏方向",
                                               "6-6/2-2 数量或外币"}));
}

TEST_F(AccountDirectory, MovingDownAndBackUpIsRememberedForTheRun)
{
    auto doc = Open();
    EXPECT_FALSE(doc->MoveDown("1001"));
    ASSERT_TRUE(doc->MoveDown("6601"));
    EXPECT_EQ(doc->Rows(), (std::vector<std::string>{"6601-1|  广告费|2||借|", "6601-2|  运输费|2||借|",
                                                     "6601-3|  折扣|2||贷|"}));
    // The move takes a code from anywhere in the chart, so going from 6601 to 1002 needs no way up
    // first.
    ASSERT_TRUE(doc->MoveDown("1002"));
    // Below an account that is not multi-column no side is shown.
    EXPECT_EQ(doc->Rows(),
              (std::vector<std::string>{"1002-1|  工商银行|2|||", "1002-1-1|    人民币户|3|||",
                                        "1002-1-2|    美元户|3|||外币核算", "1002-2|  建设银行|2|||"}));
    ASSERT_TRUE(doc->MoveDown("1002-1"));
    EXPECT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(params[0], "1002-1");

    // A directory opened later starts where this one is.
    auto later = Open();
    // The start comes from params[0], which the first document set to its parent code on moving
    // down.
    EXPECT_EQ(later->m_sParentCode, "1002-1");
    EXPECT_EQ(later->GetRowCount(), 2);

    // Moving up returns the account just left, so that its row can be found in the longer list:
    // 1002-1 is row 0 below 1002, and 1002 is row 1 of the whole chart, after 1001.
    EXPECT_EQ(doc->MoveUp(), "1002-1");
    EXPECT_EQ(RowWithCell(*doc, CZwSubtPrnDoc::ColCode, "1002-1"), 0);
    EXPECT_EQ(doc->MoveUp(), "1002");
    EXPECT_EQ(doc->m_sParentCode, "");
    EXPECT_EQ(RowWithCell(*doc, CZwSubtPrnDoc::ColCode, "1002"), 1);
    EXPECT_EQ(doc->CodeOfRow(1), "1002");
    // At the top the remembered parent is empty again, so a later directory would start with the
    // whole chart.
    EXPECT_EQ(params[0], "");
}

TEST_F(AccountDirectory, TheCashJournalsListTheirOwnAccounts)
{
    // Three codes begin with 14 and five with 6, which leaves 10 of the chart's 18.
    file.Run("Delete From XM Where KNO Like '6*' Or KNO Like '14*'");
    auto doc = Open(2);
    EXPECT_EQ(doc->GetRowCount(), 10);
    EXPECT_EQ(doc->RowText(0), "1001|库存现金|1|||");

    file.Run("Delete From XM");
    std::unique_ptr<TestDirectoryDoc> empty =
        std::make_unique<TestDirectoryDoc>(file.db.get(), cashParams, 2);
    // The two steps are called directly because the fixture's Open expects success, while here the
    // refusal and its one message are the result wanted.
    empty->InitFromModule();
    EXPECT_EQ(empty->AskParams(1), 0);
    EXPECT_EQ(file.messages, std::vector<std::string>{"本年度尚未建立账户目录"});
}
