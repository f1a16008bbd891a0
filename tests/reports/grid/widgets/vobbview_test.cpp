/*
 * Sends mouse, key, wheel and input method events to a report grid and checks what they do to the
 * sheet in its document. The view works on that same sheet, so the tests prepare cells by writing
 * to it directly and read selection, caret and text back from it. Most pixel positions follow from
 * the fixed size the fixture gives the view. A final test instead starts the whole program, opens
 * a saved report and types into its grid.
 */
#include "ledger/widgets/zwdatatype.h"
#include "platform/fw/widgets/application.h"
#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/grid/widgets/vobbview.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs the event loop until the time is up. A plain sleep would not do, since the view's timers
// fire only while events are processed.
void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A report of 12 rows of 22 pixels and 6 columns of 75 pixels in a grid of
// 400 x 200 (the headers 30 wide and 20 high).
class ReportGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw = std::make_unique<vo::fw::Application>();
        CVobbData& s = doc.sheet;
        s.nColNum = 6;
        s.nRowNum = 12;
        s.ResetLayout();
        // Sizes are in tenths of a millimetre: 200 show as 75 pixels and 60 as 22.
        s.aColWidth.assign(6, 200);
        s.aRowHeight.assign(12, 60);
        view = new CVobbView;
        // The view is attached to its document before its first update, which needs the sheet
        // filled in above.
        doc.AddView(view);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The frame lies outside the viewport, so it is added on both sides. With the scroll bars
        // off as well, exactly 400 x 200 pixels remain, which the assertion below makes sure of
        // before any test relies on fixed positions.
        view->resize(400 + 2 * view->frameWidth(), 200 + 2 * view->frameWidth());
        view->show();
        view->activateWindow();
        view->setFocus();
        view->OnInitialUpdate();
        QCoreApplication::processEvents();
        ASSERT_EQ(view->TrueClientSize(), QSize(400, 200));
    }
    void TearDown() override
    {
        // The view leaves the document before it is deleted, so the document keeps no pointer to
        // it. The document is not deleted here, and the application goes last because widgets need
        // it.
        doc.RemoveView(view);
        delete view;
        fw.reset();
    }

    // Cells are stored row by row, so the index is the column plus the row times the column count.
    std::string Text(int col, int row) { return doc.sheet.aCellText.GetAt(col + row * doc.sheet.nColNum); }
    // The middle of a cell in the viewport's coordinates.
    QPoint At(int col, int row) { return view->Geometry().CellRect(col, row).center() - view->Geometry().ScrollPixels(); }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A release reports no button as still held, while a press or a move reports the left one,
        // so each move counts as part of a drag.
        QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, at, mods);
        Mouse(QEvent::MouseButtonRelease, at, mods);
    }
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(view, &release);
    }
    void Type(const QString& text)
    {
        // Each character travels as the text of a key event with key code 0, so typing does not
        // depend on key codes.
        for (QChar ch : text)
            Press(0, Qt::NoModifier, QString(ch));
    }
    // Puts the corners of the selection in order, so a range compares equal whichever corner it
    // was begun from.
    BbRect Range()
    {
        const BbRect& r = doc.sheet.rectSel;
        return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
    }

    std::unique_ptr<vo::fw::Application> fw;
    // Deleted by the framework once its last view goes.
    CVobbDoc& doc = *new CVobbDoc;
    CVobbView* view = nullptr;
};

