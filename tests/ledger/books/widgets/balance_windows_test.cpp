// The ledger's balance table (106), book record search (107) and account
// directory (109) in the running program: after login they open from the
// ledger's tab of the template box through their dialogs (870, 871), their
// views drill, go back, change options, total and print, and a search row
// opens its voucher in the voucher window (template 100).

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "ledger/books/fendodoc.h"
#include "ledger/books/widgets/bookquerydlg.h"
#include "ledger/books/widgets/booksearchdlg.h"
#include "ledger/books/widgets/fendoview.h"
#include "ledger/books/widgets/zwfashengeview.h"
#include "ledger/books/widgets/zwsubtprnview.h"
#include "ledger/books/zwfashengedoc.h"
#include "ledger/books/zwsubtprndoc.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/widgets/childframe.h"
#include "sheet/views/totalrow.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/book_fixture.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/platform/messagerecorder.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <gtest/gtest.h>

using ledgertest::ModalScript;
using namespace booktest;

namespace {

namespace cmd = vo::fw::cmd;

// Runs the pending events, then delivers the deferred deletions separately, because in Qt
// processEvents alone does not reliably destroy objects released with deleteLater. Closed windows
// are really gone afterwards.
void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The date texts typed into dialog 870.
void TypeDates(CBookQueryDlg& dlg, const std::string& start, const std::string& end)
{
    // The two arrays run in parallel: "20240331" is cut into "2024", "03" and "31". Both dates
    // need their eight digits, since substr throws when it starts beyond the end of a text.
    const int ids[] = {CBookQuery::kStartYear, CBookQuery::kStartMonth, CBookQuery::kStartDay,
                       CBookQuery::kEndYear,   CBookQuery::kEndMonth,   CBookQuery::kEndDay};
    const std::string parts[] = {start.substr(0, 4), start.substr(4, 2), start.substr(6, 2),
                                 end.substr(0, 4),   end.substr(4, 2),   end.substr(6, 2)};
    for (int k = 0; k < 6; ++k)
        dlg.Edit(ids[k])->setText(QString::fromStdString(parts[k]));
}

// Runs the program with a ledger file of its own and drives it through its commands and dialogs.
// Documents belong to the framework, so the tests hold plain pointers that are valid until the
// document is closed.
class BalanceWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The framework's application first: the templates join its list.
        fw = std::make_unique<CAppCommands>(app);
        // The module has to be known before the program starts, because its list of entries is
        // looked up right after login.
        app.AddModule(std::make_unique<CZwDataType>());
        path = dir.file("2024.ykd");
        // The numbers are the templates the operator may open, and the callback fills the year
        // file with the book rows that the tests count on.
        frame = ledgertest::StartLedgerProgram(
            app, dir, path, {"0106", "0107", "0109", "0114"},
            [](vo::db::Database& db) {
                db.Execute("Update SYSTAB Set NA='岚衡测试公司'");
                InsertBooks(db);
            },
            QSize(1200, 800));
        ASSERT_NE(frame, nullptr);
        Flush();
        app.ShowTemplateBox(true);
        Flush();
        // The shell owns the module; this pointer is just a way back to its entry list.
        ledger = dynamic_cast<CZwDataType*>(app.FindModuleType(1));
        ASSERT_NE(ledger, nullptr);
    }
    void TearDown() override
    {
        // Documents are closed and their windows destroyed while the framework still exists. Only
        // then is it released, and the second flush clears what that leaves behind, with the shell
        // application still alive.
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            d->OnCloseDocument();
        Flush();
        fw.reset();
        Flush();
    }

    // Selects the entry in the ledger's list of the template box and opens it
    // as the list's Open does, answering the dialog it shows.
    vo::fw::Document* OpenFromTemplateBox(int templateNumber, ModalScript::Step answer = {})
    {
        auto* list = dynamic_cast<CVoTemplateList*>(ledger->EntryList());
        EXPECT_NE(list, nullptr);
        // A failed EXPECT doesn't stop the function, and ASSERT can't be used in one that returns
        // a value, so null is handled by hand here.
        if (!list)
            return nullptr;
        const int row = ledger->GetEntryIndex(templateNumber, 0);
        EXPECT_GE(row, 0) << templateNumber;
        list->clearSelection();
        list->SelectRow(row);
        // Remembered so that a newly opened document can be told from those already there.
        const std::size_t before = fw->Templates().AllDocuments().size();
        std::unique_ptr<ModalScript> script;
        // The script must be in place before the command runs: the dialog is modal, so OnCommand
        // returns only once it has been answered.
        if (answer)
            script = std::make_unique<ModalScript>(std::vector<ModalScript::Step>{answer});
        list->OnCommand(vo::ui::ID_LIST_OPEN);
        Flush();

        if (script) {
            // Fails when the expected dialog never appeared, which the returned document alone
            // wouldn't show.
            EXPECT_TRUE(script->Done());
        }

        const auto documents = fw->Templates().AllDocuments();
        // No growth means that nothing was opened, as after Cancel. Otherwise the newest document
        // is the last in the list.
        return documents.size() > before ? documents.back() : nullptr;
    }

    // Dialog 870: the dates, the account, the table kind, then 打开.
    static ModalScript::Step Query(const std::string& start, const std::string& end,
                                   const std::string& account, bool withTurnover)
    {
        // Captures by value, since the step runs after this function has returned and its
        // arguments are gone.
        return [=](QDialog& d) {
            auto* dlg = qobject_cast<CBookQueryDlg*>(&d);
            ASSERT_NE(dlg, nullptr);
            // The table kind comes first because it decides which fields are enabled; the start
            // date is disabled for a table of balances only.
            dlg->Radio(withTurnover ? CBookQuery::kWithTurnover : CBookQuery::kBalanceOnly)->click();
            TypeDates(*dlg, start, end);
            dlg->Edit(CBookQuery::kAccount)->setText(QString::fromStdString(account));
            dlg->accept();
        };
    }

    template <class V> V* ViewOf(vo::fw::Document* doc)
    {
        // Yields null for a missing document, for one without views and for a first view of
        // another class, so callers assert on the result.
        EXPECT_NE(doc, nullptr);
        if (!doc || doc->Views().empty())
            return nullptr;
        return dynamic_cast<V*>(doc->Views().front());
    }
    // Asks through the framework, so the answer is that of the view in charge, as a menu would get
    // it.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    int Checked(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        // The check state is a number, with 1 for checked.
        return state.Check();
    }

    vo::test::TempDir dir;
    // Member order matters here. The guard needs the temporary directory above it, and it must
    // redirect the settings folder before the application below is constructed.
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::string path;
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    CVoMainFrm* frame = nullptr;
    CZwDataType* ledger = nullptr;
    // Collects message boxes instead of showing them, so a test can compare their texts or demand
    // that there were none.
    vo::fw::test::MessageRecorder messages;
};

