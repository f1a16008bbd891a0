/*
 * Runs a voucher template from its AUTCER rows to the generated entries and sub-ledger lines. The
 * four rows cover a pattern matching several projects, an amount too small to keep, a plain
 * account and a malformed account text. Messages are caught by a handler so that the test can
 * compare them.
 */
#include "foundation/strhelp.h"
#include "platform/fw/message.h"
#include "subledger/yktemplaterun.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

TEST(YkTemplateRun, ACombinationPatternMakesOneLinePerCombinationAndTheEntryTakesTheirSum)
{
    yktest::SubLedgerFile f;
    for (const char* code : {"301", "30101", "302", "303"})
        f.AddPrg(code);
    f.AddUnit("001");
    f.AddUnit("002");
    f.AddAccount("1001", "现金");
    f.AddAccount("5501", "管理费用");
    f.AddSubLedgerAccount("5501-1", "3", "", false);
    f.AddSubLedgerAccount("5501-2", "3", "", true);
    f.Run("Insert Into AUTDIR(N,NA,bz) Values(1,'项目费','2')");
    struct Line {
        const char* summary;
        const char* account;
        int f;
        const char* amount;
    };
    // Backslashes separate account, first project, second project and unit; a semicolon lists
    // alternatives. The first row thus means projects 302 or 303, no second project, unit 002.
    const Line lines[] = {{"\"项目费\"", "5501-2\\302;303\\\\002", 1, "10.005"},
                          {"\"零头\"", "5501-1\\30101", 1, "0.0004"},
                          {"\"付款\"", "1001", -1, "20.02"},
                          {"\"坏\"", "1001\\1\\2\\3\\4", 1, "1"}};
    long long rn = 0;
    for (const Line& l : lines)
        f.Run("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,?,?,?,?,?,'')",
              {++rn, std::string(l.summary), std::string(l.account), static_cast<long long>(l.f),
               std::string(l.amount)});
    // Declared before the handler, which refers to it and so must be destroyed first.
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[&](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};

    CYkTemplateVoucherRun run("1", 2024, 1, 15, *f.db);
    ASSERT_TRUE(run.Open());
    // The first call reports the malformed row and stays; the second ends the run without
    // repeating the message.
    EXPECT_EQ(run.Validate(), CTemplateVoucherRun::Answer::Stay);
    EXPECT_EQ(run.Validate(), CTemplateVoucherRun::Answer::EndWithOk);
    // Five fields are no account text: reported, not run.
    EXPECT_EQ(messages, std::vector<std::string>{"科目“1001\\1\\2\\3\\4”出错！"});
    std::string entries;
    for (const CVoucherLine& l : run.GeneratedLines())
        entries += l.MRY + "|" + l.KNO + "|" + std::to_string(l.F) + "|" + std::to_string(ToFen(l.MY)) + ";";
    // Each combination is rounded before summing: 10.005 becomes 10.01, twice that is 20.02, which
    // matches the payment. Rounding the sum instead would give 20.01. The 0.0004 row leaves no
    // entry.
    EXPECT_EQ(entries, "项目费|5501-2|1|2002;付款|1001|-1|2002;");
    std::string pm;
    for (const CYkPmRecord& l : run.GeneratedPmLines())
        pm += l.Mry + "|" + l.KNO + "|" + l.KNOS[0] + "|" + l.DW + "|" + std::to_string(ToFen(l.MY)) + ";";
    EXPECT_EQ(pm, "项目费|5501-2|302|002|1001;项目费|5501-2|303|002|1001;");
}
