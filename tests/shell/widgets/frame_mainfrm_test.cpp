/*
 * Drives the shell's main window with two small modules and two year files: the template box and
 * its list, the menu bar, the background picture, and layouts moved by clipboard or file.
 * MainFrameTest prepares application, settings and year files but no window; a test calls Build to
 * get one and Restart to close it, so that a second Build starts from what was stored. List
 * commands change VoFormList and VoFormFormula in the open year file, and the tests compare the
 * rows shown with counts from these tables. Message boxes and the file chooser are replaced by
 * hooks, since a modal dialog would stop the run.
 */
#include "admin/paramtable.h"
#include "admin/settingsdb.h"
#include "admin/widgets/structfiledlg.h"
#include "admin/yearfile.h"
#include "foundation/registrykey.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "sheet/formstruct.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/outbox.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "testutil.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vobar.h"
#include "ui/widgets/vodlg.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenuBar>
#include <QTabBar>

#include <array>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using vo::db::Value;

// Records message boxes instead of showing them and answers with a fixed result.
class Answers {
public:
    explicit Answers(int answer = vo::ui::MB_RESULT_OK) : m_answer(answer)
    {
        // The hook captures this object, so it must not outlive it. The hook it replaces is kept
        // for the destructor.
        m_previous = vo::ui::SetMessageBoxHook([this](const vo::ui::MsgRequest& r) {
            messages.push_back(r);
            return m_answer;
        });
    }
    // Puts the earlier hook back; otherwise the next message box would call into a destroyed
    // object.
    ~Answers() { vo::ui::SetMessageBoxHook(m_previous); }
    void SetAnswer(int answer) { m_answer = answer; }
    std::vector<vo::ui::MsgRequest> messages;

private:
    int m_answer;
    vo::ui::MessageBoxHook m_previous;
};

constexpr int kLedger = 1;
// Template numbers are also the nFlag values of the stored layouts, which is why the SQL below
// asks for nFlag=100.
constexpr int kVoucherTemplate = 100;
constexpr int kBookTemplate = 110;

// A sheet module with two templates: vouchers (copies allowed) and books.
class LedgerModule : public CFormDataType {
public:
    LedgerModule()
    {
        m_nSoft = kLedger;
        m_nResource = 309;
        m_sTabLabel = "总账";
    }
    void RegisterTemplates() override
    {
        Register();
        // The last argument tells whether the template allows copies: 1 here, 0 for the books
        // below.
        auto voucher =
            std::make_unique<CVoDocTemplate>(309, QString(), QString(), QString(), kVoucherTemplate, 1);
        voucher->AddEntry(0, "记账凭证", "", 0, "0116", 130);
        AddTemplate(std::move(voucher));
        auto books = std::make_unique<CVoDocTemplate>(309, QString(), QString(), QString(), kBookTemplate, 0);
        // The 1 after the description marks an entry without a New command. The code after it is
        // the right needed to open the entry; "9999" in the next entry is one that the test
        // operator does not have.
        books->AddEntry(0, "会计账簿", "总账、明细账", 1, "0120", 130);
        books->AddEntry(1, "科目余额表", "", 0, "9999", 130);
        AddTemplate(std::move(books));
        // The base class runs last, when both templates and their built-in entries are in place.
        CFormDataType::RegisterTemplates();
    }
};

