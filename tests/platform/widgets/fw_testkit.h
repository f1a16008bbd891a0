/*
 * Supplies document, view and application objects that record what the framework calls on them, so
 * a test can act and then read plain public counters. The fixture registers menus, toolbar and
 * accelerators under fixed ids, then builds the application, its window and a template tying the
 * three test classes together. Tests open documents through that template and reach the view from
 * the document. Printing passes through the view's overrides, which share one row height and one
 * page size.
 */
#pragma once

// A small document kind for the framework's tests: a document of numbered
// rows, a view that draws and pages them, and a fixture with the application
// and its main window.

#include "platform/fw/commands.h"
#include "platform/fw/document.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/scrollview.h"
#include "tests/platform/messagerecorder.h"

#include <QCoreApplication>
#include <QString>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vo::fw::test {

inline constexpr int kMainResource = 128;
inline constexpr int kTestResource = 901;
inline constexpr int kCmdStamp = 43900;    // handled by the document
inline constexpr int kCmdViewOnly = 43901; // handled by the view
inline constexpr int kCmdAppOnly = 43902;  // handled by the application
inline constexpr int kCmdNobody = 43903;   // handled by no one
inline constexpr int kMainBar = 43120;

class TestDocument : public Document {
public:
    TestDocument()
    {
        AddCommand(kCmdStamp, [this] { ++stamps; });
        // The state is worked out from the fields on each update. With stamps at 0 the item is
        // unchecked and carries the first label; after one stamp it is checked and the label
        // changes. Both labels repeat the shortcut because SetText is given the whole text.
        AddUpdate(kCmdStamp, [this](CommandState& state) {
            state.Enable(allowStamp);
            state.SetCheck(stamps > 0 ? 1 : 0);
            state.SetText(stamps > 0 ? QString::fromUtf8("再盖章\tCtrl+K")
                                     : QString::fromUtf8("盖章\tCtrl+K"));
        });
    }

    bool OnSaveDocument() override
    {
        // Counted before the result is returned, so a save made to fail through saveSucceeds still
        // shows up.
        ++saves;
        return saveSucceeds;
    }

    int rows = 30;
    int stamps = 0;
    bool allowStamp = true;
    int saves = 0;
    bool saveSucceeds = true;
};

// Draws one line of text per row; twenty rows on each printed page.
class TestView : public ScrollView {
public:
    static constexpr int kRowsPerPage = 20;

    TestView()
    {
        AddCommand(kCmdViewOnly, [this] { ++viewCommands; });
    }

    // The cast is unchecked and holds because the fixture's template pairs this view with
    // TestDocument. A null document stays null, which is why callers test for it.
    TestDocument* Doc() const { return static_cast<TestDocument*>(GetDocument()); }

    void OnInitialUpdate() override
    {
        ++initialUpdates;
        // One vertical unit per row, with 1 standing in when there is no document. This class sets
        // the sizes nowhere else, so changing rows later does not by itself alter them.
        SetScrollSizes(QSize(400, Doc() ? Doc()->rows : 1), QSize(100, 10), QSize(10, 1));
        ScrollView::OnInitialUpdate();
    }

    void OnUpdate(View* sender, long hint, QObject* object) override
    {
        updates.push_back(hint);
        ScrollView::OnUpdate(sender, hint, object);
    }

    bool OnPreparePrinting(PrintInfo& info) override
    {
        const int rows = Doc() ? Doc()->rows : 0;
        // Rounds up to whole pages: 30 rows give 49 / 20 = 2, 40 give 2, 41 give 3, and no rows
        // give 0. The maximum is set before info is handed to DoPreparePrinting.
        info.SetMaxPage((rows + kRowsPerPage - 1) / kRowsPerPage);
        return DoPreparePrinting(info);
    }

    void OnBeginPrinting(DrawContext& dc, PrintInfo&) override
    {
        ++beginCount;
        lineWidth = dc.PrinterScale();
    }

    void OnPrepareDC(DrawContext& dc, PrintInfo* info) override
    {
        ScrollView::OnPrepareDC(dc, info);
        // Set after the base call so that this origin is the one that stays. Page 2 moves up by 1
        // * 20 * 100 = 2000, which brings row index 20 to the top; page 1 is not shifted.
        if (dc.IsPrinting() && info)
            dc.SetViewportOrigin(QPoint(0, -(info->currentPage - 1) * kRowsPerPage * RowHeight(dc)));
    }

    void OnPrint(DrawContext& dc, PrintInfo& info) override
    {
        // Keeps the page numbers in call order, repeats included. OnDraw goes through all rows on
        // every page, so the origin set in OnPrepareDC decides which ones land on it.
        printedPages.push_back(info.currentPage);
        OnDraw(dc);
    }

