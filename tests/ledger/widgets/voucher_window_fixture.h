#pragma once

// The program after a login, as the voucher window tests drive it: the
// ledger module, the main window with its template box and information box,
// a year file under the data root with operators 102 (who makes, reviews
// and opens the books) and 103, and a few accounts; helpers that open
// vouchers from the template box and type lines with the keys.

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "foundation/clipboard.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/vouchers/widgets/voucherdirdlg.h"
#include "ledger/vouchers/widgets/voucherdirlist.h"
#include "ledger/vouchers/widgets/vozwpzview.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "shell/widgets/outbox.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/commands.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace ledgertest {

namespace cmd = vo::fw::cmd;
using D = CVozwpzDoc;

inline void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program after a login: the ledger module, the main window with its
// template box and information box, year files under the data root.
class VoucherWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root);
        path = (root / "2024.ykd").string();
        app = std::make_unique<CShellApp>();
        fw = std::make_unique<vo::fw::Application>();
        app->SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        module = app->AddModule(MakeModule());
        {
            auto db = vo::db::Database::Create(path);
            app->CreateCoreTables(*db);
            app->InsertDefaultRows(*db, 2024);
        }
        SetOperator("102", "张三", {"0101", "0114", "0116", "0117", "0118"});
        SetOperator("103", "李四", {"0114", "0116"});
        ASSERT_TRUE(Login("102"));
        for (const auto& [code, name] :
             {std::pair{"1001", "现金"}, {"2211", "应付职工薪酬"}, {"5501", "管理费用"}})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(*app->GetYearDatabase(), code, name));
        frame = CVoMainFrm::CreateMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1100, 760);
        frame->show();
        Flush();
        app->PrepareModulesAfterLogin(*app->GetYearDatabase());
        list = dynamic_cast<CVoTemplateList*>(module->m_pListWnd);
        ASSERT_NE(list, nullptr);
    }
    // The ledger module; the sub-ledger's tests put theirs in its place.
    virtual std::unique_ptr<CVoDataType> MakeModule() { return std::make_unique<CZwDataType>(); }
    void TearDown() override
    {
        answer = vo::fw::msg::IdNo;
        fw.reset();
        Flush();
        app.reset();
    }

    void SetOperator(const std::string& op, const std::string& name, const std::vector<std::string>& rights)
    {
        auto db = vo::db::Database::Open(path);
        for (const char* sql : {"Delete From OPR Where OPNO=?", "Delete From PWR Where OPNO=?"})
            db->Execute(sql, vo::db::kFailOnError, std::vector<vo::db::Value>{op});
        db->Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')", vo::db::kFailOnError,
                    std::vector<vo::db::Value>{op, name});
        for (const std::string& right : rights)
            db->Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{op, right});
    }
    bool Login(const std::string& op)
    {
        if (!app->YearFile().Open(path, op, false, "ykd"))
            return false;
        app->YearFile().LoadRights();
        return true;
    }
    // Closes every window, then logs the operator in.
    void Relogin(const std::string& op)
    {
        answer = vo::fw::msg::IdNo;
        for (std::size_t n = fw->Templates().AllDocuments().size(); n > 0; --n) {
            fw->ExecuteCommand(cmd::FileClose);
            Flush();
        }
        ASSERT_TRUE(fw->Templates().AllDocuments().empty());
        ASSERT_TRUE(Login(op));
    }

    // New (open 0) or open through the directory (1) from the template box.
    D* FromBox(int command)
    {
        list->clearSelection();
        list->SelectItem(0);
        list->RunCommand(command);
        Flush();
        return Current();
    }
    D* Current() const
    {
        const auto docs = fw->Templates().AllDocuments();
        return docs.empty() ? nullptr : dynamic_cast<D*>(docs.back());
    }
    static CVozwpzView* ViewOf(D* doc)
    {
        return doc && !doc->Views().empty() ? dynamic_cast<CVozwpzView*>(doc->Views().front()) : nullptr;
    }
    // Opens the vouchers of the keys through the directory.
    D* Open(const QStringList& keys)
    {
        ModalScript script({[&](QDialog& d) {
            auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
            dir.List().clearSelection();
            dir.List().SelectTexts(keys);
            dir.accept();
        }});
        D* doc = FromBox(vo::ui::ID_LIST_OPEN);
        EXPECT_TRUE(script.Done());
        return doc;
    }

    void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        Flush();
    }
    // A click on the cell, in its middle or at a point of the document.
    void Click(CVozwpzView* view, int row, int col, const std::string& area = "TEXT",
               std::optional<QPoint> point = std::nullopt)
    {
        const auto dc = view->WindowMetrics();
        const QPoint at = point.value_or(view->GetCellRect(row, col, area, *dc).center()) - view->GetScrollPos();
        const QPoint global = view->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
        Flush();
    }
    // The head field holding before is clicked from the body so that the
    // caret stands at the place given: within the digit there, or right of
    // the last one (a field its digits fill is left by End after the click).
    // The digits are typed there; the field's text afterwards.
    std::string TypeAtClick(CVozwpzView* view, const std::string& field, const std::string& before, int caret,
                            const QString& digits)
    {
        D* doc = view->VoucherDoc();
        int row = 0, position = 0;
        bool foot = false;
        if (!doc->FindHeadFootField(field, row, position, foot)) {
            ADD_FAILURE() << "no field " << field;
            return {};
        }
        doc->SetCell(row, position, "HEAD", before);
        view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
        const auto dc = view->WindowMetrics();
        const QRect cell = view->GetCellRect(row, position, "HEAD", *dc);
        const int x0 = view->GetColumnX(position, *dc, "HEAD", row, true);
        const int x = x0 + view->GetTextWidth(before.substr(0, static_cast<std::size_t>(caret)), "HEAD", *dc) + 1;
        const bool end = x > cell.right();
        Click(view, row, position, "HEAD", QPoint(end ? cell.center().x() : x, cell.center().y()));
        if (end)
            Press(view, Qt::Key_End);
        if (view->FieldPrompt(view->m_nRow, view->m_nCol, view->m_sArea) != field || view->m_nCaret != caret) {
            ADD_FAILURE() << field << ": the click at " << x - x0 << " put the caret at " << view->m_nCaret;
            return {};
        }
        for (const QChar digit : digits) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
            QApplication::sendEvent(view, &press);
        }
        std::string text;
        doc->GetHeadFootFieldText(field, text);
        return text;
    }
    void Compose(QWidget* target, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }
    // Types one line into the form: the summary, the account picked with F2
    // in the chart of accounts, the amount on its side.
    void TypeLine(CVozwpzView* view, int row, const QString& summary, const QString& account, double amount)
    {
        D* doc = view->VoucherDoc();
        if (row > 0) {
            view->MoveToCell(row - 1, 0, 0, "TEXT", 0, 0, true);
            Press(view, Qt::Key_Down); // the filled last row gets a row after it
        }
        ASSERT_EQ(doc->GetRowCount(), row + 1);
        view->MoveToCell(row, doc->FindDataColumn(D::kSummary), 0, "TEXT", 0, 0, true);
        Compose(view, summary);
        Press(view, Qt::Key_Tab);
        ASSERT_EQ(view->m_nCol, doc->FindDataColumn(D::kAccount));
        ModalScript pick({[&](QDialog& d) {
            auto& browser = dynamic_cast<CAccountBrowserDlg&>(d);
            browser.List().clearSelection();
            browser.List().SelectTexts({account});
            browser.accept();
        }});
        Press(view, Qt::Key_F2);
        EXPECT_TRUE(pick.Done());
        const int side = doc->FindDataColumn(amount > 0 ? D::kDebit : D::kCredit);
        view->MoveToCell(row, side, 0, "TEXT", 0, 0, true);
        Compose(view, QString::number(amount > 0 ? amount : -amount));
        Press(view, Qt::Key_Tab);
    }
    void TypeOfficeVoucher(CVozwpzView* view)
    {
        TypeLine(view, 0, QStringLiteral("购买办公用品"), QStringLiteral("5501"), 300);
        TypeLine(view, 1, QStringLiteral("购买办公用品"), QStringLiteral("1001"), -100);
        TypeLine(view, 2, QStringLiteral("购买办公用品"), QStringLiteral("2211"), -200);
    }
    std::vector<std::string> Stored()
    {
        std::vector<std::string> keys;
        CVoucherHeadArray heads;
        ReadVoucherHeads(*app->GetYearDatabase(), {}, {}, heads);
        for (const CVoucherHead& head : heads)
            keys.push_back(head.Key().Text());
        return keys;
    }
    QStringList InfoBox() const
    {
        QStringList lines;
        for (int i = 0; i < frame->OutBox()->List()->count(); ++i)
            lines << frame->OutBox()->List()->item(i)->text();
        return lines;
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard home{"HOME", dir.path().string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::filesystem::path root = dir.path() / "岚衡数据" / "测试单位";
    std::string path;
    std::unique_ptr<CShellApp> app;
    std::unique_ptr<vo::fw::Application> fw;
    CVoDataType* module = nullptr;
    CVoMainFrm* frame = nullptr;
    CVoTemplateList* list = nullptr;
    std::vector<std::string> messages;
    int answer = vo::fw::msg::IdNo;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        messages.push_back(text.toStdString());
        return flags & (vo::fw::msg::YesNo | vo::fw::msg::YesNoCancel) ? answer : vo::fw::msg::IdOk;
    }};
};

} // namespace ledgertest
