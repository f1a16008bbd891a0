/*
 * Checks the storage of entry templates, which have a head row in AutDir and numbered lines in
 * AutCer, joined by the template number N. The tests cover proposing and refusing numbers,
 * renumbering, deleting and copying between two year files. Refusals are checked twice, by the
 * return value where there is one and by row counts, since a refused step must leave both tables
 * as they were.
 */
#include "ledger/vouchers/entrytemplate.h"
#include "tests/ledger/voucher_fixture.h"

#include <gtest/gtest.h>

using ledgertest::VoucherFile;

namespace {

// Summary and formula are fixed, so two entries built from the same arguments compare equal. The
// tests use this to check what was loaded.
CAutCerRec Entry(const char* rn, const char* account, int f, int choice = 0)
{
    CAutCerRec r;
    r.RN = rn;
    r.MRY = "计提工资";
    r.KNO = account;
    r.F = f;
    r.nSubChoice = choice;
    r.FML = "k(\"2211\",#y)";
    return r;
}

// A template 1 "工资" with lines 1, 2 and 5.
void AddPayroll(VoucherFile& f, const std::string& number = "1")
{
    ASSERT_TRUE(InsertTemplate({number, "工资", 3}, *f.db));
    for (const char* rn : {"1", "2", "5"})
        ASSERT_TRUE(InsertTemplateEntry(number, Entry(rn, "5501;6601", 1), *f.db));
}

} // namespace

