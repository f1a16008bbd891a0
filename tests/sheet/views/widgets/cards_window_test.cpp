// Card windows: an asset-like card in its form view with edit boxes over its
// cells, and the same card in the drawing-only card view, printed to PDF,
// printed onto forms (套打), set up through dialog 970 and left unchanged by
// keys and clicks.

#include "admin/rootapp.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/formdatatype.h"
#include "sheet/views/cardlayout.h"
#include "sheet/views/vocarddoc.h"
#include "sheet/views/widgets/cardpagesetupdlg.h"
#include "sheet/views/widgets/vocardfrmview.h"
#include "sheet/views/widgets/vocardview.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/sheetwindows.h"
#include "tests/common/pdffile.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/sheet/widgets/sheetkit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;

// The number of the test module. The two template numbers below must differ, because a card's
// stored page setup is keyed by ten times its template number: 9500 gives 95000.
constexpr int kModule = 15;
constexpr int kFormTemplate = 9500;
constexpr int kViewTemplate = 9510;

// A fixed-asset card of three rows: captions on the left, values on the right.
class AssetCardDoc : public CVoCardDoc {
public:
    // The document is built without arguments, so the databases reach it through these static
    // pointers. They are borrowed: the fixture owns both databases, sets the pointers before a
    // card opens and clears them after the windows are gone.
    static inline vo::db::Database* s_database = nullptr;
    static inline vo::db::Database* s_settings = nullptr;

    AssetCardDoc()
    {
        m_pDatabase = s_database;
        m_pSettings = s_settings;
        // The layout keeps its own settings pointer beside the document's, so both have to be set
        // here.
        m_layout.m_pSettings = s_settings;
        // The second value marks what overlay printing puts on a preprinted form: 0 for captions,
        // 1 for values. The backslash in the last caption breaks the line, so that cell is drawn
        // as two texts, 原值 and (元).
        const struct {
            const char* caption;
            int overlay;
        } rows[3][2] = {{{"资产编号", 0}, {"0101-003", 1}},
                        {{"资产名称", 0}, {"联想扬天台式电脑", 1}},
                        {{"原值\\(元)", 0}, {"6,800.00", 1}}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c) {
                CCardItem cell;
                // The caption column runs from 0 to 120 and the value column from 120 to 120 + 120
                // + 80 = 320. The print test divides by this total width of 320.
                const int left = c * 120;
                const int right = left + 120 + c * 80;
                // The four flags after the rectangle are the left, top, right and bottom lines.
                // Each cell draws its left and top, while only column 1 closes the right and only
                // row 2 the bottom, so no shared line is drawn twice.
                cell.Assign(rows[r][c].caption, left, r * 40, right, r * 40 + 40, 1, 1, c, r == 2 ? 1 : 0,
                            rows[r][c].overlay, 1, 1,
                            c == 0 ? CCardItem::kAlignCentre : CCardItem::kAlignLeft, 0, 2, 2, 1);
                // Cells are stored row by row, so an item's index is r * 2 + c. Item 3 is the
                // asset name's value in row 1, column 1, which the edit box tests rely on.
                m_layout.m_items.push_back(cell);
            }
        }
    }
    std::string GetCardCaption(int) override { return "固定资产卡片"; }
    // Keeps the position instead of opening a menu. The start value of (-1,-1) shows that no
    // request has arrived yet.
    void OnCardContextMenu(QWidget*, int x, int y) override { menuAt = QPoint(x, y); }
    QPoint menuAt{-1, -1};
};

// Records what the card drew on paper.
template <class Base> void Record(Base& view, vo::fw::DrawContext& dc, CCardDrawing& printed, int& pages)
{
    // Screen painting goes through the same OnDraw and must not count as a page.
    if (!dc.IsPrinting() || !view.Layout())
        return;
    printed = {};
    // Plans the page a second time with the same context and overlay flag as the view, since a
    // test can't read the texts back from the PDF here. The previous plan is cleared first, so
    // `printed` holds the last page only, while `pages` adds up.
    view.Layout()->Plan(dc, view.m_bOverlay != 0, printed);
    ++pages;
}