// Separators become "-", so that the grouping of a menu can be compared along with its texts.
std::vector<QString> MenuTexts(QMenu* menu)
{
    std::vector<QString> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST_F(BalanceWindows, TheThreeTemplatesOpenFromTheLedgersTabAfterLogin)
{
    // The entries stand in the ledger's list with the operator's rights.
    for (const auto& [number, name] :
         {std::pair{106, "账簿余额及发生额表"}, {107, "分类账记录搜索"}, {109, "账户表"}}) {
        CDocEntry entry;
        // FindEntry also fills `entry`, which the checks below read.
        ASSERT_NE(ledger->FindEntry(entry, number, 0), nullptr) << number;
        EXPECT_EQ(entry.m_sName, name);
        EXPECT_EQ(entry.m_nEnabled, 1);
    }

    auto* balance =
        dynamic_cast<CZwFaShengEDoc*>(OpenFromTemplateBox(106, Query("20240101", "20240331", "", true)));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->m_nModule, 1);
    // With no account given, the table lists the first level, which has seven accounts here.
    EXPECT_EQ(balance->GetRowCount(), 7);
    EXPECT_NE(ViewOf<CZwFaShengEView>(balance), nullptr);
    // Opening a document hides the template box. The later openings still work because the helper
    // talks to the list directly.
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kTemplateBox));
    balance->OnCloseDocument();
    Flush();

    auto* search = dynamic_cast<CFendoDoc*>(OpenFromTemplateBox(107, [](QDialog& d) {
        auto* dlg = qobject_cast<CBookSearchDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit(CBookSearch::kSummary)->setText(QStringLiteral("提现"));
        // In Qt, setText does not emit textEdited, so the signal is sent by hand to act as typing.
        dlg->Edit(CBookSearch::kSummary)->textEdited(QStringLiteral("提现"));
        dlg->accept();
    }));
    ASSERT_NE(search, nullptr);
    // Two matching rows and the total row.
    EXPECT_EQ(search->GetRowCount(), 3);
    EXPECT_NE(ViewOf<CFendoView>(search), nullptr);
    search->OnCloseDocument();
    Flush();

    auto* directory = dynamic_cast<CZwSubtPrnDoc*>(OpenFromTemplateBox(109));
    ASSERT_NE(directory, nullptr);
    // The directory opens without a dialog and has a row for each account of the chart, at every
    // level.
    EXPECT_EQ(directory->GetRowCount(), static_cast<int>(std::size(kChart)));
    EXPECT_NE(ViewOf<CZwSubtPrnView>(directory), nullptr);

    // Cancelling a dialog opens nothing.
    EXPECT_EQ(OpenFromTemplateBox(106, ModalScript::Cancel()), nullptr);
    // Covers the whole test, the cancelled dialog included: giving up is not reported as an error.
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(BalanceWindows, TheBalanceTablePrintsOnOnePageOfPdf)
{
    auto* doc = OpenFromTemplateBox(106, Query("20240101", "20240331", "", true));
    ASSERT_NE(doc, nullptr);
    const QString pdf = QString::fromStdString(dir.file("balance.pdf"));
    // Set before the command, which prints at once and asks for nothing.
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
}