// A module without sheets: the box shows an empty page for it.
class ReportModule : public CVoDataType {
public:
    ReportModule()
    {
        m_nSoft = 3;
        m_sTabLabel = "报表";
    }
    void Initialize() override
    {
        Register();
        CVoDataType::Initialize();
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can restore the variable for the tests that follow in the same
        // process.
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.file("xdg").c_str());
        CVoDlg::SetPictureLocations(QStringLiteral("vorn"), QString::fromStdString(dir.file("prog")),
                                    QString::fromStdString(dir.file("pictures")));
        yearPath = MakeYearFile();
        otherYearPath = MakeYearFile("002");
        app = std::make_unique<CShellApp>();
        app->m_sEdition = "标准版";
        fw = std::make_unique<vo::fw::Application>();
        // The settings file lies in the temporary folder, so every test starts without stored
        // window places or tab names.
        app->SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        app->AddModule(std::make_unique<LedgerModule>());
        app->AddModule(std::make_unique<ReportModule>());
        ASSERT_TRUE(app->YearFile().Open(yearPath, "101", false, "ykd"));
    }
    void TearDown() override
    {
        // The framework object owns the main window, and the window works with the modules of app,
        // so it has to go first.
        fw.reset();
        app.reset();
        CVoDlg::SetPictureLocations(QString(), QString(), QString());
        // qgetenv gives an empty array for a variable that is not set, so an empty value is
        // restored by removing the variable.
        if (oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    std::string MakeYearFile(const std::string& set = "001")
    {
        const std::string path = admintest::MakeFirstYearFile(dir, set);
        auto db = vo::db::Database::Open(path);
        // Two stored copies of the voucher layout, one with the marker TAB, and a removed one.
        for (const auto& [form, name, open] : std::vector<std::tuple<int, std::string, int>>{
                 {0, "记账凭证", 0}, {1, "\t收款凭证", 1}, {2, "付款凭证", 1}, {3, "旧凭证", 0}}) {
            CFormStruct s;
            // Template and form number together are the key of a layout.
            s.SetKey(db.get(), kVoucherTemplate, form);
            s.sFna = name;
            // Form 3 is stored with nOpen 0 and stays out of the list, yet its rows remain in the
            // tables. Later tests that give number 3 to a new copy therefore meet rows already
            // there.
            s.nOpen = open;
            // Each layout gets two formulas, the 2 that later counts in VoFormFormula expect.
            s.m_formulas.resize(2);
            s.m_formulas[0].Set(101, 10, 0, 0, "日期/2/0");
            s.m_formulas[1].Set(102, 20, 0, 0, "摘要/1/0");
            s.SaveAll();
        }
        return path;
    }

    // Returns null when the frame cannot be created, so callers check the result first. Modules
    // are prepared only once the frame exists.
    CVoMainFrm* Build()
    {
        CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
        if (frame) {
            frame->resize(1000, 700);
            frame->show();
            QApplication::processEvents();
            app->PrepareModulesAfterLogin(*app->GetYearDatabase());
        }
        return frame;
    }
    void Restart()
    {
        // Closing comes before releasing the frame so that it can still write its place and styles
        // to the settings. The application and the year file stay open, and the caller has to
        // Build the next window himself.
        fw->MainWindow()->close();
        fw->SetMainWindow(nullptr);
        QApplication::processEvents();
    }
    CVoTemplateList* LedgerList() const
    {
        // Null when the module's page is not a template list.
        return dynamic_cast<CVoTemplateList*>(app->FindModuleType(kLedger)->m_pListWnd);
    }
    std::string Setting(int cs, int csn) const
    {
        return CParamTable(app->GetSettingsDatabase()).ReadValue(cs, csn);
    }
    long long Count(const std::string& sql) const
    {
        // Meant for COUNT queries, which return a row even when nothing matches; the first row is
        // read without a check.
        auto rs = app->GetYearDatabase()->Query(sql);
        return rs.GetLong(0);
    }

    // Declared first and so destroyed last, after the members that work with files in it.
    vo::test::TempDir dir;
    QByteArray oldConfig;
    std::string yearPath;
    std::string otherYearPath;
    std::unique_ptr<CShellApp> app;
    std::unique_ptr<vo::fw::Application> fw;
};

QStringList Column(CVoListCtrl& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts << list.GetItemText(i, column);
    return texts;
}

TEST_F(MainFrameTest, TemplateBoxListsEveryModuleAndTheStoredEntriesOfTheYearFile)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateBox* box = frame->TemplateBox();
    ASSERT_EQ(box->GetTabCount(), 2);
    EXPECT_EQ(box->TabText(0), QStringLiteral("总账"));
    EXPECT_EQ(box->TabText(1), QStringLiteral("报表"));
    EXPECT_EQ(box->DockBarNumber(), CVoBar::kDockLeft);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(frame->OutBox()->isVisible());
    EXPECT_TRUE(app->FindModuleType(kLedger)->m_pListWnd->isEnabled());
    // A module without sheets still gets its tab, but the page behind it is disabled.
    EXPECT_FALSE(app->FindModuleType(3)->m_pListWnd->isEnabled());

    CVoTemplateList* list = LedgerList();
    ASSERT_NE(list, nullptr);
    // Built-in voucher entry, its stored copies (TAB removed, nOpen 0 left out), then the books.
    EXPECT_EQ(Column(*list, 0), (QStringList{"记账凭证", "收款凭证", "付款凭证", "会计账簿", "科目余额表"}));
    // Columns 1 and 2 hold the template number and the entry number, which together identify a
    // layout.
    EXPECT_EQ(Column(*list, 1), (QStringList{"100", "100", "100", "110", "110"}));
    EXPECT_EQ(Column(*list, 2), (QStringList{"0", "1", "2", "0", "1"}));
    EXPECT_EQ(list->GetItemText(3, 3), QStringLiteral("总账、明细账"));

    auto* ledger = static_cast<LedgerModule*>(app->FindModuleType(kLedger));
    CDocEntry entry;
    int templateNumber = 0;
    // The index counts through all templates in list order, so 1 is the first stored copy and not
    // the first book.
    ASSERT_NE(ledger->GetEntryByIndex(1, templateNumber, entry), nullptr);
    EXPECT_EQ(entry.m_nStored, 1);
    EXPECT_EQ(templateNumber, kVoucherTemplate);
    const CEntryArray& vouchers = ledger->FindTemplate(kVoucherTemplate)->m_entries;
    // Forms 0, 1 and 2. Form 0 is stored as well but adds no second row beside the built-in entry,
    // and form 3 is left out.
    ASSERT_EQ(vouchers.size(), 3u);
    // The TAB in front of the stored name is taken off for display and kept as this marker.
    EXPECT_EQ(vouchers[1].m_nMarker, 1);
    EXPECT_EQ(vouchers[2].m_nMarker, 0);
    EXPECT_EQ(vouchers[2].m_nStored, 1);

    // The check box shows the operator's right and cannot be changed by the user.
    const bool hasRight = HasRightCode("0120");
    EXPECT_EQ(list->GetCheck(3), hasRight);
    EXPECT_FALSE(list->GetCheck(4));
    EXPECT_FALSE(list->topLevelItem(4)->flags() & Qt::ItemIsUserCheckable);

    // A refill after another login does not pile up the stored entries.
    list->Refill();
    EXPECT_EQ(list->GetItemCount(), 5);

    frame->OnUpdateFrameTitle();
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("岚衡财务软件(标准版)：")));
    EXPECT_TRUE(frame->windowTitle().endsWith(QString::fromStdString("(" + yearPath + ")")));
    EXPECT_EQ(frame->OperatorPaneText(),
              QString::fromStdString("操作：101," + app->YearFile().GetOperatorName()));

    const QImage shot = frame->grab().toImage();
    // Only a successful grab is tested; the saved picture is for looking at.
    EXPECT_FALSE(shot.isNull());
    shot.save(QStringLiteral("/tmp/frame-mainwindow.png"));
}

