// The asset cards in the program: 固定资产卡片 opens from the ledger's page
// of the template box on a group account, lists its cards, edits, saves and
// deletes them and prints a card; 计提固定资产折旧... makes the month's
// depreciation voucher through dialog 796 and warns before a second one.

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "assets/astcarddoc.h"
#include "assets/widgets/astcardwindow.h"
#include "assets/widgets/depreciationvoucherdlg.h"
#include "ledger/vouchers/makevoucher.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "subledger/widgets/yktype.h"
#include "tests/assets/assets_fixture.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/volistctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

using ledgertest::ModalScript;

namespace {

void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AssetCardsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw = std::make_unique<CAppCommands>(app);
        InstallAssetCards(fw->Setup());
        // The account browser answers with the test's codes.
        CAstCardDoc::SetAccountPicker([this](vo::db::Database&, std::string& code, bool lowest) {
            picks.push_back(code + (lowest ? ">lowest" : ">any"));
            if (answers.empty())
                return false;
            code = answers.front();
            answers.erase(answers.begin());
            return true;
        });
        CDepreciationVoucherDlg::SetMonthSource([] { return std::string("03"); });
        app.AddModule(std::make_unique<CYkType>());
        path = dir.file("2024.ykd");
        frame = ledgertest::StartLedgerProgram(app, dir, path, {"0129", "0130", "0131"});
        ASSERT_NE(frame, nullptr);
        Flush();
        list = dynamic_cast<CVoTemplateList*>(app.FindModuleType(1)->m_pListWnd);
        ASSERT_NE(list, nullptr);
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"171", "固定资产"},
                 {"171-1", "办公设备"},
                 {"171-1-1", "联想电脑"},
                 {"171-1-2", "激光打印机"},
                 {"172", "累计折旧"},
                 {"172-1", "办公设备折旧"},
                 {"5501", "管理费用"},
                 {"5501-1", "折旧费"}})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(Db(), code, name));
        SaveAssetCard(assettest::AssetFile::Card("171-1-1"), Db());
        for (const auto& [code, amount] : {std::pair{"171-1-1", 6000.0}, {"171-1-2", 3000.0}})
            Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                         "Values('20240110','0001',1,'购入',?,1,?,0,'4','01','101','0','0')",
                         vo::db::kFailOnError, std::vector<vo::db::Value>{code, amount});
    }
    void TearDown() override
    {
        fw.reset();
        Flush();
        CYkType::SetTemplateMaker(CAstCardDoc::kTemplate, {});
        CAstCardDoc::SetAccountPicker({});
        CDepreciationVoucherDlg::SetMonthSource({});
    }

    vo::db::Database& Db() { return *app.GetYearDatabase(); }
    long Count(const std::string& sql) { return QueryLong(&Db(), sql); }
    int EntryRow(const QString& name) const
    {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == name)
                return i;
        return -1;
    }
    CAstCardDoc* OpenCards()
    {
        list->clearSelection();
        list->SelectItem(EntryRow(QStringLiteral("固定资产卡片")));
        list->RunCommand(vo::ui::ID_LIST_OPEN);
        Flush();
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* doc = dynamic_cast<CAstCardDoc*>(d))
                return doc;
        return nullptr;
    }
    template <class View> static View* ViewOf(vo::fw::Document* doc)
    {
        for (vo::fw::View* v : doc->Views())
            if (auto* view = dynamic_cast<View*>(v))
                return view;
        return nullptr;
    }
    static void Type(CAstCardFrmView* form, int id, const QString& text)
    {
        QWidget* w = form->Control(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(text);
            emit e->textEdited(text);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            box->setEditText(text);
        }
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    std::string path;
    CVoMainFrm* frame = nullptr;
    CVoTemplateList* list = nullptr;
    std::vector<std::string> picks;
    std::vector<std::string> answers{"171-1"};
    std::vector<std::string> messages;
    int answer = vo::fw::msg::IdYes;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        messages.push_back(text.toStdString());
        return (flags & 0xF) == vo::fw::msg::YesNo ? answer : vo::fw::msg::IdOk;
    }};
};

} // namespace

