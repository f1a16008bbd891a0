// The payroll documents in the program: the 工资 tab lists them, and the pay
// summary opens through dialog 913 for an operator with its right, refuses
// an incomplete choice, shows the chosen departments and prints.

#include "ledger/widgets/zwdatatype.h"
#include "payroll/gzdefs.h"
#include "payroll/gzeditdoc.h"
#include "payroll/gzmonthly.h"
#include "payroll/gzslip.h"
#include "payroll/gzsumdoc.h"
#include "payroll/gzyeardoc.h"
#include "payroll/widgets/gzdatatype.h"
#include "payroll/widgets/gzeditview.h"
#include "payroll/widgets/gzslipview.h"
#include "payroll/widgets/gzsumview.h"
#include "payroll/widgets/gzyearview.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/views/formgrid.h"
#include "sheet/views/widgets/formpagesetupdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/pdffile.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "ui/commands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include <gtest/gtest.h>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

using vo::test::TypeText;

// Runs the payroll documents inside the real frame window, from the list entry through the dialog
// to view, printer and database. SetUp starts the program with five rights and stores a small
// March payroll. Tests queue a script for the modal dialog before opening an entry, then work
// through the view with commands and keys and compare cells, messages and stored values. Message
// boxes are answered from the fixture, so a test sets the answer before the action that asks.
class PaySheetsInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        // Questions are answered with No unless a test says otherwise, so nothing is copied or
        // saved by accident.
        answer = vo::fw::msg::IdNo;
        answerCancelQuestions = true;
        MakeCommands();
        // Both modules must be in place before the program starts and its template lists are
        // looked up.
        app.AddModule(std::make_unique<CZwDataType>());
        app.AddModule(std::make_unique<CGzDataType>());
        // A fatal assertion inside the helper only leaves the helper; this wrapper ends SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(StartProgram({"0604", "0605", "0606", "0608", "0609"}));
        list = dynamic_cast<CVoTemplateList*>(app.FindModuleType(6)->m_pListWnd);
        ASSERT_NE(list, nullptr);
        // A year set up as the set-up dialogs store it.
        vo::db::Database& db = Db();
        // The extra parentheses keep the commas of the braced record from splitting the macro's
        // argument.
        ASSERT_TRUE((CGzFmtRec{"1", "月薪"}.Insert(db)));
        ASSERT_TRUE((CGzColRec{"01", "基本工资", "1", "", "0", 0}.Insert(db)));
        ASSERT_TRUE((CGzColRec{"02", "奖金", "1", "", "1", 0}.Insert(db)));
        // The third item is computed from the first two. No value is stored for it below, so its
        // cell is empty until a test runs the formulas.
        ASSERT_TRUE((CGzColRec{"03", "应发", "1", "#c1+#c2", "0", 0}.Insert(db)));
        ASSERT_TRUE((CGzDwRec{"01", "财务部"}.Insert(db)));
        ASSERT_TRUE((CGzDwRec{"02", "销售部"}.Insert(db)));
        ASSERT_TRUE((CGzMenRec{"0001", "01", "1", "张三", "", "03"}.Insert(db)));
        ASSERT_TRUE((CGzMenRec{"0002", "02", "1", "李四", "", "03"}.Insert(db)));
        ASSERT_TRUE((CGzMenRec{"0003", "02", "1", "王五", "", "03"}.Insert(db)));
        // Item 02 is given to employee 0003 alone, which leaves employee 0002's bonus cell empty
        // for the tests that type into it.
        CGzValRec::InsertAll("03", "1",
                             {{"0001", "01", 1, 3000, ""},
                              {"0002", "02", 1, 2500.5, ""},
                              {"0003", "02", 1, 2499.5, ""},
                              {"0003", "02", 2, 800, ""}},
                             db);
    }
    // Asks by way of the frame, so the answer is the one a menu or toolbar would get for the
    // active view.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    QStringList Entries() const
    {
        QStringList names;
        for (int i = 0; i < list->GetItemCount(); ++i)
            names << list->GetItemText(i, 0);
        return names;
    }
    // The open command runs the entry's dialog modally, so a ModalScript must exist before this
    // call. Flush then lets pending events run, and the new document can be looked up.
    void OpenFromTheBox(const QString& name)
    {
        const int row = static_cast<int>(Entries().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        list->clearSelection();
        list->SelectItem(row);
        list->RunCommand(vo::ui::ID_LIST_OPEN);
        Flush();
    }
    // Dialog 910 choosing the departments of the given rows, format 1 and the month.
    static ModalScript::Step Choose(std::vector<int> rows, const char* month)
    {
        // The rows are captured by value because the step runs later, when the dialog is up; the
        // month is a bare pointer and must point to lasting text such as a literal.
        return [rows, month](QDialog& d) {
            auto& dlg = dynamic_cast<CPayDeptMonthDlg&>(d);
            dlg.m_deptList.clearSelection();
            for (int row : rows)
                dlg.m_deptList.SelectItem(row);
            dlg.m_pFormat->setCurrentIndex(0);
            // The month is found by its text rather than by a fixed index.
            dlg.m_pMonth->setCurrentIndex(dlg.m_pMonth->findText(QString::fromUtf8(month)));
            dlg.accept();
        };
    }
    // A cell's text by row and column.
    static auto CellsOf(const CGzEditDoc* doc)
    {
        // The returned function keeps only the document pointer, so it must not be used after that
        // document is closed.
        return [doc](int row, int col) { return doc->m_rows[static_cast<std::size_t>(row)].GetAt(col); };
    }
    // 工资表编辑(一) of the 销售部 in March, its view in the active window with the focus.
    CGzEditView* OpenSalesSheet()
    {
        // Row 1 is department 02, which has two employees in March: 0002 in row 0 and 0003 in row
        // 1 of the sheet.
        ModalScript script({Choose({1}, "03")});
        OpenFromTheBox(QStringLiteral("工资表编辑(一)"));
        EXPECT_TRUE(script.Done());
        auto* doc = Last<CGzEditDoc>();
        auto* view = doc ? dynamic_cast<CGzEditView*>(doc->Views().front()) : nullptr;
        if (view) {
            // The tests send keys to the view, so the frame has to be active and the view has to
            // hold the focus.
            frame->activateWindow();
            QApplication::setActiveWindow(frame);
            view->setFocus();
        }
        return view;
    }
    // 工资发放单 of the 销售部 in March for the format in the given row of dialog 910.
    CGzSheetView* OpenSlips(int formatRow)
    {
        ModalScript script({[formatRow](QDialog& d) {
            auto& dlg = dynamic_cast<CPayDeptMonthDlg&>(d);
            dlg.m_deptList.clearSelection();
            dlg.m_deptList.SelectItem(1);
            dlg.m_pFormat->setCurrentIndex(formatRow);
            // Months are listed from 01, so index 2 is March.
            dlg.m_pMonth->setCurrentIndex(2);
            dlg.accept();
        }});
        OpenFromTheBox(QStringLiteral("工资发放单"));
        EXPECT_TRUE(script.Done());
        auto* doc = Last<CGzSheetDoc>();
        return doc ? dynamic_cast<CGzSheetView*>(doc->Views().front()) : nullptr;
    }
};

} // namespace