TEST_F(MainFrameTest, CommandsOfTheListFollowTheSelectedEntry)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    // With several rows selected, Delete is offered without regard to their kind: rows 0 and 3 are
    // both built in. Sorting out what may go is left to the command itself, as the next test
    // shows.
    struct Case {
        QList<int> rows;
        int command;
        bool enabled;
    } cases[] = {
        {{0}, vo::ui::ID_LIST_DELETE, false},          // built in
        {{1}, vo::ui::ID_LIST_DELETE, true},           // stored
        {{0, 3}, vo::ui::ID_LIST_DELETE, true},        // several
        {{0}, CVoTemplateList::kCmdAddCopy, true},     // copies allowed
        {{3}, CVoTemplateList::kCmdAddCopy, false},    // no copies of books
        {{3}, vo::ui::ID_LIST_NEW, false},             // no-new entry
        {{4}, vo::ui::ID_LIST_OPEN, false},            // no right
        {{4}, CVoTemplateList::kCmdProperties, false}, // no right
        {{0, 1}, vo::ui::ID_LIST_OPEN, false},         // two rows
    };
    for (const Case& c : cases) {
        // SelectItem adds to the selection, so rows of the previous case have to be cleared first.
        list->clearSelection();
        for (int row : c.rows)
            list->SelectItem(row);
        EXPECT_EQ(list->IsCommandAvailable(c.command), c.enabled) << c.command << " row " << c.rows.front();
    }
}