TEST(EntryTemplate, NumbersAreUniqueAndProposedAfterTheHighest)
{
    VoucherFile f;
    EXPECT_EQ(NextTemplateNumber(*f.db), 1);
    EXPECT_EQ(NextTemplateEntryNumber("1", *f.db), 1);
    AddPayroll(f);
    EXPECT_EQ(NextTemplateNumber(*f.db), 2);
    EXPECT_EQ(NextTemplateEntryNumber("1", *f.db), 6);
    EXPECT_FALSE(InsertTemplate({"1", "重复", 0}, *f.db));
    EXPECT_FALSE(InsertTemplateEntry("1", Entry("2", "1001", -1), *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From AutDir"), 1);
    EXPECT_EQ(f.Count("Select Count(*) From AutCer"), 3);

    CAutDirRec read;
    EXPECT_EQ(read.Load("1", *f.db), "工资");
    EXPECT_EQ(read, (CAutDirRec{"1", "工资", 3}));
    // Load returns the name, and an empty text when there is no such template.
    EXPECT_EQ(read.Load("2", *f.db), "");
    CAutDirArray all;
    EXPECT_EQ(all.LoadAll(*f.db), 1);
    EXPECT_EQ(FindTemplateDirIndex("1", all), 0);
    // A number that is not in the list also gives 0, the index of the first template, so the
    // result does not tell a hit from a miss.
    EXPECT_EQ(FindTemplateDirIndex("9", all), 0);
}

TEST(EntryTemplate, TheStoredDirectionCarriesTheSubAccountChoice)
{
    VoucherFile f;
    ASSERT_TRUE(InsertTemplate({"4", "折旧", 0}, *f.db));
    ASSERT_TRUE(InsertTemplateEntry("4", Entry("1", "1602", -1, 1), *f.db));
    ASSERT_TRUE(InsertTemplateEntry("4", Entry("2", "5501", 1, 0), *f.db));
    // Direction and choice share the column F: -1 with choice 1 is stored as -2. Loading splits it
    // again into F=-1 and nSubChoice=1, and StoredF() joins them.
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where F=-2"), 1);
    CAutCerArray entries;
    ASSERT_EQ(LoadTemplateEntries("4", entries, *f.db), 2);
    EXPECT_EQ(entries[0].F, -1);
    EXPECT_EQ(entries[0].nSubChoice, 1);
    EXPECT_EQ(entries[0].StoredF(), -2);
    EXPECT_EQ(entries[1], Entry("2", "5501", 1, 0));
    EXPECT_EQ(FindTemplateEntryIndex("2", entries), 1);
    EXPECT_EQ(FindTemplateEntryIndex("7", entries), 0);
    EXPECT_EQ(LoadTemplateEntries("", entries, *f.db), 0);
}

TEST(EntryTemplate, ANewNumberTakesTheLinesAlongAndATakenOneChangesNothing)
{
    VoucherFile f;
    AddPayroll(f, "1");
    ASSERT_TRUE(InsertTemplate({"2", "折旧", 0}, *f.db));

    // Number 2 is taken, so the update fails as a whole: head 1 keeps its name and its three
    // lines.
    EXPECT_FALSE(UpdateTemplate("1", {"2", "工资", 3}, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where N=1"), 3);
    EXPECT_EQ(f.Text("Select NA From AutDir Where N=1"), "工资");

    ASSERT_TRUE(UpdateTemplate("1", {"7", "工资费用", 4}, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where N=7"), 3);
    EXPECT_EQ(f.Count("Select Count(*) From AutDir Where N=1"), 0);

    // A new name keeps the number and the lines.
    ASSERT_TRUE(UpdateTemplate("7", {"7", "工资", 4}, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where N=7"), 3);
    // There is no template 8 to update, although 9 would be free.
    EXPECT_FALSE(UpdateTemplate("8", {"9", "无", 0}, *f.db));

    EXPECT_FALSE(UpdateTemplateEntry("7", "1", Entry("5", "1001", 1), *f.db));
    ASSERT_TRUE(UpdateTemplateEntry("7", "1", Entry("3", "1001", -1), *f.db));
    CAutCerArray entries;
    LoadTemplateEntries("7", entries, *f.db);
    // Lines load in order of their numbers. After the change they are 2, 3 and 5, so the changed
    // line is at index 1.
    EXPECT_EQ(entries[1], Entry("3", "1001", -1));

    DeleteTemplateEntry("7", "3", *f.db);
    EXPECT_EQ(f.Count("Select Count(*) From AutCer"), 2);
    DeleteTemplate("7", *f.db);
    EXPECT_EQ(f.Count("Select Count(*) From AutCer") + f.Count("Select Count(*) From AutDir Where N=7"), 0);
}

TEST(EntryTemplate, NumbersThatAreNotWholeNumbersAreRefused)
{
    VoucherFile f;
    AddPayroll(f);
    // Only a short run of digits passes: signs, decimals, letters, an empty text and ten digits
    // are refused, while blanks around the number are accepted below.
    for (const char* bad : {"", "1 or 1=1", "1;Delete From AutCer", "-1", "1.5", "x", "1234567890"}) {
        EXPECT_FALSE(IsTemplateNumber(bad)) << bad;
        EXPECT_FALSE(InsertTemplate({bad, "坏", 0}, *f.db)) << bad;
        EXPECT_FALSE(InsertTemplateEntry("1", Entry(bad, "1001", 1), *f.db)) << bad;
        // The deletes return nothing to check. The counts after the loop, still three lines and
        // one head, show that they removed nothing.
        DeleteTemplate(bad, *f.db);
        DeleteTemplateEntry("1", bad, *f.db);
        CAutDirRec r;
        EXPECT_EQ(r.Load(bad, *f.db), "") << bad;
    }
    EXPECT_TRUE(IsTemplateNumber(" 12 "));
    EXPECT_EQ(f.Count("Select Count(*) From AutCer"), 3);
    EXPECT_EQ(f.Count("Select Count(*) From AutDir"), 1);
}

TEST(EntryTemplate, CopiesBetweenYearFilesSkipTakenNumbersWhole)
{
    VoucherFile source;
    AddPayroll(source, "1");
    AddPayroll(source, "2");
    VoucherFile target;
    ASSERT_TRUE(InsertTemplate({"2", "已有", 0}, *target.db));

    // 1 is free and arrives with its three lines. 2 is taken, so neither its head nor its lines
    // are copied, and 3 does not exist in the source.
    CopyTemplate("1", *target.db, *source.db);
    CopyTemplate("2", *target.db, *source.db);
    CopyTemplate("3", *target.db, *source.db);
    EXPECT_EQ(target.Count("Select Count(*) From AutDir"), 2);
    EXPECT_EQ(target.Count("Select Count(*) From AutCer Where N=1"), 3);
    EXPECT_EQ(target.Count("Select Count(*) From AutCer Where N=2"), 0);
    EXPECT_EQ(target.Text("Select NA From AutDir Where N=2"), "已有");

    CopyTemplateEntry("2", *target.db, "1", "5", *source.db);
    CopyTemplateEntry("2", *target.db, "1", "5", *source.db);
    CopyTemplateEntry("2", *target.db, "1", "9", *source.db);
    EXPECT_EQ(target.Count("Select Count(*) From AutCer Where N=2"), 1);
    CAutCerArray entries;
    LoadTemplateEntries("2", entries, *target.db);
    EXPECT_EQ(entries.front(), Entry("5", "5501;6601", 1));
}