TEST_F(PaySheetsInTheProgram, TheSummaryOpensThroughItsDialogTotalsTheChosenDepartmentsAndPrints)
{
    EXPECT_TRUE(Entries().contains(QStringLiteral("工资汇总表")));
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CPaySumOpenDlg&>(d);
        // The month list holds the months with employees; nothing chosen yet.
        ASSERT_EQ(dlg.m_months.GetItemCount(), 1);
        EXPECT_TRUE(dlg.m_deptList.m_bPicker);
        dlg.m_months.clearSelection();
        // Refused for want of a month; the dialog stays up and the script goes on with the same
        // window.
        dlg.accept();
        dlg.m_months.SelectItem(0);
        dlg.m_pFormat->setCurrentIndex(0);
        // Setting the index from code does not close the drop-down as a user would, so the handler
        // that fills the department list for the format is called directly.
        dlg.OnFormatCloseUp();
        dlg.m_deptList.clearSelection();
        // Refused once more, now for want of a department.
        dlg.accept();
        EXPECT_EQ(dlg.m_deptList.m_fmt, "1");
        // Picked in reverse on purpose: the sheet's rows and the choice kept for the next opening
        // both come out in code order.
        dlg.m_deptList.SelectItem(1);
        dlg.m_deptList.SelectItem(0);
        dlg.accept();
    }});
    OpenFromTheBox(QStringLiteral("工资汇总表"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{"请选择要汇总数据的月份！", "请选择参与数据汇总的部门！"}));
    auto* doc = Last<CSumGzDoc>();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(1)), "3000");
    // 2500.5 and 2499.5 of the two employees in department 02 make 5000.
    EXPECT_EQ(doc->m_rows[1].GetAt(doc->FindDataColumn(1)), "5000");
    EXPECT_EQ(doc->m_rows[1].GetAt(doc->FindDataColumn(2)), "800");
    EXPECT_EQ(doc->RowName(1), "销售部");

    const QString pdf = QString::fromStdString(dir.file("summary.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
    // Two departments fit on one sheet of paper; a second page would mean the layout has grown.
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
    // Closed, the sheet leaves its choice to the next opening.
    doc->OnCloseDocument();
    Flush();
    ModalScript again({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CPaySumOpenDlg&>(d);
        EXPECT_EQ(dlg.m_month, "03");
        EXPECT_EQ(dlg.m_format, "1");
        EXPECT_EQ(dlg.m_depts, (std::vector<std::string>{"01", "02"}));
        EXPECT_EQ(dlg.m_deptList.GetSelectedIndexes().size(), 2);
        dlg.reject();
    }});
    OpenFromTheBox(QStringLiteral("工资汇总表"));
    EXPECT_TRUE(again.Done());
}