TEST_F(BalanceWindows, TheViewDrillsGoesBackAndChangesItsOptions)
{
    auto* doc =
        dynamic_cast<CZwFaShengEDoc*>(OpenFromTemplateBox(106, Query("20240101", "20240430", "", true)));
    ASSERT_NE(doc, nullptr);
    auto* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    // The single foot row is the totals line. It comes and goes with the scope, as checked further
    // down.
    EXPECT_EQ(view->m_nBodyFootRows, 1);
    // The head fields of the account and the period.
    CHeadNoteItem date;
    // A head field is recognised by its note, and the view writes the text to show into `sWords`.
    date.sNote = "日期";
    view->AdjustFieldText(date);
    // The period covers whole months, 1 January to 30 April, so the text names months and leaves
    // out the days.
    EXPECT_EQ(date.sWords, "2024年01月～04月");

    EXPECT_FALSE(Enabled(CZwFaShengEView::kCmdBack));
    view->m_nRow = 0; // 1001 has no sub-accounts
    EXPECT_FALSE(Enabled(CZwFaShengEView::kCmdDrill));
    view->m_nRow = 1; // 1002
    // Whether drilling is offered depends on the current row, so `m_nRow` is set before the
    // command is queried or run.
    ASSERT_TRUE(Enabled(CZwFaShengEView::kCmdDrill));
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdDrill));
    // Drilling changes the open document in place instead of opening another, and the cursor
    // starts again at the first row.
    EXPECT_EQ(doc->m_sAccount, "1002");
    EXPECT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(view->m_nRow, 0);
    CHeadNoteItem name;
    name.sNote = "账户名称";
    view->AdjustFieldText(name);
    EXPECT_EQ(name.sWords, "银行存款");

    // Into 1002-1, whose 美元户 keeps foreign amounts: the layout follows.
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdDrill));
    EXPECT_EQ(doc->m_entry.m_nEntry, 9);
    // The new layout has its own columns. The view must take over the document's count, or it
    // would draw with the old one.
    EXPECT_EQ(view->m_nColumns, doc->m_nDataCols);
    ASSERT_TRUE(Enabled(CZwFaShengEView::kCmdBack));
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdBack));
    // Two steps back undo the two drills, and the layout and the row left behind come back with
    // the account.
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdBack));
    EXPECT_EQ(doc->m_sAccount, "");
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    EXPECT_EQ(view->m_nRow, 1); // the row of 1002 again
    EXPECT_EQ(view->m_nBodyRows, 7);

    // Every lower level: no totals line; the check marks follow.
    EXPECT_EQ(Checked(CZwFaShengEView::kCmdNextLevel), 1);
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdAllLevels));
    EXPECT_EQ(doc->m_sScope, "0");
    // With every level listed, an account stands beside its sub-accounts, whose amounts it already
    // contains, so a sum over the rows would count them twice.
    EXPECT_EQ(view->m_nBodyFootRows, 0);
    EXPECT_EQ(view->m_nBodyRows, static_cast<int>(std::size(kChart)));
    EXPECT_EQ(Checked(CZwFaShengEView::kCmdAllLevels), 1);
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdNextLevel));
    EXPECT_EQ(view->m_nBodyFootRows, 1);
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdOptA));
    EXPECT_EQ(doc->m_nOptA, 1);
    EXPECT_EQ(Checked(CZwFaShengEView::kCmdOptA), 1);
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdDropZeroBalance));
    EXPECT_EQ(doc->m_nDropZeroBalance, 1);
    // One of the seven first-level accounts has no closing balance and drops out.
    EXPECT_EQ(doc->GetRowCount(), 6); // 6603 balances out
    // The options change the document, not the query the template remembers.
    auto* docTemplate = dynamic_cast<CVoDocTemplate*>(doc->Template());
    ASSERT_NE(docTemplate, nullptr);
    // The document now has this option at 1 while the template still holds "0", so the next query
    // would not start from what was switched in the view.
    EXPECT_EQ(docTemplate->m_params[CZwFaShengEDoc::OptAParam], "0");

    // The context menu offers the view's commands before the grid's.
    const std::vector<QString> items = MenuTexts(view->ContextMenu());
    const auto at = std::find(items.begin(), items.end(), QStringLiteral("子目余额"));
    ASSERT_NE(at, items.end());
    // The first nine texts and separators are the view's own; after one more separator the grid's
    // commands begin with the cut command.
    EXPECT_EQ(
        std::vector<QString>(at, at + 12),
        (std::vector<QString>{"子目余额", "后退", "-", "下级同级账户", "所有下级账户", "-", "包含未核凭证",
                              "去掉余额平的账户", "去掉零发生额的账户", "-", "剪切(&T)", "复制(&C)"}));
    EXPECT_NE(std::find(items.begin(), items.end(), QStringLiteral("刷新")), items.end());
}

