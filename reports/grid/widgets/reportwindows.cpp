/*
 * Registers the user interface of the report document type and builds the template that creates
 * its objects. Menu, accelerators and toolbar go into the shared resource table under
 * CVobbDocTemplate::kResource, and the template is constructed with that same key, so both sides
 * must keep using it. The three tables are joined only by command ids: a menu item, a key and a
 * button with the same id send the same command. Nothing here handles a command.
 * MakeReportTemplate is the entry point and fills the table before the template exists.
 */
#include "reports/grid/widgets/reportwindows.h"

#include "platform/fw/commands.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/view.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/grid/bbcommands.h"
#include "reports/grid/widgets/vobbchildfrm.h"
#include "reports/grid/widgets/vobbview.h"
#include "ui/widgets/vochildfrm.h"

namespace {

namespace cmd = vo::fw::cmd;
using vo::fw::MenuItem;

} // namespace

// Fills the resource table at most once. The menu serves as the marker for all three parts, so a
// later call finds it set and leaves the accelerators and toolbar alone as well.
void InstallReportMenu()
{
    vo::fw::ResourceTable& res = vo::fw::ResourceTable::Instance();
    const vo::fw::MenuDescription* menu = res.Menu(CVobbDocTemplate::kResource);
    // A null pointer and an empty description both count as not installed. A menu put under this
    // key by other code also ends the function here, and then neither the keys nor the buttons
    // below are set.
    if (menu && !menu->empty())
        return;
    // The captions arrive as const char*, which QStringLiteral cannot take because it needs a
    // literal, so they are converted at run time and the source must stay UTF-8.
    auto item = [](int id, const char* text) { return MenuItem::Command(id, QString::fromUtf8(text)); };
    // The line presets use kLineFirst plus 0 to 7; "框粗", for example, is kLineFirst + 3. The
    // offset is part of the command id, so items may be moved within the menu, but a changed
    // offset sends a different command.
    res.SetMenu(
        CVobbDocTemplate::kResource,
        {MenuItem::Popup(QStringLiteral("文件(&F)"),
                         {item(cmd::FileNew, "新建(&N)\tCtrl+N"), item(cmd::FileClose, "关闭(&C)\tCtrl+F4"),
                          item(CVobbDoc::kCmdSave, "保存(&S)\tCtrl+S"), item(CVobbDoc::kCmdSaveAs, "另存为(&A)..."),
                          item(CVobbDoc::kCmdSaveAsText, "保存成文本文档 ..."), MenuItem::Separator(),
                          item(CVobbDoc::kCmdFileForm, "表保存格式：文件"),
                          item(CVobbDoc::kCmdDatabaseForm, "表保存格式：数据库"), MenuItem::Separator(),
                          item(bbcmd::kPageSetup, "打印页面设置 ..."), item(bbcmd::kPrintPreview, "打印预览(&V)"),
                          item(bbcmd::kPrint, "打印 ...\tCtrl+P"), MenuItem::Separator(),
                          item(bbcmd::kPrintRows, "逐行打印状态(&H)"), item(bbcmd::kPrintColumns, "逐栏打印状态(&L)")}),
         MenuItem::Popup(QStringLiteral("编辑(&E)"),
                         {item(cmd::EditUndo, "撤消(&U)\tCtrl+Z"), item(cmd::EditRedo, "恢复撤消(&R)\tCtrl+Y"),
                          MenuItem::Separator(), item(cmd::EditCut, "剪切(&T)\tCtrl+X"),
                          item(cmd::EditCopy, "复制(&C)\tCtrl+C"), item(cmd::EditPaste, "粘贴(&P)\tCtrl+V"),
                          MenuItem::Separator(), item(bbcmd::kEditText, "母表正文编辑状态\tF2"),
                          item(bbcmd::kEditSubText, "子表正文编辑状态\tF3"),
                          item(bbcmd::kEditFetch, "取数公式编辑状态\tF4"),
                          item(bbcmd::kEditAudit, "审核公式编辑状态")}),
         MenuItem::Popup(QStringLiteral("格式(&O)"),
                         {item(bbcmd::kInsertRowsColumns, "增加行、栏 ..."),
                          item(bbcmd::kDeleteRowsColumns, "删除行、栏 ..."), item(bbcmd::kSizes, "设置行高、栏宽 ..."),
                          MenuItem::Separator(), item(bbcmd::kFont, "字体 ..."), item(bbcmd::kLines, "表线、背景色 ..."),
                          item(bbcmd::kCellLayout, "单元格版面 ..."), item(bbcmd::kNumberFormat, "单元格数值格式..."),
                          MenuItem::Separator(), item(bbcmd::kLineFirst, "框粗网细"),
                          item(bbcmd::kLineFirst + 1, "框粗网无"), item(bbcmd::kLineFirst + 2, "框网皆细"),
                          item(bbcmd::kLineFirst + 3, "框粗"), item(bbcmd::kLineFirst + 4, "框细"),
                          item(bbcmd::kLineFirst + 5, "网粗"), item(bbcmd::kLineFirst + 6, "网细"),
                          item(bbcmd::kLineFirst + 7, "去掉网格线"), item(bbcmd::kRemoveBorders, "去掉边框线")}),
         MenuItem::Popup(QStringLiteral("数据(&D)"),
                         {item(bbcmd::kVariables, "变量表..."), item(bbcmd::kCalculate, "报表计算(&R)...\tF5"),
                          item(bbcmd::kAudit, "报表审核(&S)...\tF7"), item(bbcmd::kSum, "报表汇总(&H)...\tF8"),
                          MenuItem::Separator(), item(bbcmd::kPasswords, "报表加密..."),
                          item(bbcmd::kCalculator, "计算器\tF12")}),
         MenuItem::Popup(QStringLiteral("查看(&V)"),
                         {item(cmd::FrameToolBar, "工具栏(&T)"), item(bbcmd::kFormatBar, "对话栏(&D)"),
                          item(cmd::FrameStatusBar, "状态栏(&S)"), MenuItem::Separator(),
                          item(CVobbChildFrm::kCmdSplit, "拆分窗口(&P)")})});
    auto key = [](const char* k, int id) { return vo::fw::Accelerator{QKeySequence(QString::fromLatin1(k)), id}; };
    // Keys are listed apart from the captions, so changing one means editing both the text after
    // the tab and this table. Several keys may share an id: Ctrl+C and Ctrl+Ins both send
    // EditCopy.
    res.SetAccelerators(CVobbDocTemplate::kResource,
                        {key("Ctrl+S", CVobbDoc::kCmdSave), key("Ctrl+F4", cmd::FileClose),
                         key("F2", bbcmd::kEditText), key("F3", bbcmd::kEditSubText), key("F4", bbcmd::kEditFetch),
                         key("F5", bbcmd::kCalculate), key("F7", bbcmd::kAudit), key("F8", bbcmd::kSum),
                         key("F12", bbcmd::kCalculator), key("Ctrl+C", cmd::EditCopy),
                         key("Ctrl+Ins", cmd::EditCopy), key("Ctrl+X", cmd::EditCut), key("Shift+Del", cmd::EditCut),
                         key("Ctrl+V", cmd::EditPaste), key("Shift+Ins", cmd::EditPaste), key("Ctrl+Z", cmd::EditUndo),
                         key("Alt+Backspace", cmd::EditUndo), key("Ctrl+Y", cmd::EditRedo),
                         key("Ctrl+P", bbcmd::kPrint)});
    // Entries with id 0 carry neither command nor text and stand between the groups of buttons.
    std::vector<vo::fw::ToolButton> bar = {{CVobbDoc::kCmdSave, QStringLiteral("保存"), {}}, {0, {}, {}}};
    CVoChildFrm::AddEditButtons(bar);
    // bar.end() is taken after AddEditButtons has run, since that call may grow the vector and
    // invalidate earlier iterators. The report's own buttons therefore follow whatever it left
    // there.
    bar.insert(bar.end(), {{0, {}, {}},
                           {bbcmd::kPrint, QStringLiteral("打印"), {}},
                           {bbcmd::kPrintPreview, QStringLiteral("打印预览"), {}},
                           {0, {}, {}},
                           {bbcmd::kInsertRowsColumns, QStringLiteral("增加行、栏"), {}},
                           {bbcmd::kFont, QStringLiteral("字体"), {}},
                           {bbcmd::kCalculate, QStringLiteral("报表计算"), {}},
                           {bbcmd::kCalculator, QStringLiteral("计算器"), {}}});
    res.SetToolBar(CVobbDocTemplate::kResource, std::move(bar));
}

// Returns a new template owned by the caller. Repeated calls are possible: each builds another
// template, while the menu check keeps the resources from being installed twice.
std::unique_ptr<CVobbDocTemplate> MakeReportTemplate()
{
    InstallReportMenu();
    // Has no check on this side, so it runs on every call, unlike the body of InstallReportMenu.
    InstallReportDocumentUi();
    // The factories capture nothing and return a fresh object at each call, keeping no pointer to
    // it. The casts give each lambda the framework's base pointer as its return type and need the
    // complete class definitions, hence the includes of the document, frame and view headers.
    return std::make_unique<CVobbDocTemplate>(
        CVobbDocTemplate::kResource, [] { return static_cast<vo::fw::Document*>(new CVobbDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CVobbChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CVobbView); });
}