TEST_F(MainFrameTest, DeletingTakesOnlyStoredEntriesAndKeepsBuiltInRowsSelected)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    Answers answers(vo::ui::MB_RESULT_YES);
    list->clearSelection();
    for (int row : {0, 1, 3})
        list->SelectItem(row);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_LIST_DELETE));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, QStringLiteral("真的要删除文档模扳吗？"));
    EXPECT_EQ(Column(*list, 0), (QStringList{"记账凭证", "付款凭证", "会计账簿", "科目余额表"}));
    // With row 1 gone, the book entry selected as row 3 has moved up to row 2.
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{0, 2}));
    // The layout must leave both tables, while the two formulas of form 2 remain.
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormList WHERE nFlag=100 And nForm=1"), 0);
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=1"), 0);
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=2"), 2);

    // Answering No deletes nothing.
    answers.SetAnswer(vo::ui::MB_RESULT_NO);
    list->clearSelection();
    list->SelectItem(1);
    list->RunCommand(vo::ui::ID_LIST_DELETE);
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(MainFrameTest, AddingACopyTakesTheTemplatesLastLayoutUnderTheNextNumberWithOnePrefix)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    list->clearSelection();
    // Only the template of the selected row counts. The built-in voucher is selected, but the copy
    // is made from the template's last entry, hence the name 付款凭证.
    list->SelectItem(0);
    ASSERT_TRUE(list->RunCommand(CVoTemplateList::kCmdAddCopy));
    // Row 3 is behind the three vouchers and in front of the books.
    EXPECT_EQ(list->GetItemText(3, 0), QStringLiteral("复件_付款凭证"));
    // The number follows the highest one listed, 2, although the year file still holds the removed
    // form 3.
    EXPECT_EQ(list->GetItemText(3, 2), QStringLiteral("3"));
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{3}));
    // Form 3 already had two formulas. Two and not four shows that saving replaced the old rows.
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=3"), 2);
    // The pattern is now the copy, whose name keeps a single prefix.
    ASSERT_TRUE(list->RunCommand(CVoTemplateList::kCmdAddCopy));
    EXPECT_EQ(list->GetItemText(4, 0), QStringLiteral("复件_付款凭证"));
    EXPECT_EQ(list->GetItemText(4, 2), QStringLiteral("4"));
}

TEST_F(MainFrameTest, BoxPlaceTabAndListStyleSurviveARestart)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateBox* box = frame->TemplateBox();
    // A box docked left or right uses the width of m_szVert, one docked at the top or bottom the
    // height of m_szHorz.
    box->m_szVert.setWidth(310);
    box->m_szHorz.setHeight(140);
    box->DockOn(CVoBar::kDockRight);
    box->SelectModule(1);
    LedgerList()->SetListViewMode(CVoListCtrl::ViewReport);
    Restart();
    // Width of the vertical size, height of the horizontal one, then the number of the dock side,
    // 59421 for the right.
    EXPECT_EQ(Setting(1201, -1), "310 140 59421");
    EXPECT_EQ(Setting(1201, -2), "1");
    // The list style is stored under the number of its module.
    EXPECT_EQ(Setting(1201, kLedger), "1");

    frame = Build();
    ASSERT_NE(frame, nullptr);
    // Build does not call this itself; the stored place is applied here.
    frame->RestoreFrameState();
    EXPECT_EQ(frame->TemplateBox()->DockBarNumber(), CVoBar::kDockRight);
    EXPECT_EQ(frame->TemplateBox()->m_szVert.width(), 310);
    EXPECT_EQ(LedgerList()->ListViewMode(), CVoListCtrl::ViewReport);

    // Floating, the floating size and 59423 are kept.
    frame->TemplateBox()->m_szFloat = QSize(260, 380);
    frame->TemplateBox()->DockOn(CVoBar::kDockFloat);
    // Set once more after docking, so the stored size does not depend on what DockOn made of it.
    frame->TemplateBox()->m_szFloat = QSize(260, 380);
    Restart();
    EXPECT_EQ(Setting(1201, -1), "260 380 59423");
    EXPECT_EQ(Setting(1201, -2), "0");
}