// The form view with one edit box over a value cell. It records each printed page before the base
// class draws it, so the tests can compare texts and lines with what was planned.
class AssetCardForm : public CVoCardFrmView {
public:
    AssetCardForm() : CVoCardFrmView(kFormTemplate)
    {
        // The box is a child of the form widget, which deletes it; `value` only borrows it.
        value = new QLineEdit(Form());
        value->resize(60, 24);
    }
    void OnInitialUpdate() override
    {
        CVoCardFrmView::OnInitialUpdate();
        // Placed after the base class's initial update, over item 3 with an inset of 10 and
        // stretched to the cell. The height of 24 set in the constructor stays and is centred.
        PositionItemWnd(value, 3, 10, true);
    }
    void OnDraw(vo::fw::DrawContext& dc) override
    {
        Record(*this, dc, printed, pages);
        CVoCardFrmView::OnDraw(dc);
    }
    using CVoCardFrmView::OnPageSetup;
    QLineEdit* value = nullptr;
    CCardDrawing printed;
    int pages = 0;
};

// The drawing-only counterpart without edit boxes. It records printed pages in the same way, so
// both kinds of view can be checked against the same card.
class AssetCardView : public CVoCardView {
public:
    void OnDraw(vo::fw::DrawContext& dc) override
    {
        Record(*this, dc, printed, pages);
        CVoCardView::OnDraw(dc);
    }
    using CVoCardView::OnPageSetup;
    CCardDrawing printed;
    int pages = 0;
};

// Offers the same document class through two templates, one per kind of view. Each has a single
// entry 0, which is the entry the fixture's Open asks for.
class AssetModule : public CFormDataType {
public:
    AssetModule()
    {
        m_nSoft = kModule;
        m_sTabLabel = "固定资产";
    }
    void RegisterTemplates() override
    {
        Register();
        auto form = SheetTemplate<AssetCardDoc, AssetCardForm>(kFormTemplate, kFormTemplate, 0);
        form->AddEntry(0, "固定资产卡片", "", 0, "0001", 130);
        AddTemplate(std::move(form));
        auto view = SheetTemplate<AssetCardDoc, AssetCardView>(kViewTemplate, kViewTemplate, 0);
        view->AddEntry(0, "资产卡片浏览", "", 0, "0001", 130);
        AddTemplate(std::move(view));
        CFormDataType::RegisterTemplates();
    }
};

// The texts in drawing order, which is part of what the tests compare: the title first, then the
// cells row by row.
std::vector<QString> Texts(const CCardDrawing& d)
{
    std::vector<QString> texts;
    for (const auto& t : d.texts)
        texts.push_back(t.text);
    return texts;
}

// Starts a fresh application with the asset module for each test. Members are destroyed in reverse
// order, so the temporary directory, declared first, goes last and outlives the databases whose
// files lie in it.
class CardWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSheetWindows();
        // The documents read these pointers in their constructor, so they must be set before any
        // card is opened.
        AssetCardDoc::s_database = db.get();
        AssetCardDoc::s_settings = settings.get();
        fw = StartSheetApplication();
        root = std::make_unique<CRootApp>();
        // The root takes ownership of the module; the pointer kept here is valid only until
        // TearDown resets the root.
        module = static_cast<AssetModule*>(root->AddModule(std::make_unique<AssetModule>()));
    }
    void TearDown() override
    {
        // The application goes before the root, and pending events are run after both. Only then
        // are the static pointers cleared; the databases themselves live on until the fixture's
        // members are destroyed.
        fw.reset();
        root.reset();
        Flush();
        AssetCardDoc::s_database = nullptr;
        AssetCardDoc::s_settings = nullptr;
    }
    // Opens entry 0 of the template and returns its first view. The result is null when no
    // document opened, it has no view, or the view is of another class, so each caller asserts on
    // it first.
    template <class View> View* Open(int templateNumber)
    {
        auto* doc = module->OpenEntry(templateNumber, 0);
        Flush();
        if (!doc || doc->Views().empty())
            return nullptr;
        return dynamic_cast<View*>(doc->Views().front());
    }
    QString Pdf(const char* name) const { return QString::fromStdString(dir.file(name)); }

    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutYearFile(dir);
    std::unique_ptr<vo::db::Database> settings = SettingsFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CRootApp> root;
    AssetModule* module = nullptr;
};

