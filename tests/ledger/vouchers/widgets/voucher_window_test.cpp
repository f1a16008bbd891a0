// 记账凭证 in the running program: template 100 opened from the template box
// of the ledger after login, a voucher typed with the keys (accounts picked
// with F2 in the chart of accounts), saved, opened again through the voucher
// directory, changed, reviewed with F11, refused when it does not balance
// or names a wrong account, printed, deleted and pasted from another year
// file in the directory.

#include "tests/ledger/widgets/voucher_window_fixture.h"

#include "platform/fw/widgets/childframe.h"

#include <QStatusBar>

#include <gtest/gtest.h>

using namespace ledgertest;
using vo::test::PdfPageCount;

TEST_F(VoucherWindow, AVoucherIsTypedFromTheTemplateBoxSavedOpenedAgainAndChanged)
{
    // The voucher is the first of the ledger's entries.
    ASSERT_GE(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("记账凭证"));
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // A new voucher starts at its number.
    EXPECT_EQ(view->m_sArea, "HEAD");
    EXPECT_EQ(view->FieldPrompt(view->m_nRow, view->m_nCol, view->m_sArea), "凭证号");
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kOutBox));

    TypeOfficeVoucher(view);
    EXPECT_EQ(doc->CodeCell(0, D::kSummary), "购买办公用品");
    EXPECT_EQ(doc->CodeCell(1, D::kAccount), "1001");
    EXPECT_EQ(doc->CodeCell(2, D::kAccountName), "应付职工薪酬");
    EXPECT_EQ(doc->CodeCell(2, D::kCredit), "200");
    ASSERT_TRUE(doc->IsModified());

    Press(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string key = doc->m_head.Key().Text();
    EXPECT_EQ(Stored(), std::vector<std::string>{key});
    EXPECT_EQ(InfoBox().back(), QStringLiteral("存盘成功！"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_TRUE(messages.empty()); // nothing left to save
    EXPECT_EQ(Current(), nullptr);

    // Opened again through the directory, which shows it selected.
    QStringList listed;
    ModalScript script({[&](QDialog& d) {
        auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
        EXPECT_EQ(dir.windowTitle(), QStringLiteral("记账凭证"));
        for (int i = 0; i < dir.List().GetItemCount(); ++i)
            listed << dir.List().GetItemText(i, 0) + "," + dir.List().GetItemText(i, 2);
        EXPECT_EQ(dir.List().GetSelectedIndexes(), QList<int>{0});
        dir.accept();
    }});
    doc = FromBox(vo::ui::ID_LIST_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(listed, QStringList{QString::fromStdString(key) + ",102"});
    view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(doc->m_sMaker, "张三(102)");

    // The first credit changes to 150: refused as unbalanced, then the
    // second follows and the voucher is saved again under its number.
    auto retype = [&](int row, const QString& amount) {
        view->MoveToCell(row, doc->FindDataColumn(D::kCredit), 3, "TEXT", 0, 0, true);
        for (int i = 0; i < 3; ++i)
            Press(view, Qt::Key_Backspace);
        Compose(view, amount);
        Press(view, Qt::Key_Tab);
    };
    retype(1, QStringLiteral("150"));
    Press(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "借-贷=-50.00，借贷不平！\n\n不能存盘！");
    messages.clear();
    retype(2, QStringLiteral("150"));
    Press(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Stored(), std::vector<std::string>{key});
    CVoucher stored;
    ASSERT_TRUE(ReadVoucher(*app->GetYearDatabase(), doc->m_head.Key(), stored));
    ASSERT_EQ(stored.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(stored.lines[1].MY, 150);
    EXPECT_EQ(stored.lines[0].MRY, "购买办公用品");

    // The account books open a voucher by its key.
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    auto* ledger = dynamic_cast<CFormDataType*>(module);
    ASSERT_NE(ledger, nullptr);
    doc = dynamic_cast<D*>(ledger->OpenEntryWithParam(D::kTemplate, 0, key));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(doc->CodeCell(2, D::kCredit), "150");
}

// The first December voucher after November's keeps the number it was
// given for November until the save, which numbers it in December and says
// so: the box tells the new number and then the save, as every save does,
// and with the box hidden the status bar says "存盘成功！".
TEST_F(VoucherWindow, AVoucherRenumberedByItsSaveSaysTheNumberAndTheSave)
{
    for (const bool boxShown : {true, false}) {
        messages.clear();
        // A November voucher saved.
        D* doc = FromBox(vo::ui::ID_LIST_NEW);
        CVozwpzView* view = ViewOf(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(TypeAtClick(view, "制证月", "01", 0, QStringLiteral("11")), "11");
        ASSERT_EQ(TypeAtClick(view, "制证日", "01", 0, QStringLiteral("05")), "05");
        TypeLine(view, 0, QStringLiteral("付款"), QStringLiteral("5501"), 300);
        TypeLine(view, 1, QStringLiteral("付款"), QStringLiteral("1001"), -300);
        Press(view, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_EQ(doc->m_head.TT, "11");

        // The next one, new in the same window, dated December.
        ASSERT_TRUE(fw->ExecuteCommand(cmd::FileNew));
        Flush();
        doc = Current();
        view = ViewOf(doc);
        ASSERT_NE(view, nullptr);
        std::string number;
        doc->GetHeadFootFieldText("凭证号", number);
        const std::string proposed = "11_" + number;
        ASSERT_EQ(TypeAtClick(view, "制证月", "11", 0, QStringLiteral("12")), "12");
        TypeLine(view, 0, QStringLiteral("付款"), QStringLiteral("5501"), 100);
        TypeLine(view, 1, QStringLiteral("付款"), QStringLiteral("1001"), -100);
        frame->ShowControlBar(CVoMainFrm::kOutBox, boxShown);
        Flush();
        messages.clear();
        Press(view, Qt::Key_S, Qt::ControlModifier);
        const std::string saved = boxShown ? "12_0001" : "12_0002";
        ASSERT_EQ(doc->m_head.Key().Text(), saved) << boxShown;
        const std::string change = "凭证号由" + proposed + "改为" + saved;
        EXPECT_EQ(messages, std::vector<std::string>{change + "。"}) << boxShown;
        EXPECT_FALSE(doc->IsModified()) << boxShown;
        if (boxShown) {
            const QStringList box = InfoBox();
            ASSERT_GE(box.size(), 2);
            EXPECT_EQ(box[box.size() - 2], QString::fromStdString(change));
            EXPECT_EQ(box.back(), QStringLiteral("存盘成功！"));
        } else {
            vo::fw::ChildFrame* child = frame->ActiveChild();
            ASSERT_NE(child, nullptr);
            ASSERT_TRUE(child->statusBar()->isVisibleTo(child));
            EXPECT_EQ(child->statusBar()->currentMessage(), QStringLiteral("存盘成功！"));
        }
        Relogin("102");
    }
}

TEST_F(VoucherWindow, ANewVoucherPutsTheCaretAfterItsNumber)
{
    for (int pass = 0; pass < 2; ++pass) {
        // 新建 from the box, then 新建 in the voucher window itself.
        D* doc = pass == 0 ? FromBox(vo::ui::ID_LIST_NEW) : nullptr;
        if (pass == 1) {
            ASSERT_TRUE(fw->ExecuteCommand(cmd::FileNew));
            Flush();
            doc = Current();
        }
        CVozwpzView* view = ViewOf(doc);
        ASSERT_NE(view, nullptr) << pass;
        ASSERT_EQ(view->FieldPrompt(view->m_nRow, view->m_nCol, view->m_sArea), "凭证号");
        std::string number, type;
        int width = 0, decimals = 0;
        view->GetCellValue(view->m_nRow, view->m_nCol, view->m_sArea, number, type, width, decimals, 0);
        EXPECT_FALSE(number.empty()) << pass;
        EXPECT_EQ(view->m_nCaret, static_cast<int>(QString::fromStdString(number).size())) << pass;
        EXPECT_EQ(view->m_nAnchorCaret, view->m_nCaret) << "nothing selected";
    }
}

TEST_F(VoucherWindow, AnUnbalancedOrWronglyBookedVoucherIsRefusedAndNothingIsStored)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    TypeLine(view, 0, QStringLiteral("预付款"), QStringLiteral("5501"), 300);
    TypeLine(view, 1, QStringLiteral("预付款"), QStringLiteral("1001"), -200);
    Press(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "借-贷=100.00，借贷不平！\n\n不能存盘！");
    // The information box gives each line of the refusal a row of its own.
    EXPECT_EQ(InfoBox().mid(InfoBox().size() - 3),
              QStringList({QStringLiteral("借-贷=100.00，借贷不平！"), QStringLiteral("不能存盘！"),
                           QStringLiteral("存盘失败！")}));
    EXPECT_TRUE(Stored().empty());

    // An account typed that is no account: a beep and the mark, then the refusal.
    messages.clear();
    const int account = doc->FindDataColumn(D::kAccount);
    view->MoveToCell(1, account, 4, "TEXT", 0, 0, true);
    for (int i = 0; i < 4; ++i)
        Press(view, Qt::Key_Backspace);
    Compose(view, QStringLiteral("9999"));
    {
        // Enter on a code that names no account offers the chart of accounts.
        ModalScript browse({ModalScript::Cancel()});
        Press(view, Qt::Key_Return);
        EXPECT_TRUE(browse.Done());
    }
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(doc->m_rowStates[1][static_cast<std::size_t>(account)], '1');
    view->MoveToCell(1, doc->FindDataColumn(D::kCredit), 3, "TEXT", 0, 0, true);
    for (int i = 0; i < 3; ++i)
        Press(view, Qt::Key_Backspace);
    Compose(view, QStringLiteral("300"));
    Press(view, Qt::Key_Tab);
    Press(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "一共有 1 行记录有问题\n第2行：会计科目不存在\n\n不能存盘！");
    EXPECT_TRUE(Stored().empty());

    // Closing asks; No leaves the year file as it was.
    messages.clear();
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_EQ(messages, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(VoucherWindow, F11ReviewsOnlyWithTheRightAndTheFootShowsTheReviewer)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    TypeOfficeVoucher(ViewOf(doc));
    Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
    const QString key = QString::fromStdString(doc->m_head.Key().Text());
    ASSERT_TRUE(messages.empty());
    // His own voucher: F11 does nothing.
    Press(ViewOf(doc), Qt::Key_F11);
    EXPECT_TRUE(messages.empty());

    Relogin("103"); // may make vouchers, not review them
    doc = Open({key});
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->ReadOnly(), 1);
    EXPECT_FALSE(view->IsCommandEnabled(CVozwpzView::kCmdReview));
    Press(view, Qt::Key_F11);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("您没有复核凭证的权限"), std::string::npos) << messages[0];
    EXPECT_EQ(doc->m_head.OPN, "");

    SetOperator("103", "李四", {"0114", "0116", "0117"});
    Relogin("103");
    messages.clear();
    doc = Open({key});
    view = ViewOf(doc);
    EXPECT_TRUE(view->IsCommandEnabled(CVozwpzView::kCmdReview));
    Press(view, Qt::Key_F11);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(doc->m_head.OPN, "103");
    EXPECT_EQ(app->GetYearDatabase()->Query("Select Count(*) From P0 Where MK='4'").GetLong(0), 3);
    CHeadNoteItem reviewer;
    reviewer.sNote = "复核员";
    EXPECT_EQ(view->HeadFootFieldText(reviewer), "李四(103)");
    // The cancel needs 0118, which 李四 lacks.
    Press(view, Qt::Key_F11);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("您没有取消凭证复核的权限"), std::string::npos) << messages[0];
    EXPECT_EQ(doc->m_head.OPN, "103");

    // A reviewed voucher is read-only: it closes without a question.
    messages.clear();
    doc->SetModified(true);
    EXPECT_FALSE(fw->ExecuteCommand(cmd::FileSave));
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(VoucherWindow, TheVoucherPrintsAsOnePageWithItsNumberInTheHead)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    TypeOfficeVoucher(ViewOf(doc));
    Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty());
    const QString pdf = QString::fromStdString(dir.file("voucher.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
    // 套打 prints the data alone.
    const QString overlay = QString::fromStdString(dir.file("overlay.pdf"));
    fw->Printer().SetOutputFile(overlay);
    ViewOf(doc)->SetPrintMode(true); // no print dialog
    ASSERT_TRUE(fw->ExecuteCommand(CSecondView::kCmdOverlayPrint));
    EXPECT_EQ(PdfPageCount(overlay), 1);
    EXPECT_LT(QFile(overlay).size(), QFile(pdf).size());
}

TEST_F(VoucherWindow, TheDirectoryDeletesWhatItMayAndPastesFromAnotherYearFileOfOurs)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    TypeOfficeVoucher(ViewOf(doc));
    Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
    const std::string first = doc->m_head.Key().Text();
    fw->ExecuteCommand(cmd::FileClose);
    Flush();
    doc = FromBox(vo::ui::ID_LIST_NEW);
    TypeOfficeVoucher(ViewOf(doc));
    Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
    const std::string second = doc->m_head.Key().Text();
    ASSERT_TRUE(messages.empty());
    std::string message;
    SetOperator("103", "李四", {"0114", "0116", "0117"});
    Relogin("103");
    ASSERT_TRUE(ReviewVoucher(message, *app->GetYearDatabase(), first.substr(0, 2), first.substr(3)))
        << message;
    Relogin("102");

    // Last year's file of the set: the vouchers to paste.
    const std::string last = (root / "2023.ykd").string();
    {
        auto other = vo::db::Database::Create(last);
        app->CreateCoreTables(*other);
        app->InsertDefaultRows(*other, 2024);
        for (const auto& code : {"1001", "5501"})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(*other, code, "科目"));
        CVoucher v;
        v.head = {"20240505", "05", "0009", "105", "", 0, "7", "0", "0"};
        v.lines = {{"调拨", "5501", 1, 80, 0, ""}, {"调拨", "1001", -1, 80, 0, ""}};
        ASSERT_TRUE(InsertVoucher(*other, v));
    }

    answer = vo::fw::msg::IdYes;
    QStringList after;
    ModalScript script({[&](QDialog& d) {
        auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
        CVoucherDirList& vouchers = dir.List();
        vouchers.clearSelection();
        // No voucher chosen: nothing to review or open, and the commands and 打开 say so.
        EXPECT_FALSE(vouchers.IsCommandAvailable(CVoucherDirList::kCmdReview));
        EXPECT_FALSE(vouchers.IsCommandAvailable(CVoucherDirList::kCmdCancelReview));
        EXPECT_FALSE(dir.GetDlgItem(vo::ui::IDC_OK)->isEnabled());
        vouchers.SelectTexts({QString::fromStdString(first), QString::fromStdString(second)});
        EXPECT_TRUE(vouchers.IsCommandAvailable(CVoucherDirList::kCmdReview));
        EXPECT_TRUE(dir.GetDlgItem(vo::ui::IDC_OK)->isEnabled());
        vouchers.RunCommand(vo::ui::ID_LIST_DELETE);
        // A copy of this file's own vouchers is no paste.
        vouchers.SelectTexts({QString::fromStdString(first)});
        vouchers.RunCommand(vo::ui::ID_EDIT_COPY);
        vouchers.RunCommand(vo::ui::ID_EDIT_PASTE);
        SetClipboardText("复制" + last + "\n05_0009\n", CVoucherDirList::kClipboardFormat);
        // Every month: the pasted voucher is listed and selected.
        QComboBox* month = dir.Combo(CVoucherDirDlg::kMonthCombo);
        month->setCurrentIndex(0);
        emit month->activated(0);
        EXPECT_FALSE(dir.GetDlgItem(vo::ui::IDC_OK)->isEnabled()); // the list filled anew chooses nothing
        vouchers.RunCommand(vo::ui::ID_EDIT_PASTE);
        for (int i : vouchers.GetSelectedIndexes())
            after << vouchers.GetItemText(i, 0);
        dir.reject();
    }});
    fw->ExecuteCommand(cmd::FileClose);
    Flush();
    FromBox(vo::ui::ID_LIST_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "真的要删除这 2 张凭证吗？",
                            first.substr(0, 2) + "月份 " + first.substr(3) +
                                "号凭证已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。",
                            "不能在本账中粘贴凭证！",
                        }));
    std::vector<std::string> expected{first, "05_0009"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(after, QStringList{QStringLiteral("05_0009")});
    CVoucherHead pasted;
    ASSERT_TRUE(ReadVoucherHead(*app->GetYearDatabase(), "05", "0009", pasted));
    EXPECT_EQ(pasted.OPP, "102");
    EXPECT_EQ(pasted.LY, "0");
    EXPECT_EQ(Current(), nullptr); // closing the directory opens nothing
}

TEST_F(VoucherWindow, TheDirectoryDeletesNoVoucherMovedIntoAChosenNumberSinceItWasListed)
{
    vo::db::Database& db = *app->GetYearDatabase();
    for (const auto& [number, day] : {std::pair{"0001", "05"}, {"0002", "10"}, {"0003", "20"}}) {
        CVoucher v;
        v.head = {std::string("202406") + day, "06", number, "102", "", 0, "0", "0", "0"};
        v.lines = {{"付款", "5501", 1, 10, 0, ""}, {"付款", "1001", -1, 10, 0, ""}};
        ASSERT_TRUE(InsertVoucher(db, v));
    }
    answer = vo::fw::msg::IdYes;
    ModalScript script({[&](QDialog& d) {
        auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
        QComboBox* month = dir.Combo(CVoucherDirDlg::kMonthCombo);
        month->setCurrentIndex(0);
        emit month->activated(0);
        // Listed; then another program re-dates 06_0001 into May, and 06_0003 takes its number.
        CVoucher read;
        ASSERT_TRUE(ReadVoucher(db, {"06", "0001"}, read));
        CVoucher redated = read;
        redated.head.T = "20240515";
        redated.head.TT = "05";
        ASSERT_TRUE(ReplaceVoucher(db, read, redated, nullptr,
                                   [](vo::db::Database& d, const CVoucherHead&, const CVoucherLineArray&) {
                                       return !FillVacatedNumber(d, {"06", "0001"}).CER.empty();
                                   }));
        dir.List().SelectTexts({QStringLiteral("06_0001"), QStringLiteral("06_0002")});
        dir.List().RunCommand(vo::ui::ID_LIST_DELETE);
        dir.reject();
    }});
    FromBox(vo::ui::ID_LIST_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{"真的要删除这 2 张凭证吗？",
                                                  "06月份 0001号凭证已被另一个程序或窗口修改，未删除！"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"05_0001", "06_0001"}));
    CVoucherHead moved;
    ASSERT_TRUE(ReadVoucherHead(db, "06", "0001", moved));
    EXPECT_EQ(moved.T, "20240620");
}