TEST_F(PaySheetsInTheProgram, APaySheetIsTypedComputedSavedAndFoundAgain)
{
    // The nine entries are compared in order from the top of the list, so a template that is added
    // or moved shows here.
    EXPECT_EQ(Entries().mid(0, 9),
              (QStringList{"工资表编辑(一)", "工资表编辑(二)", "工资表编辑(三)", "工资表编辑(四)", "工资表查询(一)",
                           "工资表查询(二)", "工资表查询(三)", "工资表查询(四)", "个人年度工资表"}));
    EXPECT_TRUE(Entries().contains(QStringLiteral("工资汇总表")));
    {
        ModalScript script({[&](QDialog& d) {
                                auto& dlg = dynamic_cast<CPayDeptMonthDlg&>(d);
                                dlg.m_deptList.clearSelection();
                                dlg.accept(); // no department
                                dlg.m_deptList.SelectItem(0);
                                dlg.m_pFormat->setCurrentIndex(0);
                                dlg.m_pMonth->setCurrentIndex(1); // 02: empty, copied from 03 on Yes
                                answer = vo::fw::msg::IdNo;
                                dlg.accept();
                                // Answering No to the copy keeps the dialog open, so another month
                                // can be chosen in it.
                                EXPECT_TRUE(dlg.isVisible());
                                dlg.m_pMonth->setCurrentIndex(2);
                                dlg.accept();
                            }});
        OpenFromTheBox(QStringLiteral("工资表编辑(一)"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"没有选择部门!", "02月的员工表尚未生成，需要从03月份复制工资信息吗？"}));
    // The refused copy has left February without employees.
    EXPECT_EQ(Db().Query("Select Count(*) From GzMen Where TT='02'").GetLong(0), 0);
    auto* doc = Last<CGzEditDoc>();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CGzEditView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(doc->GetRowCount(), 1);
    // Cells are addressed by display column, which depends on the layout, so the items' columns
    // are looked up by code.
    const int bonus = doc->FindDataColumn(2), total = doc->FindDataColumn(3);
    EXPECT_FALSE(view->CanEditCell(0, doc->FindDataColumn(CGzEditDoc::kCode), "TEXT"));
    EXPECT_EQ(view->m_nCol, 1); // the cursor starts past the code column
    EXPECT_TRUE(Enabled(vo::fw::cmd::FileSave));
    EXPECT_FALSE(Enabled(vo::fw::cmd::FileSaveAs));
    Type(*view, 0, bonus, "200");
    // 3000 + 200 = 3200: the formula reads the figure just typed, before anything is saved.
    ASSERT_TRUE(fw->ExecuteCommand(CGzEditView::kCmdRunFormulas));
    EXPECT_EQ(doc->m_rows[0].GetAt(total), "3200");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FileSave));
    // Computed items are stored as values like typed ones, which lets the query sheet below show
    // them without computing.
    EXPECT_EQ(Db().Query("Select My From GzVal Where TT='03' And KNO='0001' And COL='03'").GetDouble(0), 3200);

    const QString pdf = QString::fromStdString(dir.file("sheet.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
    // The edit sheet is closed first, so that the document looked up next is the query sheet.
    doc->OnCloseDocument();
    Flush();

    // The query sheet of both departments shows the stored values and edits nothing.
    {
        ModalScript script({Choose({0, 1}, "03")});
        OpenFromTheBox(QStringLiteral("工资表查询(一)"));
        EXPECT_TRUE(script.Done());
    }
    auto* query = Last<CGzEditDoc>();
    ASSERT_NE(query, nullptr);
    ASSERT_EQ(query->GetRowCount(), 3);
    EXPECT_EQ(query->m_rows[0].GetAt(query->FindDataColumn(3)), "3200");
    auto* queryView = dynamic_cast<CGzEditView*>(query->Views().front());
    // The bonus column was editable in the edit sheet; here the same column refuses entry and the
    // formula command is off.
    EXPECT_FALSE(queryView->CanEditCell(0, query->FindDataColumn(2), "TEXT"));
    EXPECT_FALSE(queryView->IsCommandEnabled(CGzEditView::kCmdRunFormulas));
}

TEST_F(PaySheetsInTheProgram, TheAnnualSheetPicksEmployeesAndStepsThroughThem)
{
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CPayStaffPickDlg&>(d);
        ASSERT_EQ(dlg.m_pDept->count(), 2);
        dlg.m_pDept->setCurrentIndex(1);
        // As in the summary dialog, the close-up handler is called by hand; it fills the employee
        // list for the department.
        dlg.OnDeptCloseUp();
        ASSERT_EQ(dlg.m_list.GetItemCount(), 2);
        // Refused with a message, and the dialog stays up for the picks that follow.
        dlg.accept(); // nobody picked
        dlg.m_list.SelectItem(0);
        dlg.m_list.SelectItem(1);
        dlg.accept();
    }});
    OpenFromTheBox(QStringLiteral("个人年度工资表"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, std::vector<std::string>{"未选择员工！"});
    auto* doc = Last<CGzSignalSheetDoc>();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetRowCount(), 12);
    const int basic = doc->FindDataColumn(1);
    // Row 2 is March, the only month with values.
    EXPECT_EQ(doc->m_rows[2].GetAt(basic), "2500.5");
    auto* view = dynamic_cast<CGzSignalSheetView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsCommandEnabled(CGzSignalSheetView::kCmdPrevious));
    // The command steps and reloads in one go: the cells checked next already belong to the second
    // employee.
    ASSERT_TRUE(fw->ExecuteCommand(CGzSignalSheetView::kCmdNext));
    EXPECT_EQ(doc->m_nPerson, 1);
    EXPECT_EQ(doc->m_rows[2].GetAt(basic), "2499.5");
    EXPECT_EQ(doc->m_rows[2].GetAt(doc->FindDataColumn(2)), "800");
    // With two picked employees the second is the last, so Next is off, as Previous was on the
    // first.
    EXPECT_FALSE(view->IsCommandEnabled(CGzSignalSheetView::kCmdNext));
    const QString pdf = QString::fromStdString(dir.file("annual.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
}

TEST_F(PaySheetsInTheProgram, PaySlipsOpenForOneDepartmentPageAndPrint)
{
    // More employees than a page holds.
    for (int e = 4; e <= 40; ++e) {
        char code[8];
        std::snprintf(code, sizeof code, "%04d", e);
        ASSERT_TRUE((CGzMenRec{code, "02", "1", "员工", "", "03"}.Insert(Db())));
    }
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CPayDeptMonthDlg&>(d);
        // Slips are made for one department at a time, so the dialog must not offer a multiple
        // choice.
        EXPECT_FALSE(dlg.m_bMulti);
        dlg.m_deptList.clearSelection();
        dlg.m_deptList.SelectItem(1);
        dlg.m_pFormat->setCurrentIndex(0);
        dlg.m_pMonth->setCurrentIndex(2);
        dlg.accept();
    }});
    OpenFromTheBox(QStringLiteral("工资发放单"));
    EXPECT_TRUE(script.Done());
    auto* doc = Last<CGzSheetDoc>();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_slips.size(), 39u);
    // The first slip belongs to employee 0002, who has only the first item; the computed total is
    // empty because nothing has been stored for it.
    EXPECT_EQ(doc->m_slips[0], (std::vector<std::string>{"2500.5", "", ""}));
    auto* view = dynamic_cast<CGzSheetView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    // Fewer than two pages would leave nothing to turn to, and the paging checks below would mean
    // nothing.
    ASSERT_GE(view->Geometry().pages, 2);
    EXPECT_FALSE(Enabled(CVoDoc::kCmdSaveAsText));
    EXPECT_FALSE(view->IsCommandEnabled(CGzSheetView::kCmdPrevious));
    ASSERT_TRUE(fw->ExecuteCommand(CGzSheetView::kCmdNext));
    EXPECT_EQ(view->Page(), 1);
    ASSERT_TRUE(fw->ExecuteCommand(CGzSheetView::kCmdPrevious));
    EXPECT_EQ(view->Page(), 0);
    view->grab(); // draws a page on the screen
    const QString pdf = QString::fromStdString(dir.file("slips.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
    // Paper and screen must agree on the number of pages, although each measures fonts on its own
    // device.
    EXPECT_EQ(vo::test::PdfPageCount(pdf), view->Geometry().pages);
    vo::test::KeepPdfForALook(pdf);
}

TEST_F(PaySheetsInTheProgram, EachPayFormatKeepsItsOwnSlipPageSetupAndTheChangeIsLogged)
{
    // A second format with one item and one employee, so that its slips can be opened as well.
    ASSERT_TRUE((CGzFmtRec{"2", "时薪"}.Insert(Db())));
    ASSERT_TRUE((CGzColRec{"01", "计时工资", "2", "", "0", 0}.Insert(Db())));
    ASSERT_TRUE((CGzMenRec{"0009", "02", "2", "赵六", "", "03"}.Insert(Db())));
    // Started before the slips are opened, so the line written by the page setup falls within it.
    admintest::TestLog log(dir.path().string());

    CGzSheetView* view = OpenSlips(0);
    ASSERT_NE(view, nullptr);
    // Kept as a copy, because the view's own setup changes below and this one serves for
    // comparison to the end.
    const CPrintSetup defaults = view->PageSetup();
    EXPECT_EQ(defaults.PageBottom, 150);
    const int leftBefore = view->Geometry().left;
    {
        ModalScript cancel({ModalScript::Cancel()});
        ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePageSetup));
        EXPECT_TRUE(cancel.Done());
    }
    // A cancelled dialog leaves the setup as it was; the count of log lines further down shows
    // that it is not logged either.
    EXPECT_EQ(view->PageSetup(), defaults);
    {
        ModalScript setup({[](QDialog& d) {
            auto& dlg = dynamic_cast<CFormPageSetupDlg&>(d);
            qobject_cast<QLineEdit*>(dlg.GetDlgItem(1021))->setText(QStringLiteral("35.5")); // left margin
            dlg.accept();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePageSetup));
        EXPECT_TRUE(setup.Done());
    }
    // The dialog takes millimetres and the setup stores tenths of them: 35.5 becomes 355.
    EXPECT_EQ(view->PageSetup().PageLeft, 355);
    EXPECT_GT(view->Geometry().left, leftBefore); // laid out again at once
    const std::vector<std::pair<int, std::string>> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), (std::pair<int, std::string>{16, "设置了“工资发放单”的页面属性"}));
    // Exactly one line of this kind: from the accepted dialog, none from the cancelled one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.first == 16; }), 1);
    view->GetDocument()->OnCloseDocument();
    Flush();

    // The same format opened again finds its settings; the other format has its own.
    view = OpenSlips(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PageSetup().PageLeft, 355);
    view->GetDocument()->OnCloseDocument();
    Flush();
    view = OpenSlips(1);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->SlipDoc()->m_format, "2");
    // The second format still has the defaults, so the 355 was stored for the first format alone.
    EXPECT_EQ(view->PageSetup(), defaults);
}