TEST_F(CardWindows, ACardPrintsOnOnePageWithItsTitleCellsAndValues)
{
    auto* form = Open<AssetCardForm>(kFormTemplate);
    ASSERT_NE(form, nullptr);
    const QString pdf = Pdf("card.pdf");
    // The output file is set before the command, so that the page goes to a PDF in the temporary
    // directory.
    fw->Printer().SetOutputFile(pdf);
    std::vector<QString> messages;
    // Collects messages and answers OK at once; a message box would otherwise wait for a user. The
    // handler is in force until the end of the test.
    vo::fw::ScopedMessageHandler quiet([&](const QString& text, int) {
        messages.push_back(text);
        return vo::fw::msg::IdOk;
    });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    KeepPdfForALook(pdf);
    EXPECT_EQ(form->pages, 1);
    EXPECT_EQ(Texts(form->printed), (std::vector<QString>{"固定资产卡片", "资产编号", "0101-003", "资产名称",
                                                          "联想扬天台式电脑", "原值", "(元)", "6,800.00"}));
    // Six cells: left and top each, the right column its right line, the last row its bottom line.
    EXPECT_EQ(form->printed.lines.size(), 6u * 2 + 3 + 2);
    // Fitted to A4 less 20 mm margins: the cells end at the right margin.
    const CCardLayout& layout = *form->Layout();
    // In tenths of a millimetre, 2100 less two margins of 200 leaves 1700 for the card's 320
    // units, that is 5.3125 per unit, times the device's dots per tenth.
    EXPECT_NEAR(layout.m_dPrintScaleX, 1700.0 / 320 * layout.m_dDeviceX, 1e-9);
}

TEST_F(CardWindows, OverlayPrintingPutsOnlyTheValuesOnTheFormAndClearsTheFlag)
{
    auto* view = Open<AssetCardView>(kViewTemplate);
    ASSERT_NE(view, nullptr);
    fw->Printer().SetOutputFile(Pdf("overlay.pdf"));
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    view->SetPrintMode(true);
    // No timer closes a dialog here, unlike in the cancelled print below, so the command has to
    // run to its end without asking.
    ASSERT_TRUE(fw->ExecuteCommand(CSecondView::kCmdOverlayPrint));
    EXPECT_EQ(view->pages, 1);
    EXPECT_TRUE(view->printed.lines.empty());
    // Just the three cells with overlay flag 1 remain; title, captions and lines are left to the
    // preprinted form.
    EXPECT_EQ(Texts(view->printed), (std::vector<QString>{"0101-003", "联想扬天台式电脑", "6,800.00"}));
    EXPECT_FALSE(view->IsOverlay());
}