TEST_F(ReportGrid, ClicksOnCellsAndHeadersSelect)
{
    CVobbData& s = doc.sheet;
    Click(At(2, 3));
    EXPECT_EQ(std::pair(s.nCurCol, s.nCurRow), std::pair(2, 3));
    // Kind 0 is no selection, 1 is text selected within the current cell and 2 is a range of
    // cells.
    EXPECT_EQ(s.nSelKind, 0);
    EXPECT_EQ(view->StatusText(), QString()); // the address goes to the third pane
    Click(At(4, 5), Qt::ShiftModifier);
    EXPECT_EQ(s.nSelKind, 2);
    EXPECT_EQ(Range(), (BbRect{2, 3, 4, 5}));
    // Ctrl keeps the range as a further area; copying is then refused.
    Click(At(0, 0), Qt::ControlModifier);
    // The earlier range moves into aSelBlocks, while rectSel goes on describing the latest one.
    EXPECT_EQ(s.aSelBlocks.size(), 1u);
    EXPECT_FALSE(view->CanCopy());
    // The corner selects the whole sheet and makes A1 current.
    Click(QPoint(5, 5));
    EXPECT_TRUE(s.aSelBlocks.empty());
    EXPECT_EQ(Range(), (BbRect{0, 0, 5, 11}));
    EXPECT_EQ(std::pair(s.nCurCol, s.nCurRow), std::pair(0, 0));
    // A row header, then Shift on another row header: full rows from the anchor.
    Click(QPoint(5, At(0, 1).y()));
    Click(QPoint(5, At(0, 4).y()), Qt::ShiftModifier);
    // An x of 5 lies in the 30 pixels of the row header, so the range covers columns 0 to 5
    // whatever cell was current before.
    EXPECT_EQ(Range(), (BbRect{0, 1, 5, 4}));
    EXPECT_TRUE(view->CanCopy());
}

TEST_F(ReportGrid, DraggingBelowTheGridGrowsTheRangeOnTheTimer)
{
    CVobbData& s = doc.sheet;
    Mouse(QEvent::MouseButtonPress, At(1, 1));
    Mouse(QEvent::MouseMove, At(2, 3));
    EXPECT_EQ(Range(), (BbRect{1, 1, 2, 3}));
    Mouse(QEvent::MouseMove, QPoint(At(2, 3).x(), 260)); // below the client area
    const int end = s.rectSel.bottom;
    // The pointer rests during the wait, so any growth comes from the timer alone. More than one
    // further row is asked for, to show that the timer repeats.
    Wait(450);
    EXPECT_GT(s.rectSel.bottom, end + 1);
    EXPECT_GT(view->FirstRow(), 0); // the panes scrolled along
    Mouse(QEvent::MouseButtonRelease, QPoint(At(2, 3).x(), 260));
    const int reached = s.rectSel.bottom;
    // The release has to stop the timer, or the range would go on growing here.
    Wait(250);
    EXPECT_EQ(s.rectSel.bottom, reached);
}

TEST_F(ReportGrid, DraggedBordersResizeAndCollapseUpwardsAsOneStep)
{
    CVobbData& s = doc.sheet;
    const auto heights = s.aRowHeight;
    // Column A's right border lies at 105: drag it to 125.
    Mouse(QEvent::MouseButtonPress, QPoint(105, 10));
    Mouse(QEvent::MouseMove, QPoint(125, 10));
    EXPECT_EQ(view->DragLine(), 125);
    // The status shows the 95 pixels under the pointer as 25.1 millimetres, while the width stored
    // on release is 25.0.
    EXPECT_EQ(view->StatusText(), QStringLiteral("A 栏宽：25.1毫米"));
    Mouse(QEvent::MouseButtonRelease, QPoint(125, 10));
    // 95 pixels are 250 tenths of a millimetre, which show as 94.
    EXPECT_EQ(s.aColWidth[0], 250);
    EXPECT_EQ(view->StatusText(), QString());
    // Row 3's bottom border (at 86) to 5 pixels above its top (64 - 5).
    Mouse(QEvent::MouseButtonPress, QPoint(10, 86));
    Mouse(QEvent::MouseMove, QPoint(10, 59));
    Mouse(QEvent::MouseButtonRelease, QPoint(10, 59));
    // Row 3 runs from 64 to 86. A border dragged to 59 uses up all of it and takes the remaining 5
    // pixels from row 2, which keeps 22 - 5 = 17.
    EXPECT_EQ(s.aRowHeight[2], 0);
    EXPECT_EQ(s.aRowHeight[1], 44); // 17 pixels
    // The stored 44 tenths show as 16 pixels, not 17, and the collapsed row adds nothing.
    EXPECT_EQ(view->Geometry().CellRect(0, 3).top(), 20 + 22 + 16);
    ASSERT_TRUE(doc.CanUndo());
    Press(Qt::Key_Z, Qt::ControlModifier);
    // One undo brings back both rows, since the drag changed them as a single step. The next one
    // reaches the earlier column drag.
    EXPECT_EQ(s.aRowHeight, heights);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.aColWidth[0], 200);
}