TEST_F(AssetCardsInTheProgram, CardsAreListedEditedSavedAndDeletedUnderTheGroupAccount)
{
    ASSERT_GE(EntryRow(QStringLiteral("固定资产卡片")), 0);
    CAstCardDoc* doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(picks, (std::vector<std::string>{"171>any"})) << "the first opening starts at 171";
    auto* form = ViewOf<CAstCardFrmView>(doc);
    auto* cards = ViewOf<CAstCardListView>(doc);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(doc->m_sGroupName, "固定资产/办公设备");
    ASSERT_EQ(cards->GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(cards->GetListCtrl().GetItemText(0, 1), QStringLiteral("联想电脑"));

    // Choosing the card shows it with its book value.
    cards->GetListCtrl().SelectItem(0);
    Flush();
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(astctl::Code))->text(), QStringLiteral("171-1-1"));
    EXPECT_DOUBLE_EQ(doc->m_card.m_dGrossValue, 6000);

    // A second card typed over the first keeps the first and adds itself.
    Type(form, astctl::Code, QStringLiteral("171-1-2"));
    Type(form, astctl::Location, QStringLiteral("打印室"));
    EXPECT_EQ(doc->m_card.m_sCodeName, "固定资产/办公设备/激光打印机");
    Type(form, astctl::Purchased, QStringLiteral("202413"));
    messages.clear();
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"未录入有效的固定资产购建年月！"}));
    EXPECT_EQ(QApplication::focusWidget(), form->Control(astctl::Purchased));
    Type(form, astctl::Purchased, QStringLiteral("202312"));
    EXPECT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(Count("Select Count(*) From AST"), 2);
    EXPECT_EQ(cards->GetListCtrl().GetItemCount(), 2);

    // Saving under the code of another card asks first; No changes nothing.
    Type(form, astctl::Code, QStringLiteral("171-1-1"));
    answer = vo::fw::msg::IdNo;
    EXPECT_EQ(doc->SaveData(0), 0);
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    EXPECT_EQ(stored.m_sLocation, "财务室");

    // Delete the selected card after the question.
    Type(form, astctl::Code, QStringLiteral("171-1-2"));
    doc->SelectCard("171-1-2");
    cards->Refill("171-1-2");
    answer = vo::fw::msg::IdYes;
    ASSERT_TRUE(cards->RunCommand(vo::ui::ID_LIST_DELETE));
    Flush();
    EXPECT_EQ(Count("Select Count(*) From AST Where KNO='171-1-2'"), 0);
    EXPECT_EQ(cards->GetListCtrl().GetItemCount(), 1);

    // The card prints with its values.
    cards->GetListCtrl().SelectItem(0);
    Flush();
    const QString pdf = QString::fromStdString(dir.file("card.pdf"));
    fw->Printer().SetOutputFile(pdf);
    form->FilePrint(true);
    Flush();
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
    EXPECT_EQ(doc->m_layout.m_items[1].m_sCaption, "") << "the screen shows the values in the controls";
}

TEST_F(AssetCardsInTheProgram, TheDepreciationRunStoresAnUnreviewedVoucherAndWarnsBeforeASecond)
{
    const auto run = [this] {
        ModalScript script({[](QDialog& d) {
            auto& dlg = dynamic_cast<CDepreciationVoucherDlg&>(d);
            dlg.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("31"));
            dlg.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("0"));
            dlg.accept();
            if (dlg.isVisible())
                dlg.reject();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(setupcmd::Depreciation));
        Flush();
        EXPECT_TRUE(script.Done());
    };
    vo::fw::CommandState state(setupcmd::Depreciation);
    fw->QueryCommand(state);
    ASSERT_TRUE(state.IsEnabled());
    run();
    EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03' And MK='0' And MRY='计提03月折旧'"), 2);
    EXPECT_EQ(QueryDouble(&Db(), "Select Sum(MY) From P0 Where TT='03' And KNO='172-1'"), 100);
    EXPECT_EQ(messages.back(), "凭证生成完毕！");

    // A second run warns; No leaves the month with its one voucher.
    answer = vo::fw::msg::IdNo;
    messages.clear();
    run();
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03'"), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("已有计提折旧的凭证"), std::string::npos);
}