TEST_F(CardWindows, TheOverlayFlagGoesAlsoWhenThePrintDialogIsCancelled)
{
    auto* form = Open<AssetCardForm>(kFormTemplate);
    ASSERT_NE(form, nullptr);
    fw->Printer().SetOutputFile(Pdf("cancelled.pdf"));
    vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
    bool overlayWhileAsked = false;
    // The command blocks in the print dialog's own event loop, so the timer must be set beforehand
    // and fires while the dialog is open. The flag is read there, since it is cleared again by the
    // time the command returns.
    QTimer::singleShot(0, [&] {
        overlayWhileAsked = form->m_bOverlay != 0;
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    // The command counts as handled even though the dialog was cancelled; that nothing was printed
    // shows in the page count of 0.
    ASSERT_TRUE(fw->ExecuteCommand(CVoCardFrmView::kCmdOverlayPrint));
    EXPECT_TRUE(overlayWhileAsked);
    EXPECT_EQ(form->m_bOverlay, 0);
    EXPECT_EQ(form->pages, 0);
}

TEST_F(CardWindows, EditBoxesArePlacedOverTheirCells)
{
    auto* form = Open<AssetCardForm>(kFormTemplate);
    ASSERT_NE(form, nullptr);
    const QRect cell = form->Layout()->GetItemRect(3, false);
    ASSERT_GT(cell.width(), 200);
    // Inset 10 and stretched: 20 narrower than the cell, 10 right of its left edge, centred in its height.
    EXPECT_EQ(form->value->geometry(),
              QRect(cell.left() + 10, cell.top() + (cell.height() - 24) / 2, cell.width() - 20, 24));
    // A local child of the form: it is destroyed at the end of the test, before the form, and
    // takes itself off the parent's list, so it isn't deleted twice.
    QLineEdit other(form->Form());
    other.resize(50, 20);
    // A negative inset moves it left of the cell; without stretch it keeps its width.
    form->PositionItemWnd(&other, 0, -4, false);
    const QRect first = form->Layout()->GetItemRect(0, false);
    EXPECT_EQ(other.geometry(), QRect(first.left() - 4, first.top() + (first.height() - 20) / 2, 50, 20));
    // The extent is the size alone, with its corner at the origin, whatever place the box was
    // moved to.
    EXPECT_EQ(CVoCardFrmView::GetWindowExtent(&other), QRect(0, 0, 50, 20));
}

TEST_F(CardWindows, ThePageSetupStoresTheSettingsAndANewScreenSizeBecomesTheScrollRange)
{
    auto* form = Open<AssetCardForm>(kFormTemplate);
    ASSERT_NE(form, nullptr);
    // The size of a card whose template has no stored settings yet.
    EXPECT_EQ(form->TotalSize(), QSize(790, 470));
    std::vector<QString> messages;
    vo::fw::ScopedMessageHandler quiet([&](const QString& text, int) {
        messages.push_back(text);
        return vo::fw::msg::IdOk;
    });
    // Fills a field by its control number: 1015 is the title, 1029 the screen width and 1031 the
    // screen height. Button 1027 confirms, and radio button 1035 chooses landscape.
    auto edit = [](CCardPageSetupDlg* dialog, int id, const char* text) {
        qobject_cast<QLineEdit*>(dialog->Control(id))->setText(QString::fromUtf8(text));
    };
    auto confirm = [](CCardPageSetupDlg* dialog) {
        qobject_cast<QPushButton*>(dialog->Control(1027))->click();
    };
    // OnPageSetup returns only when the dialog closes, so everything done in the dialog runs from
    // this timer. A failed ASSERT in it leaves the lambda only, not the test.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCardPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("列表视图打印页面设置"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(1015))->text(), QStringLiteral("固定资产卡片"));
        EXPECT_EQ(dialog->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        // One below the accepted minimum isn't claimed here, only that a width of 49 is refused
        // with a message and the dialog stays open for the corrected values.
        edit(dialog, 1029, "49");
        confirm(dialog);
        // Refused: the dialog stays.
        EXPECT_TRUE(dialog->isVisible());
        edit(dialog, 1015, "设备卡片");
        edit(dialog, 1029, "1000");
        edit(dialog, 1031, "700");
        dialog->PaperBox()->setEditText(QStringLiteral("2100 x 2970 A4纸"));
        qobject_cast<QRadioButton*>(dialog->Control(1035))->setChecked(true);
        confirm(dialog);
    });
    form->OnPageSetup();
    // Exactly one message: the first confirmation was refused, the second went through silently.
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("屏幕尺寸太小！")});
    EXPECT_EQ(form->TotalSize(), QSize(1000, 700));
    EXPECT_EQ(form->Layout()->m_title.m_sCaption, "设备卡片");
    // Landscape swaps the sides in the layout, so paper entered as 2100 x 2970 is 2970 wide.
    EXPECT_EQ(form->Layout()->m_nPaperWidth, 2970);
    // Stored under kind 0 of the template.
    CCardPrintSetup stored;
    stored.m_nKey = 10 * kFormTemplate;
    stored.Load(*settings);
    EXPECT_EQ(stored.m_sTitle, "设备卡片");
    EXPECT_EQ(stored.m_nScreenWidth, 1000);
    EXPECT_EQ(stored.m_nOrientation, 1);

    // The next card window of the template opens with them; the dialog shows the upright paper.
    auto* again = Open<AssetCardView>(kViewTemplate);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TotalSize(), QSize(790, 470));
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCardPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    again->OnPageSetup();
    // A new window of template 9500 reads the stored settings, so size and title come back without
    // the dialog being confirmed again.
    auto* reopened = Open<AssetCardForm>(kFormTemplate);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->TotalSize(), QSize(1000, 700));
    EXPECT_EQ(reopened->Layout()->m_title.m_sCaption, "设备卡片");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCardPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog->Control(1035))->isChecked());
        // Landscape is still checked, so 2000 x 3000 gives a layout width of 3000. When reopened,
        // the dialog shows the sides upright again, with 自定义 as the name because the size was
        // typed in freely.
        dialog->PaperBox()->setEditText(QStringLiteral("2000 x 3000"));
        confirm(dialog);
    });
    reopened->OnPageSetup();
    EXPECT_EQ(reopened->Layout()->m_nPaperWidth, 3000);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCardPageSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PaperBox()->currentText(), QStringLiteral("2000 x 3000 自定义"));
        dialog->reject();
    });
    reopened->OnPageSetup();
}

