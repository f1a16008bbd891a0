/*
 * Checks sheet modules running under a framework application, and two parts that need none:
 * copying entries and storing layouts. The fixture adds two modules to the root, and each
 * registers two templates with three entries between them. The tests look entries up by number and
 * by running index, count the log template, and send the list's view mode to the settings database
 * and back. The layout test follows one form through saving, loading and deletion, with a second
 * form beside it that has to survive.
 */
#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/settingsdb.h"
#include "platform/db/database.h"
#include "platform/fw/widgets/application.h"
#include "sheet/formstruct.h"
#include "sheet/printsetup.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formdatatype.h"
#include "tests/sheet/layoutfixture.h"
#include "testutil.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SheetModule : public CFormDataType {
public:
    explicit SheetModule(int number, int first) : m_first(first) { m_nSoft = number; }
    void RegisterTemplates() override
    {
        Register();
        auto a = std::make_unique<CVoDocTemplate>(309, QString(), QString(), QString(), m_first, 1);
        a->AddEntry(0, "记账凭证", "", 0, "0116", 130);
        // Entry number 5 stands at running index 1, so a mix-up of number and index shows in the
        // tests. The 1 after the description marks an entry that cannot be opened as new.
        a->AddEntry(5, "汇总凭证", "凭证汇总表", 1, "0117", 131);
        AddTemplate(std::move(a));
        // The second template is numbered 10 above the first: 100 and 110 for one module, 200 and
        // 210 for the other.
        auto b = std::make_unique<CVoDocTemplate>(309, QString(), QString(), QString(), m_first + 10, 0);
        b->AddEntry(0, "会计账簿", "", 0, "0120", 130);
        AddTemplate(std::move(b));
        CFormDataType::RegisterTemplates();
    }
    using CFormDataType::RunSelectedEntry;

private:
    int m_first;
};

// A list that only remembers its view mode and selection.
class FakeList : public IEntryList {
public:
    // A member, so the window is destroyed together with the list; the end of the list style test
    // depends on this.
    QWidget window;
    int mode = 0;
    std::vector<int> selected;
    QWidget* ListWindow() override { return &window; }
    void Refill() override {}
    int ListViewMode() const override { return mode; }
    void SetListViewMode(int m) override { mode = m; }
    std::vector<int> SelectedRows() const override { return selected; }
};

struct SheetFixture : ::testing::Test {
    void SetUp() override
    {
        // Created before the root, so that the application is there to receive the templates when
        // the modules register them.
        fw = std::make_unique<vo::fw::Application>();
        root = std::make_unique<CRootApp>();
        root->SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        // The cast is sound because the object handed in is a SheetModule. The root owns it, so
        // ledger and cash are valid only until the root is reset.
        ledger = static_cast<SheetModule*>(root->AddModule(std::make_unique<SheetModule>(1, 100)));
        cash = static_cast<SheetModule*>(root->AddModule(std::make_unique<SheetModule>(2, 200)));
    }
    void TearDown() override
    {
        // The factory is shared by all modules and may hold a pointer to a list of the finished
        // test, so it is cleared. The root then goes before the application, the reverse of SetUp.
        CFormDataType::SetEntryListFactory({});
        root.reset();
        fw.reset();
    }
    vo::test::TempDir dir;
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CRootApp> root;
    SheetModule* ledger = nullptr;
    SheetModule* cash = nullptr;
};

