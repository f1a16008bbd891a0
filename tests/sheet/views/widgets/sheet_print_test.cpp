// Module sheets on paper: a three-page sheet with head and foot fields and a
// total row printed to PDF, odd pages only, overlay printing, and the page
// setup dialog storing what it changed.

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/formdatatype.h"
#include "sheet/views/pageplan.h"
#include "sheet/views/widgets/formpagesetupdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "sheet/vodoc.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/sheetwindows.h"
#include "tests/common/pdffile.h"
#include "tests/common/textrecorder.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/sheet/widgets/sheetkit.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;

constexpr int kModule = 6;
constexpr int kTemplate = 9300;
constexpr int kRows = 80;

// Set fills an existing item, so this wrapper is what lets the column list be written as one
// initialiser.
CFormulaItem Column(int code, int fact, int less, int more, const std::string& text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

// A journal of numbered rows: a summary and debit and credit amounts, a
// voucher-number cell in the head row, free head and foot texts.
class JournalDoc : public CVoDoc {
public:
    // The template creates the document, so a test cannot pass the database to the constructor. It
    // must be set before the entry is opened, because the constructor copies the pointer.
    static inline vo::db::Database* s_database = nullptr;
    JournalDoc() { m_pDatabase = s_database; }

    void DefaultTitle(CFormStruct& layout) override
    {
        layout.sFna = "现金日记账";
        layout.nTopNum = 2;
    }
    void DefaultColumns(CFormStruct& layout) override
    {
        layout.m_formulas = {Column(101, 2020, 0, 0, "摘要/MDBSTRING/LEFT"),
                             Column(102, 1414, 2, 2, "借方/NUMBER/RIGHT/10/0"),
                             Column(103, 1414, 2, 2, "贷方/NUMBER/RIGHT/10/0")};
        CVoDoc::DefaultColumns(layout);
    }
    // Each heading is given by its left column, top row, right column and bottom row, counted from
    // 1. {1, 1, 1, 2} is the summary heading over both rows; {2, 1, 3, 1} spans the two amount
    // columns in the first row, with their own headings below.
    void BuildVisibleColumns(CFormStruct& layout) override
    {
        layout.m_topWords = {
            {1, 1, 1, 2, "摘要"}, {2, 1, 3, 1, "金额"}, {2, 2, 2, 2, "借方"}, {3, 2, 3, 2, "贷方"}};
    }
    // One item is refilled and copied into the list each time. The first argument tells head (0)
    // from foot (1), the fourth marks a field that overlay printing keeps, and the fifth marks a
    // cell of the head row. 套打页码 appears only in overlay printing, while fields marked 0 are left
    // out there.
    void DefaultHeadFoot(CFormStruct& layout) override
    {
        CHeadNoteItem f;
        f.Set(0, 0, 1205, 1, 0, "主体名", "");
        layout.m_headNotes.push_back(f);
        f.Set(0, 0, 1270, 0, 0, "当前时间", "#yy年#mm月#dd日");
        layout.m_headNotes.push_back(f);
        f.Set(0, 0, 1040, 1, 1, "凭证号", ""); // a cell of the head row
        layout.m_headNotes.push_back(f);
        f.Set(1, 0, 1210, 0, 0, "页码", "第 #pp 页 共 #pt 页");
        layout.m_headNotes.push_back(f);
        f.Set(1, 0, 1260, 1, 0, "套打页码", "");
        layout.m_headNotes.push_back(f);
        f.Set(1, 0, 1280, 0, 0, "操作员", "");
        layout.m_headNotes.push_back(f);
    }
    int IsReadOnly() override { return readOnly; }
    // Reports the test's flag and leaves the prompt empty. Together with readOnly it decides
    // whether closing the document asks about saving.
    int IsChanged(std::string& prompt) override
    {
        prompt.clear();
        return changed;
    }
    int readOnly = 1;
    int changed = 0;
    // Row i gets i+1 as its debit, and each second row gets 0.5 as its credit, the others an empty
    // text. Over 80 rows that makes 3240 and 40 x 0.5 = 20, the totals the print tests expect on
    // the last page.
    void LoadRows() override
    {
        for (int i = 0; i < kRows; ++i) {
            AppendEmptyRow();
            m_rows.back().SetAt(0, "第" + std::to_string(i + 1) + "笔");
            m_rows.back().SetAt(1, std::to_string(i + 1));
            m_rows.back().SetAt(2, i % 2 ? "0.5" : "");
        }
        UpdateHeadFootFields(1);
    }
    // Gives the voucher number whichever field is asked for, and only when direction is not zero;
    // otherwise the caller's text is left as it came.
    void GetHeadFootText(int, std::string& text, int direction) override
    {
        if (direction)
            text = "记-018";
    }
};

// The journal's view with a total row; it notes what it drew on which page.
class JournalView : public CForthView {
public:
    struct Drawn {
        int page;
        std::string area;
        std::string text;
    };
    // The total row has to be set before OnInitLayout, which works the layout out from it.
    void InitLayout() override
    {
        m_nBodyFootRows = 1;
        OnInitLayout();
    }
    // Notes the text and then lets the base class draw it, so recording does not change what
    // reaches the paper. DrawCellTextAt below does the same for texts that belong to no single
    // column.
    void DrawCellAt(int row, int col, vo::fw::DrawContext& dc, const std::string& text,
                    const std::string& align, const std::string& area, int offset) override
    {
        Note(dc, area, text);
        CForthView::DrawCellAt(row, col, dc, text, align, area, offset);
    }
    void DrawCellTextAt(int row, vo::fw::DrawContext& dc, const std::string& text, const std::string& align,
                        const std::string& area) override
    {
        Note(dc, area, text);
        CForthView::DrawCellTextAt(row, dc, text, align, area);
    }
    // Counts only printing passes, so painting the window cannot disturb the overlay test, which
    // expects none.
    void DrawGridLines(vo::fw::DrawContext& dc) override
    {
        if (dc.IsPrinting())
            ++gridPasses;
        CForthView::DrawGridLines(dc);
    }
    // What was drawn on a printed page in an area.
    std::vector<std::string> On(int page, const std::string& area) const
    {
        std::vector<std::string> texts;
        for (const Drawn& d : drawn)
            if (d.page == page && d.area == area)
                texts.push_back(d.text);
        return texts;
    }
    // Compares a page only with the last one listed. A page drawn in one go appears once, in
    // drawing order; if it were drawn again after another page it would appear twice, and the test
    // would notice.
    std::vector<int> Pages() const
    {
        std::vector<int> pages;
        for (const Drawn& d : drawn)
            if (pages.empty() || pages.back() != d.page)
                pages.push_back(d.page);
        return pages;
    }
    using CVoFormView::OnPageSetup;
    std::vector<Drawn> drawn;
    int gridPasses = 0;

private:
    // Drops whatever is drawn on screen. The page is worked out from the first row drawn and the
    // rows per page: with 35 rows a page, the page that starts at the 36th row is number 2.
    void Note(vo::fw::DrawContext& dc, const std::string& area, const std::string& text)
    {
        if (dc.IsPrinting())
            drawn.push_back({CPagePlan::PageOfRow(GetScrollTop(dc), GetRowsPerPage(dc)), area, text});
    }
};

class JournalModule : public CFormDataType {
public:
    JournalModule()
    {
        m_nSoft = kModule;
        m_sTabLabel = "日记账";
    }
    // OpenEntry finds the sheet by this template number and entry 0, so both must match what the
    // tests pass. The template is complete before it is moved away.
    void RegisterTemplates() override
    {
        Register();
        auto journal = SheetTemplate<JournalDoc, JournalView>(kTemplate, kTemplate, 1);
        journal->AddEntry(0, "现金日记账", "", 0, "0001", 130);
        AddTemplate(std::move(journal));
        CFormDataType::RegisterTemplates();
    }
};

// Opens the 80-row journal for each test. SetUp does not assert, so each test checks view before
// using it; doc and view are borrowed and can go before the fixture does.
class SheetPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSheetWindows();
        JournalDoc::s_database = db.get();
        fw = StartSheetApplication();
        root = std::make_unique<CRootApp>();
        // The head and foot fields print these names, so they are set before the journal is opened
        // and its fields are filled.
        root->YearFile().SetHeader("岚衡测试公司", "王主管", "", "");
        root->YearFile().SetOperatorName("张三");
        module = static_cast<JournalModule*>(root->AddModule(std::make_unique<JournalModule>()));
        doc = dynamic_cast<JournalDoc*>(module->OpenEntry(kTemplate, 0));
        Flush();
        view = doc && !doc->Views().empty() ? dynamic_cast<JournalView*>(doc->Views().front()) : nullptr;
    }
    void TearDown() override
    {
        fw.reset();
        root.reset();
        Flush();
        JournalDoc::s_database = nullptr;
    }
    QString Pdf(const char* name) const { return QString::fromStdString(dir.file(name)); }

    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutYearFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CRootApp> root;
    JournalModule* module = nullptr;
    JournalDoc* doc = nullptr;
    JournalView* view = nullptr;
};