TEST_F(PaySheetsInTheProgram, TheSlipTitleFitsWithinItsSlip)
{
    CGzSheetView* view = OpenSlips(0);
    ASSERT_NE(view, nullptr);
    // The default layout: two columns of 20 characters, a slip 43 characters wide.
    const gz::SlipShape shape = view->SlipDoc()->Shape();
    ASSERT_EQ(shape.itemWidth + shape.amountWidth, 40);
    const gz::SlipGeometry g = view->Geometry();
    ASSERT_GT(g.pages, 0);
    // An image of the page's size with a white ground, so that the geometry's coordinates can be
    // used as pixel positions.
    QImage image(g.pageW, g.pageH, QImage::Format_RGB32);
    image.fill(Qt::white);
    int topicH = 0;
    {
        // The painter lives in its own block because drawing has to be finished before the pixels
        // are read.
        QPainter painter(&image);
        vo::fw::DrawContext dc(painter, false, image.size());
        // The title's height in its own font bounds the band searched below, which keeps the lines
        // under the title out of the result.
        topicH = dc.TextHeight(CFormGrid::FontRecordOf(view->PageSetup().Fonts[0]));
        view->OnDraw(dc);
    }
    // Two slips at most are looked at; the second shows whether a title runs over from its
    // neighbour.
    for (int e = 0; e < std::min(g.across, 2); ++e) {
        int x = 0, y = 0;
        gz::PlaceSlip(g, g.across, g.down, e, x, y);
        int first = -1, last = -1;
        // Walks the title band column by column. A column counts as inked at its first dark pixel,
        // and the first and last such columns give the extent of the title.
        for (int cx = x; cx < x + g.slipW; ++cx)
            for (int cy = y; cy < y + topicH; ++cy)
                if (qGray(image.pixel(cx, cy)) < 160) {
                    if (first < 0)
                        first = cx;
                    last = cx;
                    break;
                }
        ASSERT_GE(first, 0) << "slip " << e << ": no title drawn";
        // Clear of both edges of the slip (a clipped title runs into them), centred, and not shrunk away.
        EXPECT_GT(first, x + 1) << "slip " << e;
        EXPECT_LT(last, x + g.slipW - 2) << "slip " << e;
        // The blank space left and right of the title may differ by three pixels, which leaves
        // room for rounding and for the shapes of the letters.
        EXPECT_LE(std::abs((first - x) - (x + g.slipW - 1 - last)), 3) << "slip " << e;
        // The title must cover more than half of the slip, so a title shrunk to a tiny size does
        // not pass as fitting.
        EXPECT_GT(last - first, g.slipW / 2) << "slip " << e;
    }
}

TEST_F(PaySheetsInTheProgram, ACodeColumnShowingNamesIsHeadedWithTheNameCaption)
{
    {
        ModalScript script({Choose({1}, "03")});
        OpenFromTheBox(QStringLiteral("工资表编辑(一)"));
        EXPECT_TRUE(script.Done());
    }
    auto* sheet = Last<CGzEditDoc>();
    ASSERT_NE(sheet, nullptr);
    ModalScript summary({[](QDialog& d) {
        auto& dlg = dynamic_cast<CPaySumOpenDlg&>(d);
        dlg.m_months.SelectItem(0);
        dlg.m_pFormat->setCurrentIndex(0);
        dlg.OnFormatCloseUp();
        dlg.m_deptList.SelectItem(0);
        dlg.accept();
    }});
    OpenFromTheBox(QStringLiteral("工资汇总表"));
    EXPECT_TRUE(summary.Done());
    auto* sum = Last<CSumGzDoc>();
    ASSERT_NE(sum, nullptr);
    struct Case {
        CVoDoc* doc;
        int code;
        const char* head;
        const char* firstCell;
    };
    // An empty first cell means that the cell under the caret is not looked at, which is the case
    // for the summary.
    for (const Case& c : {Case{sheet, CGzEditDoc::kCode, "姓名", "李四"}, Case{sum, CSumGzDoc::kCode, "部门名称", ""}}) {
        auto* view = dynamic_cast<CForthView*>(c.doc->Views().front());
        ASSERT_NE(view, nullptr);
        const int col = c.doc->FindDataColumn(c.code);
        ASSERT_EQ(col, 0);
        std::vector<std::string> heads;
        // Heading blocks count columns from 1, cells from 0. Only a block that covers just this
        // column is taken, not a heading spanning several.
        for (const CTopWordItem& block : view->m_form.m_topWords)
            if (block.nCol1 == col + 1 && block.nCol2 == col + 1)
                heads.push_back(block.sWords);
        EXPECT_EQ(heads, std::vector<std::string>{c.head});
        // The stored layout keeps its own caption.
        EXPECT_EQ(CFormStruct::CaptionOf(c.doc->m_form.m_formulas[c.doc->LayoutColumn(col)]).find("代码") !=
                      std::string::npos,
                  true);
        if (*c.firstCell) {
            std::string text, type;
            int width = 0, decimals = 0;
            // Asks for the text as the entry in the cell would get it, which must be the name as
            // in the drawn cell and not the employee code.
            view->GetCellValue(0, col, "TEXT", text, type, width, decimals, 0);
            EXPECT_EQ(text, c.firstCell) << "under the caret too";
        }
    }
}

