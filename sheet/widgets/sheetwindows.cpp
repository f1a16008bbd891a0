/*
 * Connects the sheet documents to their windows at start-up. InstallSheetWindows registers window
 * and document classes under their names, puts default menus into the resource table and hands
 * callbacks to the document classes, which can then open dialogs or write lines without knowing
 * the widgets. The helpers above it are mostly the bodies of those callbacks and run later, when a
 * document asks. Those that need the main window look it up on each call, so it need not exist at
 * installation and no pointer to it can go stale.
 */
#include "sheet/widgets/sheetwindows.h"

#include "admin/widgets/oplogquerydlg.h"
#include "platform/fw/classregistry.h"
#include "platform/fw/commands.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/formdatatype.h"
#include "sheet/infolines.h"
#include "sheet/views/vocarddoc.h"
#include "sheet/views/widgets/cardpagesetupdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "sheet/views/widgets/vocardview.h"
#include "sheet/views/widgets/voformview.h"
#include "sheet/views/widgets/vologview.h"
#include "sheet/vodoc.h"
#include "sheet/vologdoc.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/saveastextsheet.h"
#include "sheet/widgets/vopublicsheet.h"
#include "ui/widgets/uienv.h"

#include <QListWidget>
#include <QMenu>
#include <QStatusBar>

