/*
 * Shows a long list of dialogs one after the other and checks for each that the underlined letters
 * of its captions lead to the right fields. The dialogs work on one logged-in AdminApp and on a
 * few local objects, which the factories in the table capture by reference and which must
 * therefore outlive every dialog. A new dialog is covered by adding one line with its name and a
 * factory.
 */
#include "admin/datacheck.h"
#include "admin/widgets/backupdlg.h"
#include "admin/widgets/businessmonthdlg.h"
#include "admin/widgets/datacheckdlg.h"
#include "admin/widgets/logindlg.h"
#include "admin/widgets/loginfiledlg.h"
#include "admin/widgets/newyeardlg.h"
#include "admin/widgets/operatorsdlg.h"
#include "admin/widgets/setsearchdlg.h"
#include "admin/widgets/sqlconsoledlg.h"
#include "admin/widgets/yearenddlg.h"
#include "admin/widgets/yearfileinfodlg.h"
#include "foundation/formulavar.h"
#include "platform/fw/fontrecord.h"
#include "platform/fw/message.h"
#include "shell/widgets/votemplatebox.h"
#include "tests/foundation/help_env.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/listfinddlg.h"
#include "ui/widgets/listpagesetupdlg.h"
#include "ui/widgets/vareditdlg.h"
#include "ui/widgets/variabletabledlg.h"

#include <QDialog>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using admintest::AdminApp;

namespace {

TEST(DialogTexts, EveryMnemonicCaptionUnderlinesItsLetterAndReachesItsField)
{
    AdminApp a;
    // Home and configuration directories point into the temporary folder as long as these guards
    // live, so the dialogs neither read nor change the settings of the person running the test.
    vo::test::EnvGuard home{"HOME", a.dir.path().string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", (a.dir.path() / "config").string()};
    const std::string path = a.MakeYearFile(2005);
    ASSERT_TRUE(a.Login(path));
    // A message raised while a dialog is built or shown is answered with OK at once; a real box
    // would wait for a click and halt the run.
    vo::fw::ScopedMessageHandler answers([](const QString&, int) { return vo::fw::msg::IdOk; });
    // Gives the two file dialogs a folder, a year file and an operator to start with.
    LoginChoice preset;
    preset.rootDir = a.dir.path().string();
    preset.path = path;
    preset.opNo = "101";
    CDataCheck check(a.Db());
    CFormulaVarTable variables(0, 0);

    using Make = std::function<QDialog*()>;
    // Factories instead of finished dialogs: each one is made only when its turn comes, so no
    // other dialog of the table is open to compete for the focus.
    const std::pair<const char*, Make> dialogs[] = {
        {"增加操作员", [&] { return new COperatorEditDlg(a.Db(), "", "", true); }},
        {"操作员及其操作权限表", [&] { return new COperatorRightsDlg(a.Db()); }},
        {"操作员口令设置", [&] { return new CPasswordDlg(a.Db(), "101"); }},
        {"打开岚衡数据文件", [&] { return new COpenDataFileDlg(a.app, preset, LoginIdentity{}); }},
        {"文件框", [&] { return new CVozwFileDlg(a.app, preset, LoginIdentity{}); }},
        {"搜索账套", [&] { return new CAccountSetSearchDlg(a.app); }},
        {"建立新年度数据文件", [&] { return new CNewYearFileDlg(a.app); }},
        {"年度文件信息", [&] { return new CYearFileInfoDlg(a.app); }},
        {"年末转账", [&] { return new CYearEndDlg(a.app); }},
        {"设置业务月", [&] { return new CBusinessMonthDlg(a.Db(), 2005); }},
        {"数据备份", [&] { return new CBackupDlg(CBackupDlg::ModeBackup, a.app); }},
        {"数据恢复", [&] { return new CBackupDlg(CBackupDlg::ModeRestore, a.app); }},
        {"数据关系检测", [&] { return new CDataCheckDlg(a.app, a.Db()); }},
        {"数据关系检测主题", [&] { return new CDataCheckThemeDlg(check, true, 0); }},
        {"SQL语言数据维护", [&] { return new CSqlDlg(a.Db(), QStringLiteral("岚衡公司")); }},
        {"计算器", [&] { return new CCalculatorDlg(false, QString()); }},
        {"文件夹浏览", [&] { return new CFolderDlg(QString::fromStdString(a.dir.path().string())); }},
        {"字体", [&] { return new CFontChooserDlg(vo::fw::FontRecord{}, 0, QString()); }},
        {"列表视图打印页面设置", [&] { return new CListPageSetupDlg(); }},
        {"查找", [&] { return new CListFindDlg(0); }},
        {"变量表", [&] { return new CVariableTableDlg(variables); }},
        {"新增变量",
         [&] { return new CVarEditDlg(QStringLiteral("新增变量"), CFormulaVar(), &variables, false); }},
        {"模块名称", [&] { return new CModuleNameDlg(QStringLiteral("总账")); }},
    };
    for (const auto& [name, make] : dialogs) {
        // Takes ownership of the new dialog and deletes it at the end of the pass, before check
        // and variables go out of scope.
        std::unique_ptr<QDialog> dlg(make());
        // The dialog has to be the active window, because Qt sends shortcuts and keyboard focus
        // only there.
        vo::test::ShowActive(dlg.get());
        // The name goes along so that a failure can be traced to its dialog.
        vo::test::ExpectMnemonicsReachTheirFields(dlg.get(), name);
        dlg->hide();
    }
}

} // namespace