    void OnDraw(DrawContext& dc) override
    {
        FontRecord font;
        font.height = dc.IsPrinting() ? -60 : -14;
        dc.SelectFont(font);
        const int rows = Doc() ? Doc()->rows : 0;
        for (int row = 0; row < rows; ++row)
            dc.TextOut(10, row * RowHeight(dc), QString::fromUtf8("第%1行").arg(row + 1));
    }

    void OnEndPrinting(DrawContext&, PrintInfo&) override { ++endCount; }
    void OnEndPrintPreview(PrintInfo& info) override
    {
        ++previewEnds;
        previewPages = info.pagesPrinted;
    }

    // Shared by OnPrepareDC and OnDraw; if they used different heights, pages would start at the
    // wrong row.
    static int RowHeight(const DrawContext& dc) { return dc.IsPrinting() ? 100 : 20; }

    int viewCommands = 0;
    int initialUpdates = 0;
    std::vector<long> updates;
    int beginCount = 0;
    int endCount = 0;
    int lineWidth = 0;
    std::vector<int> printedPages;
    int previewEnds = 0;
    // Starts at -1 so that a preview which never ended differs from one that ended with no pages.
    int previewPages = -1;
};

// Adds no behaviour; it serves as the frame type given to the template.
class TestFrame : public ChildFrame {};

// The application with its main window, a main menu and a test template.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& resources = ResourceTable::Instance();
        resources.SetMenu(kMainResource,
                          {MenuItem::Popup(QString::fromUtf8("系统(&S)"),
                                           {MenuItem::Command(cmd::FileOpen, QString::fromUtf8("打开(&O)")),
                                            MenuItem::Command(kMainBar, QString::fromUtf8("工具栏(&T)"))})});
        // The second popup lists kCmdNobody, for which neither the test document nor the test view
        // adds a handler, next to the handled kCmdStamp.
        resources.SetMenu(
            kTestResource,
            {MenuItem::Popup(QString::fromUtf8("文件(&F)"),
                             {MenuItem::Command(cmd::FileSave, QString::fromUtf8("保存(&S)\tCtrl+S")),
                              MenuItem::Command(cmd::FileClose, QString::fromUtf8("关闭(&C)")),
                              MenuItem::Separator(),
                              MenuItem::Command(cmd::FilePrint, QString::fromUtf8("打印 ...\tCtrl+P"))}),
             MenuItem::Popup(QString::fromUtf8("编辑(&E)"),
                             {MenuItem::Command(kCmdStamp, QString::fromUtf8("盖章\tCtrl+K")),
                              MenuItem::Command(kCmdNobody, QString::fromUtf8("无人"))})});
        resources.SetToolBar(kTestResource, {{cmd::FileSave, QString::fromUtf8("保存"), {}},
                                             {0, {}, {}},
                                             {kCmdStamp, QString::fromUtf8("盖章"), {}}});
        // The key is written separately from the shortcut text in the stamp labels, so change them
        // together.
        resources.SetAccelerators(kTestResource, {{QKeySequence(Qt::CTRL | Qt::Key_K), kCmdStamp}});

        app = std::make_unique<Application>();
        app->SetTitle(QString::fromUtf8("岚衡财务软件"));
        app->SetMainWindow(std::make_unique<MainFrame>(kMainResource));
        auto* bar = app->MainWindow()->addToolBar(QStringLiteral("main"));
        // Registered under the same id as the toolbar command in the main menu above, which links
        // the two.
        app->MainWindow()->AddBar(kMainBar, bar);
        app->MainWindow()->resize(900, 700);
        app->MainWindow()->show();
        // The template fixes the concrete types, and the casts in OpenNew, ViewOf and Doc depend
        // on it.
        tmpl = app->AddDocTemplate(DocTemplate::Make<TestDocument, TestFrame, TestView>(kTestResource));
        tmpl->SetTemplateNumber(990);
        tmpl->SetModuleNumber(0);
    }

    void TearDown() override
    {
        // The application goes first, so objects it schedules for deletion while closing down are
        // removed by the next call and do not leak into the following test.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void Flush()
    {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions alone, so they are sent explicitly, after it, to
        // catch those its handlers have just posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestDocument* OpenNew(bool visible = true)
    {
        return static_cast<TestDocument*>(tmpl->OpenNewDocument(visible));
    }

    static TestView* ViewOf(Document* document)
    {
        // Returns the first view only, or null if there is none; document itself must not be null.
        return document->Views().empty() ? nullptr : static_cast<TestView*>(document->Views().front());
    }

    std::unique_ptr<Application> app;
    DocTemplate* tmpl = nullptr;
};

} // namespace vo::fw::test