TEST_F(ReportGrid, TypingRunsUndoTogetherAndTheInputMethodCommits)
{
    Click(At(1, 1));
    Type(QStringLiteral("ab"));
    EXPECT_EQ(Text(1, 1), "ab");
    // Both characters go with one undo, because they were typed without a break.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(1, 1), "");
    // A move between two characters ends the run: two steps.
    Type(QStringLiteral("x"));
    Press(Qt::Key_Left);
    Type(QStringLiteral("y"));
    EXPECT_EQ(Text(1, 1), "yx");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(1, 1), "x");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(1, 1), "");
    // Chinese from the input method; the caret counts two per character.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("报表"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(Text(1, 1), "报表");
    EXPECT_EQ(doc.sheet.nCaretPos, 4);
    // Left passes over a whole character, from 4 to 2, so Backspace removes the first character
    // and not half of one.
    Press(Qt::Key_Left);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Text(1, 1), "表");
    // Control characters are dropped.
    Press(0, Qt::NoModifier, QStringLiteral("\x07"));
    EXPECT_EQ(Text(1, 1), "表");
}

TEST_F(ReportGrid, KeysMoveOverVisibleCells)
{
    CVobbData& s = doc.sheet;
    s.aColWidth[2] = 1; // 0 pixels: skipped
    Click(At(1, 1));
    Press(Qt::Key_Right);
    EXPECT_EQ(s.nCurCol, 3);
    Press(Qt::Key_Down);
    // Return moves down like the arrow, so the two keys lead from row 1 to row 3.
    Press(Qt::Key_Return);
    EXPECT_EQ(s.nCurRow, 3);
    Press(Qt::Key_Tab);
    EXPECT_EQ(s.nCurCol, 4);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(s.nSelKind, 2);
    EXPECT_EQ(Range(), (BbRect{4, 3, 5, 4}));
    Press(Qt::Key_Escape);
    EXPECT_EQ(s.nSelKind, 0);
    // Down past the grid's bottom scrolls; Ctrl+Home goes back to A1.
    for (int i = 0; i < 8; ++i)
        Press(Qt::Key_Down);
    // Index 11 is the last of the 12 rows.
    EXPECT_EQ(s.nCurRow, 11);
    EXPECT_GT(view->FirstRow(), 0);
    EXPECT_TRUE(view->Geometry().GridRect().contains(view->Geometry().CellRect(s.nCurCol, 11).topLeft()));
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(std::pair(s.nCurCol, s.nCurRow), std::pair(0, 0));
    EXPECT_EQ(view->FirstRow(), 0);
    // The wheel moves a row per notch; small touchpad deltas add up.
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(view->FirstRow(), 1);
    // Half a notch moves nothing yet but is remembered, so the next half completes a row. The 240
    // at the end is two notches back to the top.
    wheel(-60);
    EXPECT_EQ(view->FirstRow(), 1);
    wheel(-60);
    EXPECT_EQ(view->FirstRow(), 2);
    wheel(240);
    EXPECT_EQ(view->FirstRow(), 0);
    // A click inside the current cell puts the caret at the nearest character.
    Click(At(1, 1));
    Type(QStringLiteral("abcdef"));
    const QRect cell = view->Geometry().CellRect(1, 1);
    Click(QPoint(cell.left() + 4, cell.center().y()));
    EXPECT_EQ(s.nCaretPos, 0);
    EXPECT_LT(view->CaretRect().x(), cell.left() + 10);
    Press(Qt::Key_End);
    EXPECT_EQ(s.nCaretPos, 6);
    // Shift+Home selects from the caret back to the start of the text, so Delete empties the cell.
    Press(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(s.nSelKind, 1);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Text(1, 1), "");
    // Home in a read-only report moves one column left.
    Click(At(4, 0));
    // The flag is set after the click, so only the key is handled as read-only. With no text to
    // edit, Home moves between cells, here from column 4 to 3.
    doc.bReadOnly = true;
    Press(Qt::Key_Home);
    EXPECT_EQ(s.nCurCol, 3);
}