TEST_F(PaySheetsInTheProgram, EnterOnTheLastEmployeeCommitsTheCell)
{
    {
        ModalScript script({Choose({1}, "03")});
        OpenFromTheBox(QStringLiteral("工资表编辑(一)"));
        EXPECT_TRUE(script.Done());
    }
    auto* doc = Last<CGzEditDoc>();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetRowCount(), 2);
    auto* view = dynamic_cast<CGzEditView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
    const int bonus = doc->FindDataColumn(2);
    view->MoveToCell(0, bonus, 0, "TEXT", 0, 0, true);
    // On every row but the last Enter commits and moves down; on the last it
    // commits in place and the cell leaves its entry.
    std::string typed;
    // On row 0 Enter leads to row 1; on row 1 there is no further row, so the cursor stays and the
    // entry is closed. Both passes therefore end on row 1.
    for (int row : {0, 1}) {
        const std::string before = doc->m_rows[static_cast<std::size_t>(row)].GetAt(bonus);
        TypeText(view, QStringLiteral("7"));
        typed = doc->m_rows[static_cast<std::size_t>(row)].GetAt(bonus);
        // Guards the checks that follow: if the key had not reached the cell, they would compare
        // an unchanged value with itself.
        ASSERT_NE(typed, before) << row;
        EXPECT_FALSE(view->IsEntryClosed()) << row;
        vo::test::PressKey(view, Qt::Key_Return);
        EXPECT_EQ(view->m_nRow, 1) << row;
        EXPECT_EQ(view->IsEntryClosed(), row == 1) << row;
        // Escape normally takes back what is being typed. After Enter the figure is committed, so
        // it must survive the key.
        vo::test::PressKey(view, Qt::Key_Escape);
        EXPECT_EQ(doc->m_rows[static_cast<std::size_t>(row)].GetAt(bonus), typed) << "Escape after Enter keeps it";
    }
    EXPECT_TRUE(doc->IsModified()) << "closing asks to store the typed figures";
    // Drawn, the ended cell is the cell as any other shows it: the window
    // looks the same once the cursor has gone up a row, but for the cursor.
    vo::test::PressKey(view, Qt::Key_Return);
    ASSERT_TRUE(view->IsEntryClosed());
    // Grabbed with the cursor on the ended cell; the second picture is taken after the cursor has
    // moved up, and the two are compared for this one cell.
    const QImage ended = view->viewport()->grab().toImage();
    vo::test::PressKey(view, Qt::Key_Up);
    EXPECT_FALSE(view->IsEntryClosed());
    const QImage left = view->viewport()->grab().toImage();
    {
        const auto dc = view->WindowMetrics();
        // The cell's rectangle is in sheet coordinates, so the scroll position is taken off to
        // find it in the picture. Three pixels are trimmed on each side to leave out the frame
        // that the cursor draws.
        const QRect cell = view->GetCellRect(1, bonus, "TEXT", *dc)
                               .translated(-view->ScrollPosition())
                               .adjusted(3, 3, -3, -3);
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_EQ(ended.copy(cell), left.copy(cell));
    }
    // Typing in an ended cell starts a new value; Escape brings back the stored one.
    vo::test::PressKey(view, Qt::Key_Down);
    vo::test::PressKey(view, Qt::Key_Return);
    ASSERT_TRUE(view->IsEntryClosed());
    TypeText(view, QStringLiteral("8"));
    // The 8 replaces the committed figure instead of being added to it.
    EXPECT_EQ(doc->m_rows[1].GetAt(bonus), "8");
    EXPECT_FALSE(view->IsEntryClosed());
    vo::test::PressKey(view, Qt::Key_Escape);
    // Brings back the figure committed with Enter earlier in this test, not the one from the
    // database.
    EXPECT_EQ(doc->m_rows[1].GetAt(bonus), typed);
}

// 李四's bonus typed as 4000 and the window closed at once, neither Tab nor
// Enter pressed: the close asks to save as it does for any change (as the
// voucher window does), by the window's close and by 文件→关闭 alike; No
// keeps what was stored, Yes stores 4000, which the sheet shows opened again.
TEST_F(PaySheetsInTheProgram, AFigureStillBeingTypedIsAChangeWhenTheWindowCloses)
{
    // Counts the bonus rows of employee 0002 that hold exactly 4000: 0 as long as nothing was
    // saved, 1 after a save.
    const std::string typed =
        "Select Count(*) From GzVal Where TT='03' And KNO='0002' And COL='02' And My=4000";
    struct Case {
        const char* way;
        int answer;
        long long stored;
    };
    // The Yes case comes last: once 4000 is stored, a case expecting 0 could no longer hold.
    for (const Case& c : {Case{"window", vo::fw::msg::IdNo, 0}, Case{"文件→关闭", vo::fw::msg::IdNo, 0},
                          Case{"window", vo::fw::msg::IdYes, 1}}) {
        CGzEditView* view = OpenSalesSheet();
        ASSERT_NE(view, nullptr) << c.way;
        // Becomes null when the document is destroyed, so it can tell after the close whether the
        // document is really gone.
        QPointer<CGzEditDoc> doc = view->SheetDoc();
        // Position 99 lies past the end of the text and puts the caret there. Shift+Home then
        // selects the whole figure, so the typing replaces it in every pass.
        view->MoveToCell(0, doc->FindDataColumn(2), 99, "TEXT", 0, 0, true);
        vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
        TypeText(view, QStringLiteral("4000"));
        ASSERT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(2)), "4000") << c.way;
        // Opening the sheet may already have shown messages; after this the first one in the list
        // belongs to the close.
        messages.clear();
        answer = c.answer;
        if (std::string(c.way) == "window")
            frame->ActiveChild()->SubWindow()->close();
        else
            EXPECT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FileClose));
        Flush();
        EXPECT_TRUE(doc.isNull()) << c.way;
        ASSERT_FALSE(messages.empty()) << c.way;
        EXPECT_EQ(messages.front(), "当前文档已发生了变化，存盘吗？") << c.way;
        EXPECT_EQ(Db().Query(typed).GetLong(0), c.stored) << c.way;
    }
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    const CGzEditDoc* doc = view->SheetDoc();
    // Read from a newly opened sheet, so the figure has come through the database and not from the
    // old window.
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(2)), "4000");
}