TEST_F(SheetFixture, EntriesAreFoundByNumberAndByRunningIndexWithinTheModule)
{
    CDocEntry entry;
    int templateNumber = 0;
    ASSERT_NE(ledger->FindEntry(entry, 100, 5), nullptr);
    EXPECT_EQ(entry.m_sName, "汇总凭证");
    EXPECT_EQ(entry.m_sDescription, "凭证汇总表");
    EXPECT_EQ(ledger->FindEntry(entry, 200, 0), nullptr); // the other module's

    struct Case {
        int index, templateNumber, entry;
    } cases[] = {{0, 100, 0}, {1, 100, 5}, {2, 110, 0}};
    // Each case is checked both ways, from index to entry and back. The index runs on across
    // templates: 0 and 1 lie in template 100, 2 is the first entry of 110.
    for (const Case& c : cases) {
        ASSERT_NE(ledger->GetEntryByIndex(c.index, templateNumber, entry), nullptr);
        EXPECT_EQ(templateNumber, c.templateNumber);
        EXPECT_EQ(entry.m_nEntry, c.entry);
        EXPECT_EQ(ledger->GetEntryIndex(c.templateNumber, c.entry), c.index);
    }
    // The module has three entries, so 3 is the first index past the end.
    EXPECT_EQ(ledger->GetEntryByIndex(3, templateNumber, entry), nullptr);
    EXPECT_EQ(ledger->GetEntryByIndex(-1, templateNumber, entry), nullptr);
    // Number 4 lies between the existing 0 and 5; the search wants an exact match and gives -1.
    EXPECT_EQ(ledger->GetEntryIndex(100, 4), -1);
    // Counting starts again in each module: this is 2, not 5.
    EXPECT_EQ(cash->GetEntryIndex(210, 0), 2);
}

TEST_F(SheetFixture, TheLogTemplateIsRegisteredOnceWithItsEntry)
{
    int found = 0;
    for (CVoDocTemplate* t : fw->Templates().OfType<CVoDocTemplate>()) {
        if (t->GetTemplateNumber() != 990)
            continue;
        ++found;
        // The log template belongs to neither module 1 nor module 2. Both were added by SetUp, yet
        // it is found once.
        EXPECT_EQ(t->GetModuleNumber(), 0);
        EXPECT_TRUE(t->AllowsCopies());
        ASSERT_EQ(t->m_entries.size(), 1u);
        EXPECT_EQ(t->m_entries[0].m_sName, "操作日志");
        EXPECT_EQ(t->m_entries[0].m_sDescription, "操作日志查询");
        EXPECT_EQ(t->m_entries[0].m_nNoNew, 1);
        EXPECT_EQ(t->m_entries[0].m_sRight, "0001");
    }
    EXPECT_EQ(found, 1);
}

TEST(SheetEntry, CopyTakesEveryFieldAndAssignmentAllButTheMarker)
{
    CDocEntry a(7, "收款凭证", "", 1, "0116", 131, 1);
    a.m_nMarker = 1;
    a.m_nEnabled = 0;
    const CDocEntry copy(a);
    EXPECT_EQ(copy.m_nMarker, 1);
    // The description was given as empty, so the entry uses its name instead.
    EXPECT_EQ(copy.m_sDescription, "收款凭证");
    CDocEntry assigned;
    // Must stay a separate statement: written as an initialisation it would call the copy
    // constructor, which does take the marker.
    assigned = a;
    EXPECT_EQ(assigned.m_nMarker, 0);
    EXPECT_EQ(assigned.m_nEntry, 7);
    EXPECT_EQ(assigned.m_nEnabled, 0);
    EXPECT_EQ(assigned.m_nStored, 1);
    CEntryArray entries;
    EXPECT_EQ(entries.Add(a), 0);
    // Add returns the index of the new element and accepts an equal entry a second time.
    EXPECT_EQ(entries.Add(a), 1);
}

TEST_F(SheetFixture, ListStyleIsKeptPerModuleInTheSettingsDatabase)
{
    auto* list = new FakeList;
    // The test keeps the ownership and the factory only hands out the pointer, so the list can be
    // destroyed below while the module still knows it.
    std::unique_ptr<FakeList> owner(list);
    CFormDataType::SetEntryListFactory([list](CFormDataType&, QWidget*) { return list; });
    ASSERT_TRUE(ledger->CreateListWindow(nullptr));
    EXPECT_EQ(ledger->m_pListWnd, &list->window);
    list->mode = 3;
    ledger->SaveListStyle();
    // The second save must overwrite the first; the row count below stays at 1.
    ledger->SaveListStyle();
    CParamTable table(root->GetSettingsDatabase());
    EXPECT_EQ(table.ReadValue(1201, 1), "3");
    std::vector<CParamTable> rows;
    table.ReadRows(1201, rows);
    EXPECT_EQ(rows.size(), 1u);
    // Set back to 0 so that the mode checked after loading can only come from the database.
    list->mode = 0;
    table.UpdateValue(1201, 1, "6");
    ledger->LoadListStyle();
    // 6 is binary 110 and 3 is 011, which leaves 010, that is 2.
    EXPECT_EQ(list->mode, 2); // masked with 3

    // Without a single enabled selection nothing opens.
    list->selected = {0, 1};
    EXPECT_EQ(ledger->RunSelectedEntry(1, false), nullptr);
    list->selected = {1};
    EXPECT_EQ(ledger->RunSelectedEntry(0, false), nullptr); // no-new entry
    // A list window that is gone is not used.
    owner.reset();
    EXPECT_EQ(ledger->EntryList(), nullptr);
}