// Works out the four totals from the book rows and compares them with what the view adds up, then
// checks the status bar before and after the openings are made to balance.
TEST_F(BalanceWindows, TheTotalsLineNetsTheBalancesAndChecksDebitAgainstCredit)
{
    auto* doc =
        dynamic_cast<CZwFaShengEDoc*>(OpenFromTemplateBox(106, Query("20240101", "20240430", "", true)));
    ASSERT_NE(doc, nullptr);
    auto* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    CTotalRow totals(*doc);
    // Rows are added through the view's own method, so the test covers the rule that the totals
    // line uses.
    for (int row = 0; row < doc->GetRowCount(); ++row)
        view->AccumulateRow(row, totals);
    long long opening = 0, debit = 0, credit = 0, closing = 0;
    for (const BookRow& r : LedgerRows()) {
        if (r.mk != "4")
            continue;
        // Signed by side, debit plus and credit minus. There is no date check, so the queried
        // period up to 30 April has to cover every reviewed row. Opening rows count towards the
        // closing balance but not towards the turnover.
        closing += r.f * Fen(r.my);
        if (!IsOpening(r))
            (r.f > 0 ? debit : credit) += Fen(r.my);
    }
    // Solved from closing = opening + debit - credit. With a closing of 470, a debit of 50 and a
    // credit of 80, the opening is 500.
    opening = closing - debit + credit;
    // Compared as whole fen, because sums of doubles may differ in their last digits.
    EXPECT_EQ(ToFen(totals.Sum(doc->FindDataColumn(CZwFaShengEDoc::ColOpening)).value()), opening);
    EXPECT_EQ(ToFen(totals.Sum(doc->FindDataColumn(CZwFaShengEDoc::ColDebit)).value()), debit);
    EXPECT_EQ(ToFen(totals.Sum(doc->FindDataColumn(CZwFaShengEDoc::ColCredit)).value()), credit);
    EXPECT_EQ(ToFen(totals.Sum(doc->FindDataColumn(CZwFaShengEDoc::ColClosing)).value()), closing);
    // Debit equals credit, the openings do not net to nil: the status bar says so.
    EXPECT_EQ(debit, credit);
    const QString check = view->Frame()->statusBar()->currentMessage();
    EXPECT_TRUE(check.startsWith(QStringLiteral("借贷不平：期初余额差额"))) << check.toStdString();

    // Balanced openings: "借贷平衡".
    app.GetYearDatabase()->Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                   "Values('20240101','',0,'平衡','2202',-1,?,0,'4','01','102','0','0')",
                                   vo::db::kFailOnError, std::vector<vo::db::Value>{FenToYuan(opening)});
    // The row went into the database behind the open table, so the check changes after a refresh.
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdRefresh));
    EXPECT_EQ(view->Frame()->statusBar()->currentMessage(), QStringLiteral("借贷平衡"));
}