TEST_F(PaySheetsInTheProgram, CtrlSSaysInTheStatusBarThatTheSheetWasSaved)
{
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    // With the info box hidden, the status bar is the only place left to tell the user about the
    // save, and the save must not bring the box up.
    ASSERT_FALSE(frame->IsBarVisible(CForthView::kInfoBox));
    auto* doc = Last<CGzEditDoc>();
    view->MoveToCell(0, doc->FindDataColumn(2), 0, "TEXT", 0, 0, true);
    TypeText(view, QStringLiteral("300"));
    // Makes sure the message is not there beforehand, so that finding it later proves it came from
    // Ctrl+S.
    EXPECT_NE(StatusMessage(), QStringLiteral("存盘成功！"));
    vo::test::PressKey(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Db().Query("Select My From GzVal Where TT='03' And KNO='0002' And COL='02'").GetDouble(0), 300);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(StatusMessage(), QStringLiteral("存盘成功！"));
    EXPECT_FALSE(frame->IsBarVisible(CForthView::kInfoBox)) << "the box stays as the user left it";
}

TEST_F(PaySheetsInTheProgram, SlipsSideBySideKeepAGapBetweenTheirTitlesAndHeadLines)
{
    CGzSheetView* view = OpenSlips(0);
    ASSERT_NE(view, nullptr);
    const gz::SlipGeometry g = view->Geometry();
    // With a single slip across there would be no gap to measure.
    ASSERT_GE(g.across, 2);
    QImage image(g.pageW, g.pageH, QImage::Format_RGB32);
    image.fill(Qt::white);
    int cw = 0, topicH = 0, headH = 0;
    {
        QPainter painter(&image);
        vo::fw::DrawContext dc(painter, false, image.size());
        const auto& fonts = view->PageSetup().Fonts;
        // The width of one "T" in the text font is the smallest gap accepted between neighbours,
        // so the demand grows with the font.
        cw = dc.TextWidth(QStringLiteral("T"), CFormGrid::FontRecordOf(fonts[2]));
        topicH = dc.TextHeight(CFormGrid::FontRecordOf(fonts[0]));
        headH = dc.TextHeight(CFormGrid::FontRecordOf(fonts[1]));
        view->OnDraw(dc);
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    gz::PlaceSlip(g, g.across, g.down, 0, x0, y0);
    gz::PlaceSlip(g, g.across, g.down, 1, x1, y1);
    ASSERT_EQ(y0, y1);
    // Between the middle of the first slip and the middle of the second, in
    // the title band and in the head line band: the widest run of blank columns.
    const auto widestGap = [&](int top, int bottom) {
        int widest = 0, run = 0;
        // Starting and ending in the middle of a slip keeps the outer margins of the page out of
        // the search. Any dark pixel in a column ends the current run.
        for (int cx = x0 + g.slipW / 2; cx < x1 + g.slipW / 2; ++cx) {
            bool ink = false;
            for (int cy = top; cy < bottom && !ink; ++cy)
                ink = qGray(image.pixel(cx, cy)) < 160;
            run = ink ? 0 : run + 1;
            widest = std::max(widest, run);
        }
        return widest;
    };
    // The head line begins below the title and one gap, so its band holds nothing of the title.
    const int headY = y0 + topicH + g.gap;
    EXPECT_GE(widestGap(y0, y0 + topicH), cw) << "titles";
    EXPECT_GE(widestGap(headY, headY + headH), cw) << "head lines";
}

// A layout whose bonus column was widened to twenty digits: a figure past
// the bound of amounts is refused typed or pasted at once, and computed by
// F5 with the message the save gives.
TEST_F(PaySheetsInTheProgram, AFigureBeyondTheBoundOfAmountsIsRefusedTypedPastedOrComputed)
{
    // With at least 2499.5 in the first item the product is about 2.5e13, beyond the bound of
    // 1e13, while the figures it is made from stay within it.
    Db().Execute("Update GzCol Set FLA='#c1*10000000000' Where KNO='03'");
    // The bonus column widened in the layout to twenty digits.
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    // The first opening stores the layout, and only then are there rows for the update to widen.
    // The sheet must be closed and opened again to read the changed layout.
    view->GetDocument()->OnCloseDocument();
    Flush();
    Db().Execute("Update VoFormFormula Set nFact=1020 Where nFlag=145 And nForm=1 And nType=102");
    view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    CGzEditDoc* doc = view->SheetDoc();
    ASSERT_EQ(doc->GetRowCount(), 2);
    const std::string bound = "金额超出范围（绝对值须小于10,000,000,000,000.00）！";
    const int bonus = doc->FindDataColumn(2), total = doc->FindDataColumn(3);
    const auto cell = CellsOf(doc);

    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    const QString why = QStringLiteral("：本栏数值整数至多13位、小数至多2位。");

    // Typed: the fourteenth integer digit is refused at once, whatever the
    // layout's width, and said; Escape gives the cell what it had.
    view->MoveToCell(1, bonus, 99, "TEXT", 0, 0, true);
    vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
    messages.clear();
    {
        vo::test::BellCounter bell;
        // Fourteen digits are sent: the first thirteen are taken, the last zero is refused, and
        // the bell rings once.
        TypeText(view, QStringLiteral("10000000000000"));
        EXPECT_EQ(bell.rings, 1);
    }
    EXPECT_EQ(cell(1, bonus), "1000000000000");
    EXPECT_EQ(child->PaneText(0), "未收“0”" + why);
    // Escape drops the thirteen digits and gives back the stored 800, so moving up afterwards has
    // nothing to complain about.
    vo::test::PressKey(view, Qt::Key_Escape);
    vo::test::PressKey(view, Qt::Key_Up);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(cell(1, bonus), "800");
    EXPECT_EQ(view->m_nRow, 0);

    // Pasted as a block: the figure beyond is refused aloud, the other cell takes its figure.
    QApplication::clipboard()->setText(QStringLiteral("900\n10000000000000"));
    vo::test::PressKey(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(child->PaneText(0), "未收“10000000000000”" + why);
    EXPECT_EQ(cell(0, bonus), "900");
    EXPECT_EQ(cell(1, bonus), "800");

    // Computed by F5: the run stops there, the total stays empty.
    messages.clear();
    vo::test::PressKey(view, Qt::Key_F5);
    // The message names the employee and the item, so the user can find the figure. Row 0 already
    // fails, and one message shows that the run went no further.
    EXPECT_EQ(messages, std::vector<std::string>{bound + "\n员工0002 李四，工资项目“应发”"});
    EXPECT_EQ(cell(0, total), "");

    // Saved after the question: what the sheet holds is stored, the figure beyond nowhere.
    answer = vo::fw::msg::IdYes;
    vo::test::PressKey(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Db().Query("Select My From GzVal Where TT='03' And KNO='0002' And COL='02'").GetDouble(0), 900);
    // Neither the typed, the pasted nor the computed figure may get past the save.
    EXPECT_EQ(Db().Query("Select Count(*) From GzVal Where Abs(My)>=10000000000000").GetLong(0), 0);
}

TEST_F(PaySheetsInTheProgram, APayCellTakesEveryAmountAndRefusesAloudWhatItCannotTake)
{
    // A layout stored when the item columns' cells took ten integer digits.
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    view->GetDocument()->OnCloseDocument();
    Flush();
    // Puts the older, narrower width into the stored layout. The cells must take thirteen integer
    // digits in spite of it.
    Db().Execute("Update VoFormFormula Set nFact=1010 Where nFlag=145 And nForm=1 And nType=102");
    view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    CGzEditDoc* doc = view->SheetDoc();
    ASSERT_EQ(doc->GetRowCount(), 2);
    const int bonus = doc->FindDataColumn(2);
    const auto cell = CellsOf(doc);
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    const QString why = QStringLiteral("本栏数值整数至多13位、小数至多2位。");

    // Thirteen integer digits and two decimals go in whole.
    view->MoveToCell(0, bonus, 0, "TEXT", 0, 0, true);
    // The counter is compared with its value beforehand, so refusals from earlier input do not
    // matter.
    const int refused = view->m_nRefusedInputs;
    TypeText(view, QStringLiteral("1234567890123.45"));
    EXPECT_EQ(cell(0, bonus), "1234567890123.45");
    EXPECT_EQ(view->m_nRefusedInputs, refused);
    EXPECT_EQ(child->PaneText(0), QString());

    // A third decimal, a fourteenth integer digit and a letter are refused
    // with a beep and said in the status bar; the cell keeps what it had.
    view->MoveToCell(1, bonus, 99, "TEXT", 0, 0, true);
    // Removes the three digits of the stored 800 one by one, so the cases below start from an
    // empty cell.
    for (int i = 0; i < 3; ++i)
        vo::test::PressKey(view, Qt::Key_Backspace);
    ASSERT_EQ(cell(1, bonus), "");
    struct Case {
        int row;
        QString typed;
        std::string kept;
        QString said;
    };
    // The cases build on each other: the letter in the last one is typed after the thirteen digits
    // the second one left behind. Each brings exactly one refused character.
    for (const Case& c : {Case{0, "6", "1234567890123.45", "未收“6”：" + why},
                          Case{1, "12345678901234", "1234567890123", "未收“4”：" + why},
                          Case{1, "a", "1234567890123", "未收“a”：" + why}}) {
        view->MoveToCell(c.row, bonus, 99, "TEXT", 0, 0, true);
        const int before = view->m_nRefusedInputs;
        TypeText(view, c.typed);
        EXPECT_EQ(cell(c.row, bonus), c.kept) << c.typed.toStdString();
        EXPECT_EQ(view->m_nRefusedInputs, before + 1) << c.typed.toStdString();
        EXPECT_EQ(child->PaneText(0), c.said) << c.typed.toStdString();
    }
    // Typing taken again clears the refusal.
    vo::test::PressKey(view, Qt::Key_Backspace);
    TypeText(view, QStringLiteral("8"));
    EXPECT_EQ(cell(1, bonus), "1234567890128");
    EXPECT_EQ(child->PaneText(0), QString());

    // Saved whole.
    vo::test::PressKey(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StatusMessage(), QStringLiteral("存盘成功！"));
    // Read back as a double, the largest figures must come through the save with their decimals.
    EXPECT_DOUBLE_EQ(Db().Query("Select My From GzVal Where TT='03' And KNO='0002' And COL='02'").GetDouble(0),
                     1234567890123.45);
    EXPECT_DOUBLE_EQ(Db().Query("Select My From GzVal Where TT='03' And KNO='0003' And COL='02'").GetDouble(0),
                     1234567890128);
}

// 李四's bonus holds 300.5. Pasted with the paste keys over the selected
// figure or after it, a figure with a fourteenth integer digit or a text
// rings, says why in the status bar and leaves the cell as it was; a figure
// the cell can take replaces the selection and the refusal goes; a letter
// typed over the selection is refused alike. In a block each cell takes its
// field whole or keeps what it held, and the refusal is said. Saved, the
// sheet keeps 300.5.
TEST_F(PaySheetsInTheProgram, APasteAPayCellCannotTakeIsRefusedAloudAndLeavesTheCell)
{
    CGzValRec::InsertAll("03", "1", {{"0002", "02", 2, 300.5, ""}}, Db());
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    CGzEditDoc* doc = view->SheetDoc();
    ASSERT_EQ(doc->GetRowCount(), 2);
    const int bonus = doc->FindDataColumn(2);
    const auto cell = CellsOf(doc);
    ASSERT_EQ(cell(0, bonus), "300.5");
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    const QString why = QStringLiteral("本栏数值整数至多13位、小数至多2位。");
    struct Case {
        QString pasted;
        bool selected;
        std::string after;
        QString said;
    };
    // The case of "12" is pasted without a selection and would make 300.512, a third decimal, so
    // it is refused although 12 alone would fit. The last case has thirteen integer digits and
    // replaces the selected figure.
    const Case cases[] = {
        {"99999999999999.99", true, "300.5", "未收“99999999999999.99”：" + why},
        {"12345678901234.56", true, "300.5", "未收“12345678901234.56”：" + why},
        {"abc", true, "300.5", "未收“abc”：" + why},
        {"12", false, "300.5", "未收“12”：" + why},
        {"1234567890123.45", true, "1234567890123.45", ""},
    };
    // Paste can have several shortcuts on a platform, and the cases run through each of them.
    for (const QKeyCombination keys : vo::test::KeysOf(QKeySequence::Paste)) {
        for (const Case& c : cases) {
            // Put back before each case, since the accepted paste at the end of the list changes
            // the cell for the next shortcut.
            doc->SetCell(0, bonus, "TEXT", "300.5");
            view->MoveToCell(0, bonus, 99, "TEXT", 0, 0, true);
            if (c.selected)
                vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
            QApplication::clipboard()->setText(c.pasted);
            const int refused = view->m_nRefusedInputs;
            // A new counter for each case, so the rings of one do not add to the next.
            vo::test::BellCounter bell;
            vo::test::PressShortcut(view, keys);
            const std::string what =
                QKeySequence(keys).toString().toStdString() + " " + c.pasted.toStdString();
            EXPECT_EQ(cell(0, bonus), c.after) << what;
            EXPECT_EQ(view->m_nRefusedInputs - refused, c.said.isEmpty() ? 0 : 1) << what;
            EXPECT_EQ(bell.rings, c.said.isEmpty() ? 0 : 1) << what;
            EXPECT_EQ(child->PaneText(0), c.said) << what;
        }
    }

    // A letter typed over the selected figure is refused as its paste is.
    doc->SetCell(0, bonus, "TEXT", "300.5");
    view->MoveToCell(0, bonus, 99, "TEXT", 0, 0, true);
    vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
    TypeText(view, QStringLiteral("a"));
    EXPECT_EQ(cell(0, bonus), "300.5");
    EXPECT_EQ(child->PaneText(0), "未收“a”：" + why);

    view->MoveToCell(0, bonus, 0, "TEXT", 0, 0, true);
    // The text goes to the cell in row 0 and is refused; the 900 still reaches row 1, so one bad
    // field does not stop the block.
    QApplication::clipboard()->setText(QStringLiteral("abc\n900"));
    vo::test::BellCounter bell;
    vo::test::PressShortcut(view, QKeySequence(QKeySequence::Paste)[0]);
    EXPECT_EQ(cell(0, bonus), "300.5");
    EXPECT_EQ(cell(1, bonus), "900");
    // One refused field, one ring; the accepted field beside it is silent.
    EXPECT_EQ(bell.rings, 1);
    EXPECT_EQ(child->PaneText(0), "未收“abc”：" + why);

    vo::test::PressKey(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StatusMessage(), QStringLiteral("存盘成功！"));
    EXPECT_DOUBLE_EQ(
        Db().Query("Select My From GzVal Where TT='03' And KNO='0002' And COL='02'").GetDouble(0), 300.5);
}

TEST_F(PaySheetsInTheProgram, F5RefusesAFormulaThatNamesItemsInsteadOfTheirColumns)
{
    Db().Execute("Update GzCol Set FLA='基本工资+奖金' Where KNO='03'");
    CGzEditView* view = OpenSalesSheet();
    ASSERT_NE(view, nullptr);
    const CGzEditDoc* doc = view->SheetDoc();
    messages.clear();
    // Runs twice to show that a refusal is not remembered: the second F5 gives the same message
    // again and the total stays empty.
    for (int run = 0; run < 2; ++run) {
        vo::test::PressKey(view, Qt::Key_F5);
        EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(3)), "") << run;
    }
    const std::string refusal =
        "工资项目“应发”的栏公式：“基本工资+奖金”出错！\n"
        "“基本工资”不是栏目引用：栏目写作#c加序号（如#c1+#c2），栏目合计写作#s加序号。";
    EXPECT_EQ(messages, (std::vector<std::string>{refusal, refusal}));
}