TEST(TemplateBoxPlace, AStoredSizeOutsideASixthToFiveSixthsOfTheWindowFallsBackTo250By150)
{
    const QSize client(1200, 900); // a sixth: 200 x 150, five sixths: 1000 x 750
    const struct {
        const char* stored;
        // The size is taken or dropped as a whole: 199 x 400 fails only in its width, yet gives
        // 250 x 150. The lower limit belongs to the range and the upper one does not, so 200 x 150
        // is kept while a width of 1000 or a height of 750 is refused.
        QSize size;
        // Masking with 0xE81F turns 0x1E81D into 0xE81D, which is 59421, the right side. For 7 the
        // mask leaves 7, which names no side, so the box goes left. A bad size does not affect the
        // side, as "199 400 59422" shows.
        int dock;
    } cases[] = {
        {"310 400 59421", {310, 400}, CVoBar::kDockRight},
        {"10 10 59420", {250, 150}, CVoBar::kDockLeft},
        {"200 150 59419", {200, 150}, CVoBar::kDockTop},
        {"199 400 59422", {250, 150}, CVoBar::kDockBottom},
        {"1000 400 59420", {250, 150}, CVoBar::kDockLeft},
        {"999 749 59423", {999, 749}, CVoBar::kDockFloat},
        {"300 750 59420", {250, 150}, CVoBar::kDockLeft},
        // Missing numbers: 250, 150 and the left side.
        {"300", {300, 150}, CVoBar::kDockLeft},
        {"300 400", {300, 400}, CVoBar::kDockLeft},
        {"", {250, 150}, CVoBar::kDockLeft},
        // The dock number keeps the bits of E81F; a number that names no place docks left.
        {"300 400 124957", {300, 400}, CVoBar::kDockRight}, // 0x1E81D
        {"300 400 7", {300, 400}, CVoBar::kDockLeft},
    };
    for (const auto& c : cases) {
        const CVoMainFrm::BoxPlace place = CVoMainFrm::TemplateBoxPlace(c.stored, client);
        EXPECT_EQ(place.size, c.size) << c.stored;
        EXPECT_EQ(place.dock, c.dock) << c.stored;
    }
}

TEST_F(MainFrameTest, ATinyStoredTemplateBoxComesBackAt250By150OnEverySide)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CParamTable table(app->GetSettingsDatabase());
    CParamRow row;
    // Written straight into the settings, as if an earlier session had left a box of 10 by 10.
    row.Set(1201, -1, "", "10 10 59420");
    table.InsertRow(row);
    frame->RestoreFrameState();
    CVoTemplateBox* box = frame->TemplateBox();
    EXPECT_EQ(box->DockBarNumber(), CVoBar::kDockLeft);
    // The fallback goes to all three sizes, not just to the one in use, so moving the box to
    // another side later does not bring back the tiny one.
    for (QSize size : {box->m_szFloat, box->m_szHorz, box->m_szVert})
        EXPECT_EQ(size, QSize(250, 150));
    // The box is docked left and yet the full frame width is reported: the client area is measured
    // without taking off the box.
    EXPECT_EQ(frame->ClientAreaSize().width(), frame->width());
    EXPECT_LT(frame->ClientAreaSize().height(), frame->height());
}

TEST_F(MainFrameTest, SettingsMenuOfTheActiveModuleJoinsTheMenuBar)
{
    // The resource table is shared by the whole process. Menu 128 is the frame's own, and 309 is
    // the m_nResource of the ledger module.
    vo::fw::ResourceTable::Instance().SetMenu(
        128, {vo::fw::MenuItem::Popup("文件(&F)", {vo::fw::MenuItem::Command(57601, "打开")}),
              vo::fw::MenuItem::Popup("查看(&V)", {vo::fw::MenuItem::Command(43101, "模板框(&G)")}),
              vo::fw::MenuItem::Popup("窗口(&W)", {}), vo::fw::MenuItem::Popup("帮助(&H)", {})});
    vo::fw::ResourceTable::Instance().SetMenu(
        309, {vo::fw::MenuItem::Popup("设置", {vo::fw::MenuItem::Command(43600, "会计科目...")})});
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    frame->TemplateBox()->SelectModule(0);
    QList<QAction*> top = frame->menuBar()->actions();
    // Four popups of the frame and one of the module. The module's popup goes in second place, and
    // its caption gains the mnemonic (&S).
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[1]->text(), QStringLiteral("设置(&S)"));
    // The report module has no settings menu.
    frame->TemplateBox()->SelectModule(1);
    top = frame->menuBar()->actions();
    EXPECT_EQ(top.size(), 4);
    EXPECT_EQ(top[1]->text(), QStringLiteral("查看(&V)"));
    frame->TemplateBox()->SelectModule(0);
    // Five and not six: switching back and forth must not insert the popup again beside an old
    // one.
    EXPECT_EQ(frame->menuBar()->actions().size(), 5);
    EXPECT_EQ(MainFrameActiveModule(), app->FindModuleType(kLedger));

    // While a document window is active the settings menu stays out.
    auto* child = new vo::fw::ChildFrame;
    frame->AddChild(child);
    child->ActivateFrame();
    // Window activation arrives through the event loop, so it has to run before the active
    // document is asked for.
    QApplication::processEvents();
    ASSERT_TRUE(frame->HasActiveDocumentWindow());
    // Choosing the module would normally bring its menu in, so this gives the frame the occasion
    // it must not take.
    frame->TemplateBox()->SelectModule(0);
    for (QAction* action : frame->menuBar()->actions())
        EXPECT_NE(action->text(), QStringLiteral("设置(&S)"));
    // Emptied again, because the table outlives the fixture and later tests would otherwise find
    // these menus.
    vo::fw::ResourceTable::Instance().SetMenu(128, {});
    vo::fw::ResourceTable::Instance().SetMenu(309, {});
}