namespace {

namespace cmd = vo::fw::cmd;
using vo::fw::MenuItem;

constexpr int kCmdExit = 57665;

void InstallMenus()
{
    vo::fw::ResourceTable& res = vo::fw::ResourceTable::Instance();
    // A menu that is absent and one that is present but empty both count as missing. After the
    // first run both menus are filled, so a second run changes nothing.
    auto missing = [](const vo::fw::MenuDescription* menu) { return !menu || menu->empty(); };
    if (missing(res.Menu(CVoFormView::kContextMenu))) {
        // The commands sit inside one top-level popup, not at the top level itself. In the labels
        // & precedes the access key, and the text after the tab names the shortcut.
        res.SetMenu(
            CVoFormView::kContextMenu,
            {MenuItem::Popup(QStringLiteral("单元格"),
                             {MenuItem::Command(cmd::EditCut, QStringLiteral("剪切(&T)\tCtrl+X")),
                              MenuItem::Command(cmd::EditCopy, QStringLiteral("复制(&C)\tCtrl+C")),
                              MenuItem::Command(cmd::EditPaste, QStringLiteral("粘贴(&P)\tCtrl+V"))})});
    }
    if (missing(res.Menu(CFormChildFrm::kDocumentMenus))) {
        // Three popups for file, edit and window. Framework commands stand beside ids owned by the
        // frame, document and view classes; taking those ids from the class constants keeps a menu
        // entry and its handler on the same number.
        res.SetMenu(
            CFormChildFrm::kDocumentMenus,
            {MenuItem::Popup(
                 QStringLiteral("文件(&F)"),
                 {MenuItem::Command(CFormChildFrm::kCmdReLogin, QStringLiteral("操作环境注册...\tAlt+1")),
                  MenuItem::Separator(), MenuItem::Command(cmd::FileNew, QStringLiteral("新建(&N)\tCtrl+N")),
                  MenuItem::Command(cmd::FileOpen, QStringLiteral("打开(&O)...\tCtrl+O")),
                  MenuItem::Command(cmd::FileClose, QStringLiteral("关闭(&C)\tCtrl+F4")),
                  MenuItem::Command(cmd::FileSave, QStringLiteral("保存(&S)\tCtrl+S")),
                  MenuItem::Command(cmd::FileSaveAs, QStringLiteral("另存为(&L)")), MenuItem::Separator(),
                  MenuItem::Command(CVoDoc::kCmdProperties, QStringLiteral("文档属性(&B)...")),
                  MenuItem::Command(CVoDoc::kCmdSaveAsText, QStringLiteral("保存为文本文档 ...")),
                  MenuItem::Separator(),
                  MenuItem::Command(cmd::FilePageSetup, QStringLiteral("打印页面设置 ...")),
                  MenuItem::Command(cmd::FilePrint, QStringLiteral("打印 ...\tCtrl+P")),
                  MenuItem::Command(cmd::FilePrintPreview, QStringLiteral("打印预览(&V)")),
                  MenuItem::Command(CSecondView::kCmdOverlayPrint, QStringLiteral("套打(&T)\tCtrl+T")),
                  MenuItem::Command(CForthView::kCmdOverlayPreview, QStringLiteral("套打预览")),
                  MenuItem::Command(cmd::FilePrintSetup, QStringLiteral("打印设置(&R)...")),
                  MenuItem::Separator(), MenuItem::Command(kCmdExit, QStringLiteral("退出(&X)"))}),
             MenuItem::Popup(
                 QStringLiteral("编辑(&E)"),
                 {MenuItem::Command(cmd::EditUndo, QStringLiteral("撤消(&U)\tCtrl+Z")),
                  MenuItem::Command(cmd::EditRedo, QStringLiteral("恢复撤消(&R)\tCtrl+Y")),
                  MenuItem::Separator(), MenuItem::Command(cmd::EditCut, QStringLiteral("剪切(&T)\tCtrl+X")),
                  MenuItem::Command(cmd::EditCopy, QStringLiteral("复制(&C)\tCtrl+C")),
                  MenuItem::Command(cmd::EditPaste, QStringLiteral("粘贴(&P)\tCtrl+V")),
                  MenuItem::Command(CVoFormView::kCmdDelete, QStringLiteral("删除(&R)\tDelete")),
                  MenuItem::Command(cmd::EditSelectAll, QStringLiteral("全选(&A)\tCtrl+A")),
                  MenuItem::Separator(),
                  MenuItem::Command(cmd::EditFind, QStringLiteral("查找(&F)...\tCtrl+F")),
                  MenuItem::Command(cmd::EditFindNext, QStringLiteral("查找下一个(&I)\tF3")),
                  MenuItem::Command(cmd::EditReplace, QStringLiteral("替换(&E)\tCtrl+H")),
                  MenuItem::Separator(),
                  MenuItem::Command(CVoFormView::kCmdCalculator, QStringLiteral("计算器(D)...\tF12"))}),
             MenuItem::Popup(QStringLiteral("窗口(&W)"),
                             {MenuItem::Command(cmd::WindowNew, QStringLiteral("新建窗口(&N)")),
                              MenuItem::Command(cmd::WindowCascade, QStringLiteral("层叠(&C)")),
                              MenuItem::Command(cmd::WindowTileHorizontal, QStringLiteral("平铺(&T)")),
                              MenuItem::Command(cmd::WindowArrange, QStringLiteral("排列图标(&A)"))})});
    }
}

// The list of the main window's information box, null while there is none.
QListWidget* InfoBoxList()
{
    // Each link may be absent: the application, its main window, the box, or a list inside it. A
    // null at one step carries through to the result, so callers need just one test. findChild
    // searches nested children too, so the list need not sit directly in the box.
    vo::fw::Application* app = vo::fw::Application::Instance();
    vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr;
    QWidget* box = main ? main->Bar(CForthView::kInfoBox) : nullptr;
    return box ? box->findChild<QListWidget*>() : nullptr;
}

// With the information box hidden its lines (a save's "存盘成功！") would go
// unseen: the newest one stands in a status bar that is shown, the document
// window's or else the main window's; with neither shown the box comes up.
void ShowLineWithoutInfoBox(const QString& line)
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr;
    // A visible box already has the line, since the add callback fills the list before calling
    // here. Without a main window there is nowhere to show it.
    if (!main || main->IsBarVisible(CForthView::kInfoBox))
        return;
    vo::fw::ChildFrame* child = main->ActiveChild();
    // isVisibleTo asks whether the bar would show once its window does, so a bar is not taken for
    // switched off merely because the window is hidden at the moment. The message has no timeout
    // and stays until another replaces it. The box is opened only when neither bar is available,
    // and the line is then already in its list.
    if (child && child->statusBar()->isVisibleTo(child))
        child->statusBar()->showMessage(line);
    else if (main->statusBar()->isVisibleTo(main))
        main->statusBar()->showMessage(line);
    else if (main->Bar(CForthView::kInfoBox))
        main->ShowControlBar(CForthView::kInfoBox, true);
}