TEST_F(PaySheetsInTheProgram, ThePayDialogsStartOnTheMonthTheFileWorksIn)
{
    // Eleven months closed: the file works in December.
    Db().Execute("Update SYSTAB Set MM=11");
    // The summary lists only months with employees, so December needs one before it can be chosen
    // there.
    ASSERT_TRUE((CGzMenRec{"0001", "01", "1", "张三", "", "12"}.Insert(Db())));
    for (const char* entry : {"工资表编辑(一)", "工资表查询(二)", "工资发放单"}) {
        std::string month;
        ModalScript script({[&month](QDialog& d) {
            month = dynamic_cast<CPayDeptMonthDlg&>(d).m_pMonth->currentText().toStdString();
            // Rejecting ends the opening after the month has been read; the next entry starts
            // again from the file's month.
            d.reject();
        }});
        OpenFromTheBox(QString::fromUtf8(entry));
        EXPECT_TRUE(script.Done()) << entry;
        EXPECT_EQ(month, "12") << entry;
    }
    std::vector<std::string> chosen;
    ModalScript script({[&chosen](QDialog& d) {
        auto& dlg = dynamic_cast<CPaySumOpenDlg&>(d);
        // March and December both have employees, so two rows are listed; the test collects the
        // selected ones and expects December alone.
        for (int row : dlg.m_months.GetSelectedIndexes())
            chosen.push_back(dlg.m_months.GetItemText(row, 0).toStdString());
        dlg.reject();
    }});
    OpenFromTheBox(QStringLiteral("工资汇总表"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(chosen, std::vector<std::string>{"12"});
}