TEST_F(CardWindows, KeysAndClicksInTheCardViewChangeNothing)
{
    auto* view = Open<AssetCardView>(kViewTemplate);
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<AssetCardDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    // A copy, not a reference, so that a change to the document's items would show in the
    // comparison below.
    const std::vector<CCardItem> before = doc->m_layout.m_items;
    for (const auto& [key, text] : std::vector<std::pair<int, QString>>{
             {Qt::Key_A, "a"}, {Qt::Key_1, "1"}, {Qt::Key_Delete, ""}, {Qt::Key_Return, "\r"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &release);
    }
    const QPointF at(200, 150);
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        // Mouse events go to the viewport, which receives them in a scroll area, while the keys
        // above go to the view itself.
        QMouseEvent click(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &click);
    }
    EXPECT_FALSE(doc->IsModified());
    // Asserted, because the loop below indexes both lists by the old size.
    ASSERT_EQ(doc->m_layout.m_items.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(doc->m_layout.m_items[i].m_sCaption, before[i].m_sCaption);
    for (int id : {cmd::EditPaste, cmd::EditCut, cmd::EditUndo, cmd::EditFind, cmd::EditSelectAll, 43007,
                   43403, CVoDoc::kCmdSaveAsText, CVoDoc::kCmdProperties}) {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state, view);
        EXPECT_FALSE(state.IsEnabled()) << id;
    }
    // The counterpart to the disabled commands: printing is enabled through the same query, so the
    // refusals above don't come from a view that answers no to everything.
    vo::fw::CommandState print(cmd::FilePrint);
    fw->QueryCommand(print, view);
    EXPECT_TRUE(print.IsEnabled());
    // A context-menu request goes to the document.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(300, 200));
    QApplication::sendEvent(view->viewport(), &menu);
    EXPECT_EQ(doc->menuAt, QPoint(300, 200));
}

} // namespace
