// Printing a voucher where no printer queue is installed: the preview
// works, printing writes the PDF file the user names, and a preview that is
// refused gives the window its bars and the information box back.

#include "tests/ledger/widgets/voucher_window_fixture.h"

#include "platform/fw/widgets/printer.h"
#include "sheet/widgets/formchildfrm.h"

#include <QPrinterInfo>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ledgertest;

namespace {

void CloseModalSoon()
{
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
}

} // namespace

TEST_F(VoucherWindow, WithoutAPrinterQueueTheVoucherPreviewsAndPrintsToTheFileNamed)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    TypeOfficeVoucher(ViewOf(doc));
    Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty());
    fw->Printer().SetOutputFile(QString());
    const QString named = QString::fromStdString(dir.file("凭证"));
    const auto previous =
        vo::fw::PrinterSetup::SetFileAsker([&](QWidget*, const QString&) { return named; });
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(vo::test::PdfPageCount(named + ".pdf"), 1);

    CloseModalSoon();
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintPreview));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    vo::fw::PrinterSetup::SetFileAsker(previous);
}

TEST_F(VoucherWindow, ARefusedPreviewGivesTheBarsAndTheInformationBoxBack)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    ASSERT_TRUE(view->Frame()->statusBar()->isVisible());
    // A page too short for one line.
    view->m_settings.PageLength = 300;
    fw->Printer().SetOutputFile(QString::fromStdString(dir.file("short.pdf")));
    CloseModalSoon();
    fw->ExecuteCommand(cmd::FilePrintPreview);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "行距太大，或纸张太小！");
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    EXPECT_TRUE(view->Frame()->statusBar()->isVisible());
}