TEST_F(MainFrameTest, HelpContextsChooseAPopupOrTheFinder)
{
    // The pairs sit on the edges of blocks of 0x10000. Blocks 1 and 3 to 5 give 8, the popup
    // command of WinHelp; block 2, block 6 and values below 0x10000 give 11, its finder.
    const std::pair<unsigned, int> cases[] = {{0x10000, 8}, {0x1FFFF, 8}, {0x20000, 11}, {0x2FFFF, 11},
                                              {0x30000, 8}, {0x5FFFF, 8}, {0x60000, 11}, {0xFFFF, 11}};
    for (const auto& [context, command] : cases)
        EXPECT_EQ(CVoMainFrm::HelpCommandFor(context), command) << std::hex << context;
}

class PickingFrame : public CVoMainFrm {
public:
    QString pick;
    // Stands in for the file chooser and ignores the name passed in.
    QString AskBackgroundFile(const QString&) override { return pick; }
};

TEST_F(MainFrameTest, ChosenBackgroundIsTiledAndFoundAtTheNextStart)
{
    // Build would create a plain CVoMainFrm, so this frame is created by hand. The raw pointer
    // stays usable because fw takes over the object itself.
    auto made = std::make_unique<PickingFrame>();
    PickingFrame* picker = made.get();
    ASSERT_TRUE(picker->OnCreate());
    fw->SetMainWindow(std::move(made));
    EXPECT_FALSE(picker->Client().HasPicture());
    EXPECT_TRUE(CVoMainFrm::BackgroundFile().isEmpty());

    QImage tile(8, 6, QImage::Format_RGB32);
    tile.fill(QColor(200, 30, 30));
    const QString chosen = QString::fromStdString(dir.file("tile.bmp"));
    ASSERT_TRUE(tile.save(chosen, "BMP"));
    picker->pick = chosen;
    picker->ChooseBackground();
    EXPECT_TRUE(picker->Client().HasPicture());
    // The brush keeps the 8 x 6 of the picture, which means it is repeated over the area and not
    // stretched to fit.
    EXPECT_EQ(picker->MdiArea()->background().texture().size(), QSize(8, 6));
    // The setting names the program's own copy, not the chosen file, so the picture does not
    // depend on the original staying where it is.
    EXPECT_EQ(CVoMainFrm::BackgroundFile(), CVoMainFrm::OwnBackgroundFile());

    // A picture that cannot be copied leaves the one there.
    {
        Answers messages;
        // No such file was made, so copying fails. The message appears and the earlier picture
        // stays.
        picker->pick = QString::fromStdString(dir.file("missing.bmp"));
        picker->ChooseBackground();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("拷贝文件失败！"));
        EXPECT_TRUE(picker->Client().HasPicture());
    }

    Restart();
    // A plain frame this time: the picture can only come from what the first one stored.
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->Client().HasPicture());
}

} // namespace

