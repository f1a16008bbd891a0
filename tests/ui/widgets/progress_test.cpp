/*
 * Drives the progress dialog and the wait popup and checks what appears on screen as well as what
 * the getters say. The dialog is created with a step count, shown, then stepped, and its text and
 * bar are read after the steps. The popup works by its lifetime: the constructor shows a window
 * and sets the application's wait cursor, the destructor takes the cursor back. The last test
 * opens modal message boxes during such a lifetime and answers them from a timer.
 */
#include "platform/fw/widgets/messagebox.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/waitpopup.h"

#include "uitest.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(ProgressDlg, FourStepsDrawQuartersAndAFifthStaysAtTheFull)
{
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(4));
    dlg.Show();
    QStringList drawn;
    // One step more than Create was told: step n shows n * 100 / 4, and the fifth, which would
    // give 125, must stay at 100.
    for (int i = 0; i < 5; ++i) {
        dlg.StepIt();
        drawn << dlg.GetDrawnText();
    }
    EXPECT_EQ(drawn, QStringList({"25％", "50％", "75％", "100％", "100％"}));
    // The boundary is one past the bar's last pixel; QRect::right() would be one less than left +
    // width.
    EXPECT_EQ(dlg.GetDrawnBoundary(), dlg.BarRect().left() + dlg.BarRect().width());

    // Showing again starts from the first step.
    dlg.Show();
    dlg.StepIt();
    EXPECT_EQ(dlg.GetDrawnText(), QStringLiteral("25％"));
}

TEST(ProgressDlg, AThirdOfTheBarIsFilledInTheBarColour)
{
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(3));
    dlg.Show();
    dlg.StepIt();
    EXPECT_EQ(dlg.GetDrawnText(), QStringLiteral("33％"));
    const QRect bar = dlg.BarRect();
    const int boundary = dlg.GetDrawnBoundary();
    // The filled width is cut, not rounded: a bar 200 pixels wide would give 66.67 and so 66.
    EXPECT_EQ(boundary, bar.left() + static_cast<int>(bar.width() / 3.0));

    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(bar.left() + 1, bar.top() + 1), dlg.m_barColour);
    EXPECT_EQ(shot.pixelColor(boundary - 1, bar.top() + 1), dlg.m_barColour);
    EXPECT_EQ(shot.pixelColor(boundary + 1, bar.top() + 1), dlg.palette().color(QPalette::Base));
}

TEST(ProgressDlg, SitsCentredTwoHeightsAboveTheMainWindowsBottom)
{
    QMainWindow main;
    main.setGeometry(100, 80, 800, 600);
    vo::ui::SetVoMainWindow(&main);
    CProgressDlg dlg;
    dlg.Create(10);
    // main is a local, so the global pointer is cleared at once. The position checked below must
    // therefore be settled inside Create.
    vo::ui::SetVoMainWindow(nullptr);
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(dlg.x(), frame.left() + (frame.width() - dlg.width()) / 2);
    // QRect::bottom() is top + height - 1, hence the + 1: a frame with top 80 and height 600 ends
    // at 680, and a dialog 50 high would sit at 580.
    EXPECT_EQ(dlg.y(), frame.bottom() + 1 - 2 * dlg.height());
}

TEST(WaitPopup, HoldsTheWaitCursorAndItsWindowForItsLifetime)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitPopup wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ASSERT_NE(wait.Window(), nullptr);
        EXPECT_TRUE(wait.Window()->isVisible());
        wait.Hide();
        EXPECT_FALSE(wait.Window()->isVisible());
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "hiding keeps the wait cursor";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitPopup, ItsLineSaysWhatTheWorkIsDoingAndTheWindowKeepsItsSize)
{
    CWaitPopup wait;
    EXPECT_TRUE(wait.Text().isEmpty());
    const QString texts[] = {QStringLiteral("正在读入凭证.txt……已读入10000行"),
                             QStringLiteral("正在写入凭证……已写入30000张，共60000张")};
    // A default QSize is invalid, so the first pass only records the size; the second, with a text
    // of another length, compares against it.
    QSize size;
    for (const QString& text : texts) {
        wait.SetText(text);
        EXPECT_EQ(wait.Text(), text);
        EXPECT_TRUE(wait.Window()->isVisible());
        const QLabel* line = nullptr;
        for (const QLabel* label : wait.Window()->findChildren<QLabel*>())
            if (label->text() == text)
                line = label;
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(text)) << "the line is never cut";
        if (size.isValid()) {
            EXPECT_EQ(wait.Window()->size(), size);
        }
        size = wait.Window()->size();
    }
}

TEST(WaitPopup, AMessageShownDuringTheWaitShowsNeitherTheHourglassNorTheWaitCursor)
{
    // Both roads to a real message box: the widgets' own and the framework's.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"widgets",
         [] { vo::ui::VoMessageBox(nullptr, QStringLiteral("数据恢复成功！\n  请退出重新注册。")); }},
        {"framework", [] { vo::fw::ShowMessageBox(QStringLiteral("数据恢复成功！"), 0); }},
    };
    for (const auto& [name, show] : roads) {
        SCOPED_TRACE(name);
        CWaitPopup wait;
        ASSERT_TRUE(wait.Window()->isVisible());
        // These start as the opposite of what is expected, so an answer that never ran cannot
        // pass.
        bool popupShown = true;
        Qt::CursorShape cursor = Qt::WaitCursor;
        bool answered = false;
        // show() blocks in the box's own event loop, so the answer has to come from a timer queued
        // beforehand. It captures itself by reference to try again every 10 ms until the box is
        // up.
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, answer);
                return;
            }
            popupShown = wait.Window()->isVisible();
            // No override cursor at all counts as the arrow, since the box then shows its ordinary
            // cursor.
            cursor =
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            answered = true;
            box->accept();
        };
        QTimer::singleShot(0, answer);
        show();
        ASSERT_TRUE(answered);
        EXPECT_FALSE(popupShown);
        EXPECT_EQ(cursor, Qt::ArrowCursor);
        // The work goes on after the answer, under its popup and cursor again.
        EXPECT_TRUE(wait.Window()->isVisible());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
