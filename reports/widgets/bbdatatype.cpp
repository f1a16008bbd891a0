/*
 * Ties the reports into the application: it registers their document template, supplies the
 * catalogue tree as list window and opens reports. New and Open go to the tree while it exists and
 * otherwise straight to OpenReport or OpenReportFile. Either of these ends at the first report
 * template found in the application, so templates must be registered before a report can open.
 */
#include "reports/widgets/bbdatatype.h"

#include "admin/rootapp.h"
#include "platform/fw/message.h"
#include "reports/bbmodule.h"
#include "reports/catalogue/bbtree.h"
#include "reports/catalogue/widgets/vobbtree.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/document/widgets/vobbfiledialog.h"
#include "reports/grid/widgets/reportwindows.h"
#include "ui/commands.h"

#include <QApplication>

#include <utility>

CBbDataType::CBbDataType()
    : CHookedDataType(bb::kHooks),
      m_previousWriteGuard(vo::db::SetForeignWriteGuard(&CVobbData::ReportFileNameRefusal))
{
}

CBbDataType::~CBbDataType()
{
    // Puts back the guard that the constructor replaced, so guards set one over another must be
    // undone in reverse order.
    vo::db::SetForeignWriteGuard(std::move(m_previousWriteGuard));
}

void CBbDataType::RegisterTemplates()
{
    SetModuleIdentity();
    std::unique_ptr<CVobbDocTemplate> reports = MakeReportTemplate();
    reports->SetModuleNumber(m_nSoft);
    Register(std::move(reports));
    CVoDataType::RegisterTemplates();
}

bool CBbDataType::CreateListWindow(QWidget* parent)
{
    m_pTree = new CVobbTree(parent);
    m_pListWnd = m_pTree;
    // The callback is kept outside this object and may outlive the tree, so it holds a QPointer
    // and does nothing once the tree is gone.
    QPointer<CVobbTree> tree = m_pTree;
    CVobbDoc::Ui().savedToDatabase = [tree](int number, const std::string& subNo) {
        if (!tree)
            return;
        // The path is remembered before the rebuild, which replaces the tree's content.
        tree->RememberPath(BbPathLevels(number, subNo));
        tree->Rebuild();
    };
    return true;
}

void CBbDataType::RefreshListWindow()
{
    if (m_pTree)
        m_pTree->Rebuild();
}

void CBbDataType::NewDocument()
{
    if (m_pTree) {
        m_pTree->RunCommand(vo::ui::ID_LIST_NEW);
        return;
    }
    OpenReport(std::string(), true, -1, std::string(), false);
}

void CBbDataType::OpenDocument()
{
    if (m_pTree) {
        m_pTree->RunCommand(vo::ui::ID_LIST_OPEN);
        return;
    }
    OpenReportFile();
}

vo::fw::Document* CBbDataType::OpenReport(const std::string& path, bool inDatabase, int number,
                                          const std::string& subPath, bool readOnly)
{
    if (CRootApp* app = GetRootApp())
        for (vo::fw::DocTemplate* t : app->DocTemplates())
            if (auto* reports = dynamic_cast<CVobbDocTemplate*>(t))
                return reports->OpenReport(path, inDatabase, number, subPath, readOnly, true);
    vo::fw::ShowMessage(QString::fromUtf8(bb::kNoReportModule), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return nullptr;
}

void CBbDataType::OpenReportFile()
{
    bool readOnly = false;
    // A cancelled dialog is expected to yield no files, and the loop then opens nothing.
    for (const std::string& file : CVobbFileDialog::Choose(QApplication::activeWindow(), readOnly))
        OpenReport(file, false, -1, std::string(), readOnly);
}