TEST_F(ReportGrid, CopyAndPasteKeepCodesInsideTheProgramOnly)
{
    CVobbData& s = doc.sheet;
    const std::string bold = std::string("\x1bG") + "粗";
    SetCellText(s, 0, 0, bold, 0);
    SetCellText(s, 1, 0, "b", 0);
    Click(At(0, 0));
    Click(At(1, 0), Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    // The clipboard's text has the bold code removed, with a tab between columns and a line end
    // after each row. The paste below still yields the code, so it cannot come from this text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("粗\tb\n"));
    Click(At(2, 4));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(2, 4), bold);
    EXPECT_EQ(Text(3, 4), "b");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(2, 4), "");
    // Another program's text pastes plain; a block is cut off at the edge.
    QGuiApplication::clipboard()->setText(QStringLiteral("粗\tc\td\n"));
    Click(At(4, 6));
    // The new clipboard text replaces the program's own copy, so the cell gets no bold code. From
    // column 4 the three values would reach column 6, which does not exist, so the third is
    // dropped.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(4, 6), "粗");
    EXPECT_EQ(Text(5, 6), "c");
    // Paste over a range only collapses it; one value goes in at the caret.
    Click(At(0, 7));
    Type(QStringLiteral("ab"));
    Press(Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QStringLiteral("Z"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(0, 7), "aZb");
    Click(At(1, 7), Qt::ShiftModifier);
    // Shift+Insert pastes as Ctrl+V does. The range is only collapsed, so the second cell stays
    // empty and the Z still on the clipboard goes nowhere.
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(s.nSelKind, 0);
    EXPECT_EQ(Text(1, 7), "");
    // Cut empties the range as one step; a read-only report cannot cut.
    Click(At(4, 6));
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("粗\tc\n"));
    EXPECT_EQ(Text(4, 6), "");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(5, 6), "c");
    doc.bReadOnly = true;
    Click(At(4, 6));
    Press(Qt::Key_Right, Qt::ShiftModifier);
    // Being read-only blocks what would change the sheet, while selecting and copying go on
    // working.
    EXPECT_TRUE(view->CanCopy());
    EXPECT_FALSE(view->CanCut());
    EXPECT_FALSE(view->CanPaste());
}