TEST_F(SheetPrint, AThreePageSheetPrintsItsHeadsFootsAndRunningTotalsOnEveryPage)
{
    ASSERT_NE(view, nullptr);
    const QString pdf = Pdf("journal.pdf");
    fw->Printer().SetOutputFile(pdf);
    std::vector<QString> messages;
    // Messages are collected so that the test can require none; a real box would hold up the run.
    vo::fw::ScopedMessageHandler quiet([&](const QString& text, int) {
        messages.push_back(text);
        return vo::fw::msg::IdOk;
    });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PdfPageCount(pdf), 3);
    KeepPdfForALook(pdf);
    EXPECT_EQ(view->Pages(), (std::vector<int>{1, 2, 3}));
    // 600 dots per inch: 35 rows a page, so 35, 35 and 10 rows.
    const int rows = 35;
    const QDate today = QDate::currentDate();
    const std::string date = std::to_string(today.year()) + "年" + std::to_string(today.month()) + "月" +
                             std::to_string(today.day()) + "日";
    // Declared outside the page loop because the totals run on from page to page: 630 after 35
    // rows, 2485 after 70 and 3240 after 80.
    int running = 0;
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(view->On(page, "TOPIC"), std::vector<std::string>{"现金日记账"}) << page;
        EXPECT_EQ(view->On(page, "HEAD"), (std::vector<std::string>{"岚衡测试公司", date, "记-018"})) << page;
        EXPECT_EQ(view->On(page, "FOOT"),
                  (std::vector<std::string>{"第 " + std::to_string(page) + " 页 共 3 页", "张三()"}))
            << page;
        // Number of rows printed up to and including this page: 35, 70 and then 80, not 105.
        const int last = std::min(page * rows, kRows);
        for (int r = (page - 1) * rows; r < last; ++r)
            running += r + 1;
        // The caption column is 20 characters wide: its two characters stand apart.
        const std::vector<std::string> foot = view->On(page, "FORMFOOT");
        ASSERT_EQ(foot.size(), 3u) << page;
        EXPECT_EQ(foot[0], "累     计");
        EXPECT_EQ(foot[1], FormatNumber(running, 0, 2, 2)) << page;
        // Credits stand in the rows with an odd index, so integer division counts them: 17 among
        // the first 35 rows, 35 among 70 and 40 among 80. The printed totals are 8.50, 17.50 and
        // 20.00.
        const int credits = (last / 2);
        EXPECT_EQ(foot[2], FormatNumber(credits * 0.5, 0, 2, 2)) << page;
        // Body rows of the page, formatted with the column's decimals.
        const std::vector<std::string> body = view->On(page, "TEXT");
        // Three cells are drawn for each row, an empty credit included: 105 on a full page and 30
        // on the last. Index 0 is the summary and index 1 the debit of the page's first row.
        ASSERT_EQ(body.size(), static_cast<std::size_t>(3 * (last - (page - 1) * rows))) << page;
        EXPECT_EQ(body[0], "第" + std::to_string((page - 1) * rows + 1) + "笔");
        EXPECT_EQ(body[1], std::to_string((page - 1) * rows + 1) + ".00");
    }
    EXPECT_EQ(running, kRows * (kRows + 1) / 2);
}