void InstallInfoLines()
{
    // The callbacks capture nothing and cope with a missing box, so documents may write lines
    // before the main window is up.
    CInfoLines::View view;
    view.clear = [] {
        if (QListWidget* list = InfoBoxList())
            list->clear();
    };
    view.add = [](const std::string& line) {
        if (QListWidget* list = InfoBoxList())
            list->addItem(QString::fromStdString(line));
        // Called for each line, whether or not a list was found; the function itself decides if
        // anything has to be done.
        ShowLineWithoutInfoBox(QString::fromStdString(line));
    };
    // Without an application or a main window the answer is false, the same as for a hidden box.
    view.shown = [] {
        vo::fw::Application* app = vo::fw::Application::Instance();
        vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr;
        return main && main->IsBarVisible(CForthView::kInfoBox);
    };
    CInfoLines::SetView(std::move(view));
}

// Builds a menu from the first popup of a menu resource; other top-level items before it are
// passed over. For a command followed by popups A and B the result is A. A missing resource, or
// one without a popup, gives null, so callers must test for it. The menu is made without a parent,
// which leaves the shared pointer as its owner.
std::shared_ptr<QMenu> SettingsMenu(int resourceId)
{
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(resourceId);
    if (!menu)
        return nullptr;
    for (const MenuItem& item : *menu) {
        if (item.kind == MenuItem::Kind::Popup)
            return std::shared_ptr<QMenu>(vo::fw::MakePopup(item, nullptr));
    }
    return nullptr;
}

// The operation-log document asks for its task: the information box goes
// away, then dialog 859 runs.
bool RunLogQuery(COpLogQuery& query)
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    // Hidden before the modal dialog opens and not brought back here, whatever the user answers.
    // Closing the dialog in any way other than accepting it returns false.
    if (vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr)
        main->ShowControlBar(CForthView::kInfoBox, false);
    COpLogQueryDlg dlg(query, vo::ui::VoMainWindow());
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

void InstallSheetWindows()
{
    // The strings are lookup keys for templates that name their classes as text. They must match
    // those names exactly, so renaming a C++ class does not by itself permit changing its string.
    vo::fw::ClassRegistry<vo::fw::ChildFrame>::Instance().Add<CFormChildFrm>(QStringLiteral("CFormChildFrm"));
    auto& views = vo::fw::ClassRegistry<vo::fw::View>::Instance();
    views.Add<CVoFormView>(QStringLiteral("CVoFormView"));
    views.Add<CSecondView>(QStringLiteral("CSecondView"));
    views.Add<CThirdView>(QStringLiteral("CThirdView"));
    views.Add<CForthView>(QStringLiteral("CForthView"));
    views.Add<CVoLogView>(QStringLiteral("CVoLogView"));
    views.Add<CVoCardView>(QStringLiteral("CVoCardView"));
    vo::fw::ClassRegistry<vo::fw::Document>::Instance().Add<CVoCardDoc>(QStringLiteral("CVoCardDoc"));
    CCardPageSetupDlg::Install();
    InstallMenus();
    // SettingsMenu reads the resource table when it is called, not now, so a module may still add
    // its menu resource after this point.
    CFormDataType::SetSettingsMenuFactory(SettingsMenu);
    CVoDoc::SetPropertiesSheet([](CVoDoc& document) { RunDocumentProperties(document); });
    // The wizard's result is dropped, and with no parent given it opens over the main window.
    CVoDoc::SetSaveAsTextWizard([](CVoDoc& document) { RunSaveAsText(document); });
    CVoLogDoc::SetQueryDialog(RunLogQuery);
    InstallInfoLines();
}