namespace {

class RenamingBox : public CVoTemplateBox {
public:
    QString answer;
    // Answers the question for a new name with the prepared text, as if the user had confirmed it.
    bool AskTabLabel(QString& label) override
    {
        label = answer;
        return true;
    }
};

TEST_F(MainFrameTest, RenamedTabIsShownAndReadBackByTheModuleAtTheNextStart)
{
    QMainWindow frame;
    // Created without the main frame, with a bare window as parent. Renaming needs only the box
    // and the modules of the application.
    auto* box = new RenamingBox;
    ASSERT_TRUE(box->Create(&frame, 43101, QStringLiteral("文档模板目录"), QSize(250, 200), 0x50002800));
    box->SelectModule(1);
    box->answer = QString();
    ASSERT_TRUE(box->RunCommand(CVoTemplateBox::kCmdRenameTab));
    EXPECT_EQ(box->TabText(1), QString());
    // An empty name is accepted and replaces the module's label as well as the text on the tab.
    EXPECT_EQ(app->FindModuleType(3)->m_sTabLabel, "");
    box->SelectModule(0);
    box->answer = QStringLiteral("账务处理");
    ASSERT_TRUE(box->RunCommand(CVoTemplateBox::kCmdRenameTab));
    EXPECT_EQ(box->TabText(0), QStringLiteral("账务处理"));

    // A module registering anew takes the stored names.
    ReportModule* report = static_cast<ReportModule*>(app->AddModule(std::make_unique<ReportModule>()));
    // The constructor sets 报表, so the empty label shows that a stored empty name counts as a name
    // and is not taken for a missing one.
    EXPECT_EQ(report->m_sTabLabel, "");
    LedgerModule* ledger = static_cast<LedgerModule*>(app->AddModule(std::make_unique<LedgerModule>()));
    EXPECT_EQ(ledger->m_sTabLabel, "账务处理");
}

} // namespace

namespace {

TEST_F(MainFrameTest, PastingAnEntryInTheSameFileAddsACopyAfterTheLastEntry)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    Answers answers;
    list->clearSelection();
    list->SelectItem(0);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_COPY));
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_PASTE));
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_PASTE));
    EXPECT_TRUE(answers.messages.empty());
    // Unlike the add-copy command, pasting starts from the entry that was copied, so both pastes
    // carry the name 记账凭证. They take rows 3 and 4, behind the vouchers.
    EXPECT_EQ(Column(*list, 0).mid(3, 2), (QStringList{"复件_记账凭证", "复件_记账凭证"}));
    EXPECT_EQ(Column(*list, 2).mid(3, 2), (QStringList{"3", "4"}));
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=4"), 2);

    // Two lines on the clipboard: nothing happens.
    list->clearSelection();
    list->SelectItem(0);
    list->SelectItem(1);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_COPY));
    list->RunCommand(vo::ui::ID_EDIT_PASTE);
    // Five rows at the start and the two pasted before: the copy of two lines added none.
    EXPECT_EQ(list->GetItemCount(), 7);

    // A book entry has no copies.
    list->clearSelection();
    // With five vouchers in rows 0 to 4, row 5 is the first book.
    list->SelectItem(5);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_COPY));
    list->RunCommand(vo::ui::ID_EDIT_PASTE);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, QStringLiteral("源文档模板尚未存在盘，无法粘帖！"));
}

} // namespace

namespace {

TEST_F(MainFrameTest, PastingIntoAnotherYearFileKeepsTheNumberAndAsksBeforeOverwriting)
{
    // Both year files lie under the data root.
    ASSERT_EQ(WriteRegistryString("Software\\VoFiles\\Vorn", "DataRoot", dir.path().string()), kRegistryOk);
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    list->clearSelection();
    list->SelectItem(2); // stored entry (100, 2) "付款凭证"
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_COPY));
    {
        CFormStruct changed;
        changed.SetKey(app->GetYearDatabase(), kVoucherTemplate, 2);
        ASSERT_TRUE(changed.LoadAll());
        // Changed after the copy command, from two formulas to three. The target still has two, so
        // the count tells which layout it holds, and finding three there later shows that the
        // layout is read from the source file at the time of pasting.
        changed.m_formulas.resize(3);
        changed.SaveAll();
    }

    app->YearFile().Close();
    // The second file was made with the same layouts, so template 100 with form 2 exists there
    // already.
    ASSERT_TRUE(app->YearFile().Open(otherYearPath, "101", false, "ykd"));
    list->Refill();
    ASSERT_EQ(list->GetItemText(2, 2), QStringLiteral("2"));

    Answers answers(vo::ui::MB_RESULT_NO);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_PASTE));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, QStringLiteral("该文档模扳已存在，覆盖吗？"));
    // After No the target keeps its own two formulas.
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=2"), 2);

    answers.SetAnswer(vo::ui::MB_RESULT_YES);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_PASTE));
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormFormula WHERE nFlag=100 And nForm=2"), 3);
    // Overwriting keeps number 2 and leaves a single row in the list table, unlike a paste within
    // one file, which adds a numbered copy.
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormList WHERE nFlag=100 And nForm=2"), 1);
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("付款凭证"));
    EXPECT_EQ(list->GetItemCount(), 5);
}

} // namespace