TEST_F(SheetPrint, AFigureCellShowingTheSumSentencePrintsItAndSoDoesTheTotalOverIt)
{
    ASSERT_NE(view, nullptr);
    // Puts the sentence where a figure belongs, in the first debit cell. With three texts a row,
    // body[1] is that cell and body[4] the next debit, still formatted as 2.00. The total shows
    // the sentence too, in place of a sum that leaves the row out.
    doc->m_rows[0].SetAt(1, kSumOutOfBounds);
    fw->Printer().SetOutputFile(Pdf("sentence.pdf"));
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    const std::vector<std::string> body = view->On(1, "TEXT");
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body[1], kSumOutOfBounds);
    EXPECT_EQ(body[4], "2.00");
    const std::vector<std::string> foot = view->On(1, "FORMFOOT");
    ASSERT_EQ(foot.size(), 3u);
    EXPECT_EQ(foot[1], kSumOutOfBounds);
}

// A figure too wide for its cell shows as itself, in any font, or as "#" only.
bool FigureOrHashes(const QString& drawn, const QString& figure)
{
    // The empty text needs its own test: a string of zero hashes equals it, so a figure that was
    // not drawn at all would otherwise pass.
    return drawn == figure || (!drawn.isEmpty() && drawn == QString(drawn.size(), QLatin1Char('#')));
}