TEST_F(BalanceWindows, ASearchRowOpensItsVoucherInTheVoucherWindow)
{
    // The head of the voucher that the second search row points to: number 0003 in month 03. The
    // voucher window is checked against these two values at the end.
    app.GetYearDatabase()->Execute("Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                                   "Values('20240331','0003','102','101',0,'0','4','03','0')");
    auto* doc = dynamic_cast<CFendoDoc*>(OpenFromTemplateBox(107, [](QDialog& d) {
        auto* dlg = qobject_cast<CBookSearchDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit(CBookSearch::kAccount)->setText(QStringLiteral("6601-1"));
        dlg->accept();
    }));
    ASSERT_NE(doc, nullptr);
    auto* view = ViewOf<CFendoView>(doc);
    ASSERT_NE(view, nullptr);
    CHeadNoteItem condition;
    condition.sNote = "条件";
    view->AdjustFieldText(condition);
    EXPECT_EQ(condition.sWords, "账户：广告费  2024 年 1 月 至 12 月");
    EXPECT_FALSE(Enabled(CFendoView::kCmdBack));
    // The total row belongs to no voucher, so the command is off there. The rows before it are 0
    // and 1.
    view->m_nRow = 2; // the total row
    EXPECT_FALSE(Enabled(CFendoView::kCmdVoucher));
    view->m_nRow = 1;
    ASSERT_TRUE(Enabled(CFendoView::kCmdVoucher));
    ASSERT_TRUE(fw->ExecuteCommand(CFendoView::kCmdVoucher));
    Flush();
    // The voucher opens as a document of its own beside the search, so it is picked out by its
    // class.
    CVozwpzDoc* voucher = nullptr;
    for (vo::fw::Document* d : fw->Templates().AllDocuments())
        if (auto* v = dynamic_cast<CVozwpzDoc*>(d))
            voucher = v;
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->m_head.TT, "03");
    EXPECT_EQ(voucher->m_head.CER, "0003");
}

TEST_F(BalanceWindows, TheDirectoryMovesDownAndBack)
{
    auto* doc = dynamic_cast<CZwSubtPrnDoc*>(OpenFromTemplateBox(109));
    ASSERT_NE(doc, nullptr);
    auto* view = ViewOf<CZwSubtPrnView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(CZwSubtPrnView::kCmdBack));
    view->m_nRow = 0;
    // 1001 has no accounts below it, so there is nowhere to go forward to.
    EXPECT_FALSE(Enabled(CZwSubtPrnView::kCmdForward));
    view->m_nRow = 2; // 1002-1
    ASSERT_TRUE(Enabled(CZwSubtPrnView::kCmdForward));
    ASSERT_TRUE(fw->ExecuteCommand(CZwSubtPrnView::kCmdForward));
    EXPECT_EQ(doc->m_sParentCode, "1002-1");
    EXPECT_EQ(view->m_nBodyRows, 2);
    // One step forward is followed by two steps back: from 1002-1 to 1002, then to the whole list.
    // Back thus climbs the account levels and doesn't retrace the steps taken. The cursor lands on
    // the account just left.
    ASSERT_TRUE(fw->ExecuteCommand(CZwSubtPrnView::kCmdBack));
    ASSERT_TRUE(fw->ExecuteCommand(CZwSubtPrnView::kCmdBack));
    EXPECT_EQ(doc->m_sParentCode, "");
    EXPECT_EQ(view->m_nRow, 1); // 1002
    CHeadNoteItem date;
    date.sNote = "日期";
    view->AdjustFieldText(date);
    // The year takes the first four bytes, so the blank before the year sign is at position 4.
    EXPECT_EQ(date.sWords.find(" 年 "), 4u);
    const std::vector<QString> items = MenuTexts(view->ContextMenu());
    const auto at = std::find(items.begin(), items.end(), QStringLiteral("前进"));
    ASSERT_NE(at, items.end());
    EXPECT_EQ(std::vector<QString>(at, at + 4), (std::vector<QString>{"前进", "后退", "-", "剪切(&T)"}));
}