TEST_F(ReportGrid, APaintedReportShowsHeadersBackgroundsSelectionAndBorders)
{
    CVobbData& s = doc.sheet;
    // Cells have 6 entries to a row, but line styles have 7, one more than there are columns, so
    // the two indexes are computed differently.
    s.aBackColor[1 + 1 * 6] = 0x0000FF; // red B2
    s.aLineStyle[2 + 3 * 7].first = 2;  // a thick left edge of C4
    SetCellText(s, 0, 0, std::string("\x1bG") + "资产负债表", 0); // bold, across A1:C1, centred
    // Each cell of the span carries the same alignment and the same first and last cell, while the
    // text sits in A1 alone.
    for (int c = 0; c < 3; ++c) {
        s.aAlign[c] = {6, 0};
        s.aSpanFrom[c] = {0, 0};
        s.aSpanTo[c] = {2, 0};
    }
    SetCellText(s, 1, 2, "1,234.50", 0);
    s.aAlign[1 + 2 * 6] = {1, 0}; // right
    SetCellText(s, 0, 2, "货币资金", 0);
    s.aAlign[0 + 2 * 6] = {3, 0}; // distributed
    Click(At(3, 4));
    Click(At(4, 5), Qt::ShiftModifier);
    ASSERT_EQ(s.nSelKind, 2);
    const QImage image = view->viewport()->grab().toImage();
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(image.pixelColor(60, 10), face) << "the column header's face";
    // B2 holds no text, so its middle shows the background and not a stroke of a letter.
    EXPECT_EQ(image.pixelColor(At(1, 1)), QColor(255, 0, 0)) << "B2's background";
    EXPECT_EQ(image.pixelColor(At(3, 5)), QColor(0, 0, 0)) << "a selected cell is inverted";
    const int left = view->Geometry().CellRect(2, 3).left();
    EXPECT_EQ(image.pixelColor(left, At(2, 3).y()), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(left - 1, At(2, 3).y()), QColor(0, 0, 0)) << "three pixels wide";
    // The title is drawn across the span: ink in B1, which holds no text itself.
    bool ink = false;
    // The 3 pixels taken off each side keep lines along the cell's edges out of the search, so
    // black found inside is the title's.
    const QRect b1 = view->Geometry().CellRect(1, 0).adjusted(3, 3, -3, -3);
    for (int x = b1.left(); x <= b1.right(); ++x)
        for (int y = b1.top(); y <= b1.bottom(); ++y)
            ink = ink || image.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_TRUE(ink);
    // When the variable names a path, the picture is also saved there to be looked at. The test's
    // outcome does not depend on it.
    if (const char* keep = std::getenv("VORN_REPORT_GRAB"))
        image.save(QString::fromUtf8(keep));
}

TEST(ReportGridProgram, AReportOpenedFromTheReportTabIsEditedInItsGrid)
{
    vo::test::TempDir dir;
    // Points the configuration directory into the temporary one, so the test neither reads nor
    // changes the user's own settings.
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    auto fw = std::make_unique<vo::fw::Application>();
    auto app = std::make_unique<CShellApp>();
    // Both modules are added before the program starts, the ledger's ahead of the report's.
    app->AddModule(std::make_unique<CZwDataType>());
    app->AddModule(std::make_unique<CBbDataType>());
    CVoMainFrm* frame = ledgertest::StartLedgerProgram(*app, dir, dir.file("2024.ykd"), {"0301"});
    ASSERT_NE(frame, nullptr);
    CVobbData sheet;
    sheet.nRowNum = 3;
    sheet.nColNum = 3;
    sheet.ResetLayout();
    sheet.aColWidth.assign(3, 200);
    sheet.aRowHeight.assign(3, 60);
    const std::string path = dir.file("表.LNR");
    // The report is opened from disk like any other, so a small sheet of 3 x 3 is saved first.
    ASSERT_TRUE(sheet.SaveToFile(path));
    auto* doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(path, false, -1, "", false));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Views().size(), 1u);
    auto* view = dynamic_cast<CVobbView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &key);
    // The key went to the view without a click, so the text lands in A1, the cell that is current
    // after opening.
    EXPECT_EQ(doc->sheet.aCellText.GetAt(0), "a");
    EXPECT_TRUE(doc->IsReportModified());
    // Typing left the report modified. That state is cleared before closing, so the documents do
    // not close with unsaved changes.
    doc->SetModified(false);
    doc->changeCount = {};
    frame->CloseAllDocuments();
    QCoreApplication::processEvents();
    // The shell goes before the framework's application, the reverse of the order in which they
    // were made.
    app.reset();
    fw.reset();
}

} // namespace