// The 借方 column narrower than the amounts of the first three rows, on
// screen and on paper: each is drawn whole, in a smaller font where one fits,
// else as "#" across the cell, never cut at either end; the sum sentence in
// the column is read from its start.
TEST_F(SheetPrint, AFigureWiderThanItsColumnIsDrawnWholeOrAsHashesOnScreenAndOnPaper)
{
    ASSERT_NE(view, nullptr);
    // A wide summary column keeps the figure columns narrow on paper too.
    view->m_settings.FieldWidths = {80, 14, 14};
    view->ApplySavedColumnWidths();
    const std::vector<std::string> amounts = {"9999999999999.99", "-99999999999.99", "99999999999.99"};
    std::vector<QString> figures;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        // figures[i] is the formatted text of row i, with separators and two decimals. The longest
        // has 20 characters for a column 14 wide.
        doc->m_rows[i].SetAt(1, amounts[i]);
        figures.push_back(QString::fromStdString(FormatNumber(StrToDouble(amounts[i]), 0, 2, 2)));
    }
    EXPECT_EQ(figures[0], QStringLiteral("9,999,999,999,999.99"));
    doc->m_rows[3].SetAt(1, kSumOutOfBounds);
    const QString sentence = QString::fromUtf8(kSumOutOfBounds);

    // On screen: what the view draws, as its window paints it.
    TextRecorder screen(view->TrueClientSize());
    {
        // The painter lives in its own block so that it has finished before the recording is read.
        // OnPrepareDC must come before OnDraw, as it sets up the context that OnDraw uses.
        QPainter painter(&screen);
        vo::fw::DrawContext dc(painter, false, view->TrueClientSize(), view->ScrollBarExtent());
        view->OnPrepareDC(dc, nullptr);
        view->OnDraw(dc);
    }
    std::vector<TextRecorder::Drawn> column;
    for (const TextRecorder::Drawn& d : screen.drawn)
        if (d.text == sentence || std::any_of(figures.begin(), figures.end(),
                                              [&](const QString& f) { return FigureOrHashes(d.text, f); }))
            column.push_back(d);
    // Sorted from top to bottom, entry i belongs to row i. More than four entries are allowed,
    // because the total over this column shows the sentence as well; it stands lower and so comes
    // later.
    std::sort(column.begin(), column.end(),
              [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
    ASSERT_GE(column.size(), 4u);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_TRUE(FigureOrHashes(column[i].text, figures[i])) << i << ": " << column[i].text.toStdString();
        EXPECT_TRUE(column[i].Whole()) << i << ": " << column[i].text.toStdString();
    }
    // The fixture shows the fault: the largest figure is not drawn in the body's own font.
    EXPECT_TRUE(column[0].text != figures[0] || column[0].pixelSize < column[3].pixelSize);
    EXPECT_EQ(column[3].text, sentence);
    EXPECT_GE(column[3].box.left(), column[3].clip.left());

    // On paper: the words of the page lie between the column's lines.
    const QString pdf = Pdf("figures.pdf");
    fw->Printer().SetOutputFile(pdf);
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    KeepPdfForALook(pdf);
    std::vector<PdfWord> words;
    // The same selection and order as on screen, but from the words found in the finished PDF, so
    // entry i is again row i.
    for (const PdfWord& w : PdfPageWords(pdf, 1))
        if (w.text == sentence || std::any_of(figures.begin(), figures.end(),
                                              [&](const QString& f) { return FigureOrHashes(w.text, f); }))
            words.push_back(w);
    std::sort(words.begin(), words.end(),
              [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
    ASSERT_GE(words.size(), 4u) << "pdftotext (poppler-utils) is needed";
    constexpr int kDpi = 144;
    const QImage page = PdfPageImage(pdf, 1, kDpi);
    ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) is needed";
    for (std::size_t i = 0; i < 4; ++i) {
        const PdfWord& w = words[i];
        // The column lines are looked for in the rendered image, which is why the resolution goes
        // along with the word. A negative side means no line was found there.
        const WordInCell cell = CellOfWord(page, kDpi, w);
        ASSERT_GE(cell.left, 0) << i;
        ASSERT_GE(cell.right, 0) << i;
        EXPECT_LT(cell.left, cell.box.left())
            << i << ": " << w.text.toStdString() << " starts left of its cell";
        // A figure must also end before the right line. The sentence is checked on the left only,
        // since it need only be readable from its start.
        if (i < figures.size()) {
            EXPECT_TRUE(FigureOrHashes(w.text, figures[i])) << i << ": " << w.text.toStdString();
            EXPECT_GT(cell.right, cell.box.right())
                << i << ": " << w.text.toStdString() << " ends right of its cell";
        }
    }
    EXPECT_EQ(words[3].text, sentence);
    EXPECT_TRUE(words[0].text != figures[0] || words[0].box.height() < words[3].box.height());
}

TEST_F(SheetPrint, OddPagesOnlyPrintTheFirstAndTheThird)
{
    ASSERT_NE(view, nullptr);
    const QString pdf = Pdf("odd.pdf");
    fw->Printer().SetOutputFile(pdf);
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    // Sets a filter on the view that the next print obeys. The foot still says 共 3 页, because the
    // total counts the pages of the sheet and not those of the job.
    fw->ExecuteCommand(CThirdView::kCmdPrintOddPages);
    EXPECT_EQ(view->PageFilter(), CPagePlan::OddPages);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(view->Pages(), (std::vector<int>{1, 3}));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(view->On(3, "FOOT").front(), "第 3 页 共 3 页");
    // Even pages, then the same item again: every page.
    fw->ExecuteCommand(CThirdView::kCmdPrintEvenPages);
    // Choosing the item that is already active switches the filter off.
    fw->ExecuteCommand(CThirdView::kCmdPrintEvenPages);
    EXPECT_EQ(view->PageFilter(), CPagePlan::AllPages);
}

TEST_F(SheetPrint, OverlayPrintingPutsOnlyTheDataAndTheMarkedFieldsOnTheForm)
{
    ASSERT_NE(view, nullptr);
    fw->Printer().SetOutputFile(Pdf("overlay.pdf"));
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    // Print mode is switched on around the overlay command and off again afterwards. The view must
    // not remain in overlay, or the next ordinary print would lose its title and lines.
    view->SetPrintMode(true);
    ASSERT_TRUE(fw->ExecuteCommand(CSecondView::kCmdOverlayPrint));
    view->SetPrintMode(false);
    EXPECT_FALSE(view->IsOverlay());
    EXPECT_EQ(view->gridPasses, 0);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_TRUE(view->On(page, "TOPIC").empty());
        // Only fields marked for overlay printing; the overlay page number is bare.
        EXPECT_EQ(view->On(page, "HEAD"), (std::vector<std::string>{"岚衡测试公司", "记-018"}));
        // The plain page text and the operator are not marked for overlay, so the foot is left
        // with the bare page number.
        EXPECT_EQ(view->On(page, "FOOT"), std::vector<std::string>{std::to_string(page)});
        // The totals without their caption.
        EXPECT_EQ(view->On(page, "FORMFOOT").size(), 2u);
    }
}