TEST_F(VoucherWindow, ChosenVouchersOpenInWindowsOfTheirOwnOrOneAfterTheOtherInOne)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        D* doc = FromBox(vo::ui::ID_LIST_NEW);
        TypeOfficeVoucher(ViewOf(doc));
        Press(ViewOf(doc), Qt::Key_S, Qt::ControlModifier);
        keys.push_back(doc->m_head.Key().Text());
        fw->ExecuteCommand(cmd::FileClose);
        Flush();
    }
    ASSERT_TRUE(messages.empty());
    const QStringList both{QString::fromStdString(keys[0]), QString::fromStdString(keys[1])};

    // Opened: one window each.
    Open(both);
    std::set<std::string> shown;
    for (vo::fw::Document* d : fw->Templates().AllDocuments())
        shown.insert(dynamic_cast<D*>(d)->m_head.Key().Text());
    EXPECT_EQ(shown, (std::set<std::string>{keys[0], keys[1]}));
    Relogin("102");

    // Browsed: one read-only window stepping through them.
    int unchecked = -1;
    ModalScript script({[&](QDialog& d) {
        auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
        // 已复核 lists none of them; turning it off again lists both.
        dir.Check(CVoucherDirDlg::kReviewedCheck)->click();
        unchecked = dir.List().GetItemCount();
        dir.Check(CVoucherDirDlg::kReviewedCheck)->click();
        dir.List().SelectTexts(both);
        dir.List().RunCommand(CVoucherDirList::kCmdBrowse);
    }});
    D* doc = FromBox(vo::ui::ID_LIST_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(unchecked, 0);
    ASSERT_EQ(fw->Templates().AllDocuments().size(), 1u);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(doc->IsBrowsing());
    EXPECT_EQ(doc->ReadOnly(), 1);
    EXPECT_EQ(doc->m_head.Key().Text(), keys[0]);
    Press(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_head.Key().Text(), keys[1]);
    Press(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_head.Key().Text(), keys[0]);

    // 打印多张凭证: each once, without the print dialog, ending where it began.
    fw->Printer().SetOutputFile(QString::fromStdString(dir.file("list.pdf")));
    ASSERT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdPrintList));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(doc->m_head.Key().Text(), keys[0]);
    EXPECT_EQ(PdfPageCount(QString::fromStdString(dir.file("list.pdf"))), 1);
}