TEST(SheetFormStruct, LayoutIsWrittenReadAndDeletedFromEveryTable)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);

    CFormStruct s;
    // The key names the database, the template and the form, and has to be set before anything is
    // saved or loaded.
    s.SetKey(db.get(), 100, 3);
    s.sFna = "收款凭证";
    s.m_nMarker = 1;
    s.nOpen = 1;
    s.m_formulas.resize(2);
    s.m_formulas[0].Set(101, 10, 0, 0, "日期/2/0");
    s.m_formulas[1].Set(102, 30, 1, 2, "摘要/1/0");
    s.m_topWords.push_back({0, 0, 1, 0, "凭证"});
    s.m_headNotes.resize(2);
    // The first number is 1 for a foot and 0 for a head. The foot is stored first here so that the
    // order after loading shows the sorting.
    s.m_headNotes[0].Set(1, 0, 5, 1, 0, "制单", "");
    s.m_headNotes[1].Set(0, 0, 50, 1, 1, "日期", "2008");
    s.SaveAll();
    s.SaveAll(); // replaces, never doubles
    CPrintSetup setup;
    setup.FieldWidths = {10, 20};
    // The print settings lie in tables of their own, with the form number as text; deleting the
    // form has to clear them too.
    setup.Save(*db, 100, "3");

    // Loading into a fresh object makes sure the values come from the tables and not from s.
    CFormStruct r;
    r.SetKey(db.get(), 100, 3);
    ASSERT_TRUE(r.LoadAll());
    EXPECT_EQ(r.sFna, "收款凭证");
    EXPECT_EQ(r.m_nMarker, 1);
    EXPECT_EQ(r.nOpen, 1);
    ASSERT_EQ(r.m_formulas.size(), 2u);
    EXPECT_EQ(r.m_formulas[1].sFormula, "摘要/1/0");
    EXPECT_EQ(r.m_formulas[1].nMore, 2);
    ASSERT_EQ(r.m_headNotes.size(), 2u);
    EXPECT_EQ(r.m_headNotes[0].sNote, "日期"); // heads before feet
    EXPECT_EQ(r.m_topWords.size(), 1u);

    // A neighbour under the same template, to show that deleting form 3 touches only that form.
    CFormStruct other;
    other.SetKey(db.get(), 100, 4);
    other.sFna = "付款凭证";
    other.SaveAll();

    CFormStruct::DeleteForm(100, 3, *db);
    for (const char* table : {"VoFormList", "VoFormFormula", "VoFormTopWord", "VoFormHeadNote"}) {
        auto rs = db->Query(std::string("SELECT Count(*) FROM ") + table + " WHERE nFlag=100 And nForm=3");
        EXPECT_EQ(rs.GetLong(0), 0) << table;
    }
    for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH"}) {
        // Counted without a condition, because form 3 is the only one whose print settings were
        // saved.
        auto rs = db->Query(std::string("SELECT Count(*) FROM ") + table);
        EXPECT_EQ(rs.GetLong(0), 0) << table;
    }
    CFormStruct left;
    left.SetKey(db.get(), 100, 4);
    // The result is positive when the form has a row in the list and 0 when it has none.
    EXPECT_TRUE(left.ReadListRow() > 0);
    left.SetKey(db.get(), 100, 3);
    EXPECT_EQ(left.ReadListRow(), 0);
}

} // namespace