TEST_F(SheetPrint, PageSetupStoresTheChangedSettingsUnderTheLayout)
{
    ASSERT_NE(view, nullptr);
    // The layout number and the field mode are the key under which the settings are stored; the
    // Load at the end uses the same two values.
    ASSERT_EQ(view->m_nLayoutNumber, kTemplate);
    ASSERT_EQ(view->m_settings.sFieldMode, "0");
    // Types into a control found by its number. A missing control fails the test without a null
    // pointer being used.
    auto edit = [](CFormPageSetupDlg* dialog, int id, const char* text) {
        auto* line = qobject_cast<QLineEdit*>(dialog->GetDlgItem(id));
        ASSERT_NE(line, nullptr);
        line->setText(QString::fromUtf8(text));
    };
    // Cancel stores nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CFormPageSetupDlg*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // OnPageSetup blocks until the timer has rejected the dialog; after that the settings table
    // must still be empty.
    view->OnPageSetup();
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VOPAGESET"), 0);

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CFormPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->GetDlgItem(1017))->text(), QStringLiteral("210.0"));
        edit(dialog, 1038, "5");    // row height
        edit(dialog, 1021, "15.5"); // left margin
        qobject_cast<QRadioButton*>(dialog->GetDlgItem(CFormPageSetupDlg::kLandscape))->setChecked(true);
        dialog->accept();
    });
    view->OnPageSetup();
    // The dialog shows millimetres, the record holds tenths: 5 becomes 50 and 15.5 becomes 155.
    // Landscape swaps the sides, so the width goes from 2100 to 2970.
    EXPECT_EQ(view->m_settings.PageRow, 50);
    EXPECT_EQ(view->m_settings.PageLeft, 155);
    EXPECT_EQ(view->m_settings.PageCopies, 0);
    EXPECT_EQ(view->m_settings.PageWidth, 2970);
    CPrintSetup stored;
    // Reads the stored settings into a fresh record. Comparing it with the view's own shows that
    // each compared setting was written, not just the ones changed here.
    stored.Load(*db, kTemplate, "0");
    EXPECT_EQ(stored, view->m_settings);
    EXPECT_EQ(stored.FieldWidths, (std::vector<int>{20, 14, 14}));
}