namespace {

TEST_F(MainFrameTest, AnEntryIsNotPastedFromAYearFileOutsideTheDataRoot)
{
    // The root is narrowed to the folder of the second set, which leaves the source file of the
    // first set outside it.
    ASSERT_EQ(WriteRegistryString("Software\\VoFiles\\Vorn", "DataRoot", dir.file("002")), kRegistryOk);
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    list->clearSelection();
    list->SelectItem(2);
    ASSERT_TRUE(list->RunCommand(vo::ui::ID_EDIT_COPY));
    app->YearFile().Close();
    ASSERT_TRUE(app->YearFile().Open(otherYearPath, "101", false, "ykd"));
    list->Refill();

    // Yes would allow overwriting, so the single message about the source shows that the paste
    // ended before that question.
    Answers answers(vo::ui::MB_RESULT_YES);
    list->RunCommand(vo::ui::ID_EDIT_PASTE);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text,
              QStringLiteral("打开源数据库：") + QString::fromStdString(yearPath) + QStringLiteral(" 失败！"));
    EXPECT_EQ(list->GetItemCount(), 5);
}

} // namespace

namespace {

TEST_F(MainFrameTest, UnloadedLayoutComesBackAndLoadsAgainAsACopyUnderTheNextNumber)
{
    CVoMainFrm* frame = Build();
    ASSERT_NE(frame, nullptr);
    CVoTemplateList* list = LedgerList();
    const QString file = QString::fromStdString(dir.file("layouts.ykdtempl"));
    // The same path is given for saving and for loading, so what is unloaded is what comes back.
    // The hook refers to a local variable and must be removed before the test ends.
    const StructFileHook previous = SetStructFileHook([&file](bool, const QString&) { return file; });
    std::vector<QString> shown;
    vo::fw::ScopedMessageHandler messages([&shown](const QString& text, int flags) {
        shown.push_back(text);
        // Questions get No and other messages OK, which leads the second load into its copy
        // branch.
        return (flags & vo::fw::msg::IconQuestion) ? vo::fw::msg::IdNo : vo::fw::msg::IdOk;
    });

    list->clearSelection();
    list->SelectItem(1);
    ASSERT_TRUE(list->RunCommand(CVoTemplateList::kCmdUnload));
    ASSERT_TRUE(std::filesystem::exists(file.toStdString()));
    // Takes the layout out of the year file, so the unloaded file is the only place it can come
    // back from.
    CFormStruct::DeleteForm(kVoucherTemplate, 1, *app->GetYearDatabase());
    list->Refill();
    ASSERT_EQ(Column(*list, 0).size(), 4);

    // Not in the year file: loaded as it was.
    ASSERT_TRUE(list->RunCommand(CVoTemplateList::kCmdLoad));
    EXPECT_EQ(Column(*list, 0).mid(0, 3), (QStringList{"记账凭证", "收款凭证", "付款凭证"}));
    // It returns under its own number 1, between 0 and 2, and not as a new entry at the end.
    EXPECT_EQ(Column(*list, 2).mid(0, 3), (QStringList{"0", "1", "2"}));

    // There already, and not to be overwritten: a copy after the last entry.
    shown.clear();
    ASSERT_TRUE(list->RunCommand(CVoTemplateList::kCmdLoad));
    ASSERT_EQ(Column(*list, 0).size(), 6);
    EXPECT_EQ(Column(*list, 2)[3], QStringLiteral("3"));
    // The removed form 3 was still in the table. One row shows that the copy took its place and
    // did not join it.
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormList WHERE nFlag=100 And nForm=3"), 1);
    EXPECT_EQ(Count("SELECT Count(*) FROM VoFormList WHERE nFlag=100 And nForm=1"), 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front().contains(QStringLiteral("已存在，覆盖吗？")));
    // Without this, later tests would call a hook that refers to a variable no longer alive.
    SetStructFileHook(previous);
}

} // namespace
