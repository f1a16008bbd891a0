/*
 * Builds what a report window needs before the first report opens: the menu in the shared resource
 * table and the template that creates document, frame and view. MakeReportTemplate is the entry
 * point; it installs the menu and the document's user interface first, then returns the template
 * to the caller, who owns it. Menu and template are tied together by CVobbDocTemplate::kResource.
 */
#include "reports/widgets/reportwindows.h"

#include "platform/fw/commands.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/view.h"
#include "reports/vobbdoc.h"
#include "reports/vobbdoctemplate.h"
#include "reports/widgets/bbdialogs.h"
#include "reports/widgets/vobbview.h"
#include "ui/widgets/vochildfrm.h"

namespace {

namespace cmd = vo::fw::cmd;
using vo::fw::MenuItem;

} // namespace

void InstallReportMenu()
{
    vo::fw::ResourceTable& res = vo::fw::ResourceTable::Instance();
    const vo::fw::MenuDescription* menu = res.Menu(CVobbDocTemplate::kResource);
    // A menu already filled under this resource is kept, so repeated calls change nothing; a
    // missing or empty one is set.
    if (menu && !menu->empty())
        return;
    res.SetMenu(CVobbDocTemplate::kResource,
                {MenuItem::Popup(
                    QStringLiteral("文件(&F)"),
                    {MenuItem::Command(cmd::FileNew, QStringLiteral("新建(&N)\tCtrl+N")),
                     MenuItem::Command(cmd::FileClose, QStringLiteral("关闭(&C)\tCtrl+F4")),
                     MenuItem::Command(CVobbDoc::kCmdSave, QStringLiteral("保存(&S)\tCtrl+S")),
                     MenuItem::Command(CVobbDoc::kCmdSaveAs, QStringLiteral("另存为(&A)...")),
                     MenuItem::Command(CVobbDoc::kCmdSaveAsText, QStringLiteral("保存成文本文档 ...")),
                     MenuItem::Separator(),
                     MenuItem::Command(CVobbDoc::kCmdFileForm, QStringLiteral("表保存格式：文件")),
                     MenuItem::Command(CVobbDoc::kCmdDatabaseForm, QStringLiteral("表保存格式：数据库"))}),
                 MenuItem::Popup(QStringLiteral("编辑(&E)"),
                                 {MenuItem::Command(cmd::EditUndo, QStringLiteral("撤消(&U)\tCtrl+Z")),
                                  MenuItem::Command(cmd::EditRedo, QStringLiteral("恢复撤消(&R)\tCtrl+Y")),
                                  MenuItem::Separator(),
                                  MenuItem::Command(cmd::EditCut, QStringLiteral("剪切(&T)\tCtrl+X")),
                                  MenuItem::Command(cmd::EditCopy, QStringLiteral("复制(&C)\tCtrl+C")),
                                  MenuItem::Command(cmd::EditPaste, QStringLiteral("粘贴(&P)\tCtrl+V"))})});
}

std::unique_ptr<CVobbDocTemplate> MakeReportTemplate()
{
    InstallReportMenu();
    InstallReportDocumentUi();
    // The template receives functions, not objects, so a new document, frame and view can be made
    // for each window. The casts give each function the base class pointer as its return type.
    return std::make_unique<CVobbDocTemplate>(
        CVobbDocTemplate::kResource, [] { return static_cast<vo::fw::Document*>(new CVobbDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CVoChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CVobbView); });
}