// The dialog with its choosers answering as the test says.
class ChoosingDialog : public CFormPageSetupDlg {
public:
    using CFormPageSetupDlg::CFormPageSetupDlg;
    using CFormPageSetupDlg::OnInitDialog;
    using CFormPageSetupDlg::Validate;
    // Takes the place of the colour chooser, so no system dialog opens. Returning true means that
    // a colour was chosen.
    bool ChooseColor(vo::fw::ColorRef, vo::fw::ColorRef& chosen) override
    {
        chosen = vo::fw::Rgb(0, 0, 128);
        return true;
    }
    // Changes both the font and the colour, and counts the calls so that a test can tell that a
    // font was asked for.
    bool ChooseFont(vo::fw::FontRecord& font, vo::fw::ColorRef& color) override
    {
        ++fontsAsked;
        font.faceName = QStringLiteral("黑体");
        font.height = 20;
        font.weight = 700;
        color = vo::fw::Rgb(255, 0, 0);
        return true;
    }
    int fontsAsked = 0;
};

TEST(FormPageSetupDlg, ColoursFontsAndDefaultsGoIntoTheRecordAsTheyAreChosen)
{
    CPrintSetup setup;
    ChoosingDialog dialog(setup, 9999);
    // The dialog is not run modally here, so its initialisation is called by hand; the area list
    // is filled only after that.
    dialog.OnInitDialog();
    CAreaFontList* list = dialog.AreaList();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("标题"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("黑体"));
    EXPECT_EQ(list->GetItemText(2, 3), QStringLiteral("14"));
    EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("常规"));
    EXPECT_EQ(list->GetItemText(2, 4), QStringLiteral("×"));

    // The dialog works on the caller's record directly: the new colour is in setup at once,
    // without an OK. The outer box keeps its own value.
    dialog.OnColorButton(CFormPageSetupDlg::kTableLines);
    EXPECT_EQ(setup.FormLine, static_cast<int>(vo::fw::Rgb(0, 0, 128)));
    EXPECT_EQ(setup.OutBox, 0);

    list->SelectItem(2);
    // Row 2 of the list stands for Fonts[2]. The shown row follows the record: weight 700 reads as
    // 粗体 and pure red as 红色.
    dialog.EditAreaFont();
    EXPECT_EQ(setup.Fonts[2].faceName, "黑体");
    EXPECT_EQ(setup.Fonts[2].weight, 700);
    EXPECT_EQ(setup.TextColor, static_cast<int>(vo::fw::Rgb(255, 0, 0)));
    EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("粗体"));
    EXPECT_EQ(list->GetItemText(2, 6), QStringLiteral("红色"));

    // Enter while a row of the list has the focus edits its font and keeps the dialog open.
    list->setFocus();
    // The focus can settle only in a shown window, so it is requested again after the window's
    // events have run. The assertion on hasFocus guards the check that follows.
    dialog.show();
    QApplication::processEvents();
    list->setFocus();
    QApplication::processEvents();
    list->SelectItem(1);
    ASSERT_TRUE(list->hasFocus());
    // Validate returns false to keep the dialog open and asks for a font instead, which is the
    // second request after EditAreaFont.
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(dialog.fontsAsked, 2);

    dialog.OnDefaults();
    EXPECT_EQ(setup.Fonts[2], CPrintSetup().Fonts[2]);
    EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("常规"));
    dialog.close();
}