TEST_F(BalanceWindows, TheQueryDialogFollowsTheTableKindAndNamesTheRefusedField)
{
    // The dialog is used directly, without the template box, on the year file of the running
    // program.
    CBookQueryDlg dlg(1, *app.GetYearDatabase(), "20240101", "20240331", "", "1", 0, 1, 0, 1, 0);
    dlg.show();
    Flush();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("账簿余额发生额查询"));
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            // Qt underlines the letter after an ampersand in a label just when the label has a
            // buddy; otherwise the ampersand itself is shown.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString(); // shown as a mnemonic
        }
    }
    EXPECT_TRUE(dlg.Box(CBookQuery::kUnreviewed)->isVisible());
    EXPECT_FALSE(dlg.Box(CBookQuery::kOtherSide)->isVisible());
    EXPECT_TRUE(dlg.Edit(CBookQuery::kStartYear)->isEnabled());
    EXPECT_TRUE(dlg.Box(CBookQuery::kDropZeroTurnover)->isChecked());
    dlg.Radio(CBookQuery::kBalanceOnly)->click();
    // A table of balances only has no use for a start date or for a turnover filter. The box is
    // unchecked as well as disabled, so the filter can't linger unseen.
    EXPECT_FALSE(dlg.Edit(CBookQuery::kStartYear)->isEnabled());
    EXPECT_FALSE(dlg.Box(CBookQuery::kDropZeroTurnover)->isEnabled());
    EXPECT_FALSE(dlg.Box(CBookQuery::kDropZeroTurnover)->isChecked());

    // Brings the start fields back into play before the refusal is tried.
    dlg.Radio(CBookQuery::kWithTurnover)->click();
    dlg.Edit(CBookQuery::kEndMonth)->setText(QStringLiteral("13"));
    dlg.accept();
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("终止月份不合理，请重输！")});
    // A refusal leaves the dialog open with the focus in the field to correct, so the same dialog
    // can be completed below.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit(CBookQuery::kEndMonth));
    dlg.Edit(CBookQuery::kEndMonth)->setText(QStringLiteral("02"));
    // 2024 is a leap year, so 29 February is accepted and the parts are joined to "20240229".
    dlg.Edit(CBookQuery::kEndDay)->setText(QStringLiteral("29"));
    dlg.Edit(CBookQuery::kAccount)->setText(QStringLiteral("1002"));
    dlg.Radio(CBookQuery::kAllLevels)->click();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Query().m_sEndDate, "20240229");
    // "0" is the scope the balance table also has after its command for all lower levels.
    EXPECT_EQ(dlg.Query().m_sScope, "0");
    EXPECT_EQ(dlg.Query().m_sAccount, "1002");
}

TEST_F(BalanceWindows, TheSearchDialogOffersOpenAndOrderOnlyWhenTheyApply)
{
    CBookSearch search(CBookSearch::DefaultParams(*app.GetYearDatabase()), 1, *app.GetYearDatabase());
    CBookSearchDlg dlg(search);
    dlg.show();
    Flush();
    EXPECT_FALSE(dlg.OpenButton()->isEnabled());
    EXPECT_FALSE(dlg.Radio(CBookSearch::kByAccount)->isEnabled());
    EXPECT_TRUE(dlg.Radio(CBookSearch::kEither)->isChecked());
    // Sets the text and sends the signal that typing would send, since the buttons follow
    // textEdited and setText doesn't emit it.
    auto type = [&dlg](int id, const QString& text) {
        dlg.Edit(id)->setText(text);
        emit dlg.Edit(id)->textEdited(text);
    };
    type(CBookSearch::kAccount, QStringLiteral("1002"));
    EXPECT_TRUE(dlg.OpenButton()->isEnabled());
    EXPECT_TRUE(dlg.Radio(CBookSearch::kByAccount)->isEnabled());
    EXPECT_TRUE(dlg.Radio(CBookSearch::kByAccount)->isChecked());
    // Clearing the account takes away the last condition, so the order returns to by date and Open
    // is disabled again.
    type(CBookSearch::kAccount, QString());
    EXPECT_TRUE(dlg.Radio(CBookSearch::kByDate)->isChecked());
    EXPECT_FALSE(dlg.OpenButton()->isEnabled());

    type(CBookSearch::kSummary, QStringLiteral("提现"));
    // The summary makes the search a valid one to open, so month 0 is the one thing left to
    // refuse.
    type(CBookSearch::kMonthTo, QStringLiteral("0"));
    dlg.accept();
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("终止月份不合理，请重输!")});
    // The mask limits the comparison to the icon bits, leaving out the flags for the buttons.
    EXPECT_EQ(messages.flagsSeen.back() & 0xF0, vo::fw::msg::IconWarning);
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit(CBookSearch::kMonthTo));
    type(CBookSearch::kMonthTo, QStringLiteral("12"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