// The areas are fixed: the list's menu offers no item that adds, removes or
// copies one, and no separator is left doubled where such items went.
struct AreaListMenu : CAreaFontList {
    using CAreaFontList::CAreaFontList;
    // Builds the list first, then turns its menu into plain texts: a dash for a separator, and
    // otherwise the label without the shortcut that follows the tab.
    QStringList Items()
    {
        InitList();
        QStringList items;
        for (QAction* a : ContextMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text().section('\t', 0, 0));
        return items;
    }
};

TEST(FormPageSetupDlg, TheAreaListMenuOffersOnlyWhatTheFixedAreasAllow)
{
    CPrintSetup setup;
    CFormPageSetupDlg dialog(setup, 9999);
    const QStringList items = AreaListMenu(dialog).Items();
    // The labels are compared whole, with their & signs and dots, so these texts must be spelled
    // exactly as in the menu.
    for (const char* gone : {"新增(&N)...", "删除(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "全选(&A)"})
        EXPECT_FALSE(items.contains(QString::fromUtf8(gone))) << gone;
    EXPECT_TRUE(items.contains(QStringLiteral("修改(&S)...")));
    // The items are joined by blanks, so two separators in a row would read as "- -".
    EXPECT_FALSE(items.join(' ').contains(QStringLiteral("- -")));
}

} // namespace

namespace {

TEST_F(SheetPrint, PreviewPutsTheBarsAwayAndBringsBackWhatWasShownBefore)
{
    ASSERT_NE(view, nullptr);
    fw->Printer().SetOutputFile(Pdf("preview.pdf"));
    vo::fw::ChildFrame* frame = view->Frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    // Hidden before the preview, so that bringing everything back blindly would show: afterwards
    // the tool bar must be visible again and the status bar still hidden.
    frame->statusBar()->hide();
    bool hiddenDuringPreview = false;
    bool overlayDuringPreview = false;
    // Looks at the frame while the preview is open and keeps the answers for later. Closing
    // whatever dialog is active lets the command return.
    QTimer::singleShot(0, [&] {
        hiddenDuringPreview = frame->ToolBar()->isHidden() && frame->statusBar()->isHidden();
        overlayDuringPreview = view->IsOverlay();
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    ASSERT_TRUE(fw->ExecuteCommand(CForthView::kCmdOverlayPreview));
    EXPECT_TRUE(hiddenDuringPreview);
    EXPECT_TRUE(overlayDuringPreview);
    EXPECT_FALSE(view->IsOverlay());
    EXPECT_FALSE(frame->ToolBar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
}

TEST_F(SheetPrint, OpenClosesTheDocumentAndOpensItsEntryAgain)
{
    ASSERT_NE(view, nullptr);
    // The guarded pointer turns null when the document is destroyed. From then on the fixture's
    // doc and view point to nothing valid, so the rest of the test goes through the main window.
    QPointer<vo::fw::Document> old(doc);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FileOpen));
    Flush();
    EXPECT_TRUE(old.isNull());
    const std::vector<vo::fw::ChildFrame*> windows = fw->MainWindow()->Children();
    ASSERT_EQ(windows.size(), 1u);
    auto* reopened = dynamic_cast<JournalDoc*>(windows.front()->ActiveDocument());
    ASSERT_NE(reopened, nullptr);
    // The same entry is open again with its rows loaded afresh, in the only window left.
    EXPECT_EQ(reopened->m_entry.m_nEntry, 0);
    EXPECT_EQ(reopened->GetRowCount(), kRows);
}

} // namespace

namespace {

TEST_F(SheetPrint, OnScreenARangeIsShownInvertedButTheCurrentCellOnlyFramed)
{
    ASSERT_NE(view, nullptr);
    // Sets the corners directly, with no key or mouse events: the range runs from (0, 0) to (2,
    // 1), and the second corner is the current cell.
    view->m_nAnchorRow = 0;
    view->m_nAnchorCol = 0;
    view->m_nRow = 2;
    view->m_nCol = 1;
    const QImage shot = view->viewport()->grab().toImage();
    const vo::fw::FontMetricsDevice screen = view->ScreenMetrics();
    auto inside = [&](int row, int col) {
        const QRect cell = view->GetCellRect(row, col, "TEXT", screen);
        // Samples the cell just inside its right edge at half height, which keeps clear of the
        // column line.
        return shot.pixelColor(cell.right() - 2, cell.center().y());
    };
    EXPECT_EQ(inside(1, 0), QColor(Qt::black)); // selected: white turned black
    EXPECT_EQ(inside(2, 1), QColor(Qt::white)); // the current cell
    EXPECT_EQ(inside(3, 1), QColor(Qt::white)); // outside the range
    // The cursor frame in the frame colour (black by default).
    const QRect current = view->GetCellRect(2, 1, "TEXT", screen);
    EXPECT_EQ(shot.pixelColor(current.left(), current.center().y()), QColor(Qt::black));
}

} // namespace

namespace {

TEST_F(SheetPrint, ALandscapeLayoutTakesUprightPaperAndPrintsItTurned)
{
    ASSERT_NE(view, nullptr);
    const QString pdf = Pdf("landscape.pdf");
    fw->Printer().SetOutputFile(pdf);
    // Sides of 297 by 210 mm, given in tenths of a millimetre, describe a landscape page. The
    // printer must report that as A4 turned, not as a paper size of its own.
    view->m_settings.PageWidth = 2970;
    view->m_settings.PageLength = 2100;
    view->m_settings.PageCopies = 0;
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    KeepPdfForALook(pdf);
    const QPageLayout layout = fw->Printer().Printer()->pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    // A page 210 mm long holds fewer rows: 80 rows need more pages.
    EXPECT_GT(PdfPageCount(pdf), 3);
    // The total in the foot has to agree with the number of pages really written.
    EXPECT_EQ(view->On(1, "FOOT").front(), "第 1 页 共 " + std::to_string(PdfPageCount(pdf)) + " 页");
}

TEST_F(SheetPrint, NoJobStartsWhenNotOneRowFitsOnThePaper)
{
    ASSERT_NE(view, nullptr);
    fw->Printer().SetOutputFile(Pdf("none.pdf"));
    // A row 250 mm high does not fit on the page beside the title and heads. That must be found
    // before anything is drawn, so there is one message and no recorded text.
    view->m_settings.PageRow = 2500;
    std::vector<QString> messages;
    vo::fw::ScopedMessageHandler record([&](const QString& text, int) {
        messages.push_back(text);
        return vo::fw::msg::IdOk;
    });
    fw->ExecuteCommand(cmd::FilePrintDirect);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("行距太大，或纸张太小！"));
    EXPECT_TRUE(view->drawn.empty());
}

} // namespace

namespace {

TEST_F(SheetPrint, OpenAfterARefusedCloseOpensNoSecondCopy)
{
    ASSERT_NE(view, nullptr);
    // The document must be both editable and changed for closing to ask about saving. The answer
    // IdCancel then refuses the close.
    doc->readOnly = 0;
    doc->changed = 1;
    // Cancel at the question to save.
    vo::fw::ScopedMessageHandler cancel([](const QString&, int) { return vo::fw::msg::IdCancel; });
    // The command counts as handled even though the close was refused. The single window must
    // still show the very same document, not a newly opened one.
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FileOpen));
    Flush();
    const std::vector<vo::fw::ChildFrame*> windows = fw->MainWindow()->Children();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->ActiveDocument(), doc);
    // Clears the flag so that TearDown, which runs when the handler above is gone, finds nothing
    // to ask about.
    doc->changed = 0;
}

} // namespace
