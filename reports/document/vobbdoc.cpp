/*
 * Connects the report's menu commands, decides whether there is something to save and how to ask
 * about it, and changes rows and columns. The storage form, bInDatabase, selects whether the
 * number or the file paths identify the report in the title, the question and the test for
 * changes. Each row or column change is made on the sheet and then logged in layoutChanges, which
 * marks the report as modified and can be replayed on a sub-table.
 */
#include "reports/document/vobbdoc.h"

#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/helper.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/bbmodule.h"
#include "sheet/vodoc.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace msg = vo::fw::msg;


CVobbDoc::CVobbDoc()
{
    AddCommand(kCmdFileForm, [this] { SetStorageForm(false); });
    AddCommand(kCmdDatabaseForm, [this] { SetStorageForm(true); });
    // Both marks read the same flag, so exactly one of the two forms is checked.
    AddUpdate(kCmdFileForm, [this](vo::fw::CommandState& s) { s.SetCheck(bInDatabase ? 0 : 1); });
    AddUpdate(kCmdDatabaseForm, [this](vo::fw::CommandState& s) { s.SetCheck(bInDatabase ? 1 : 0); });
    AddCommand(kCmdSave, [this] { DoFileSave(); });
    AddCommand(kCmdSaveAs, [this] { SaveReport(std::string(), -1); });
    AddCommand(kCmdSaveAsText, [this] { SaveAsText(); });
    for (int id : {kCmdSave, kCmdSaveAs, kCmdSaveAsText})
        AddUpdate(id, [this](vo::fw::CommandState& s) { s.Enable(CanSave()); });
}

CVobbDoc::~CVobbDoc() = default;

void CVobbDoc::ResetNew()
{
    nEditPart = 0;
    sheet.varTable.RemoveAll();
    sheet.varTable.m_nSoft = bb::kModuleNumber;
    sheet.varTable.m_nNo = nNo;
    sheet.varTable.m_nFlag = 0;
    sheet.varTable.SetDefaults();
    bSubTable = false;
    changeCount.fill(0);
    bBold = bItalic = bUnderline = nHorzAlign = nVertAlign = 0;
    // Copied last, so that the baseline already holds the default variables set above.
    baseline = sheet;
}

bool CVobbDoc::OnNewDocument()
{
    if (!Document::OnNewDocument())
        return false;
    // The paths must be empty before the title is built, or it would still name the previous file.
    sFilePath.clear();
    sSubFilePath.clear();
    ResetNew();
    UpdateTitle();
    return true;
}

void CVobbDoc::OnCloseDocument()
{
    if (IsClosing())
        return;
    // The application is fetched before the base class closes the document, and no member is used
    // after that.
    CRootApp* app = GetRootApp();
    Document::OnCloseDocument();
    if (app && !app->HasOpenDocumentWindow()) {
        app->ShowMainBars(true);
        app->ReturnToTemplateBox();
    }
}

bool CVobbDoc::HasCountedChanges() const
{
    // Counters are tested one by one and not summed, so 1 in one and -1 in another still count as
    // changes.
    return std::any_of(changeCount.begin(), changeCount.end(), [](int n) { return n != 0; });
}

bool CVobbDoc::IsReportModified() const
{
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0 || bReadOnly)
        return false;
    // The answer follows the present storage form: a report read from a file, with nNo still -1,
    // counts as never stored once the form is switched to the year file.
    const bool neverStored = bInDatabase ? nNo < 0 : sFilePath.empty();
    return neverStored || !layoutChanges.empty() || HasCountedChanges();
}

std::string CVobbDoc::SavePrompt() const
{
    const bool neverStored = bInDatabase ? nNo < 0 : sFilePath.empty();
    if (neverStored)
        return "新建报表存盘吗？";
    const std::string tail = layoutChanges.empty() ? "\n\n    已被改变，存盘吗？" : "\n\n    的行栏数已被改变，存盘吗？";
    if (bInDatabase)
        return "当前报表：\n\n  (" + std::to_string(nNo) + ")" + sheet.sNa + (bSubTable ? "\\" + sSubNo : std::string()) +
               tail;
    // With layout changes the sub-table's path is left out and the question names the report file
    // alone.
    if (bSubTable && layoutChanges.empty())
        return "当前报表：\n\n  " + sFilePath + "\n  " + sSubFilePath + tail;
    return "当前报表：\n\n  " + sFilePath + tail;
}

bool CVobbDoc::SaveModified()
{
    if (!IsReportModified())
        return true;
    const int answer =
        vo::fw::ShowMessage(QString::fromStdString(SavePrompt()), msg::YesNoCancel | msg::IconQuestion);
    if (answer == msg::IdCancel)
        return false;
    // True lets the caller go on. A failed save returns false and so holds it back, while No goes
    // on with the changes unsaved.
    if (answer == msg::IdYes)
        return DoFileSave();
    return true;
}

std::string CVobbDoc::PathName() const
{
    if (bInDatabase) {
        if (nNo < 0)
            return "新报表";
        std::string name = "(" + std::to_string(nNo) + ")" + sheet.sNa;
        if (bSubTable)
            name += "\\" + sSubNo;
        return name;
    }
    if (bSubTable)
        return sSubFilePath;
    return sFilePath.empty() ? std::string("新报表文件") : sFilePath;
}

void CVobbDoc::UpdateTitle()
{
    // The placeholder of a new report file is not a path and is left whole by the test below.
    std::string name = PathName();
    // A file shows its name; the path is the document's.
    if (!bInDatabase && (!sFilePath.empty() || bSubTable))
        name = std::filesystem::path(name).filename().string();
    // Typing changes nothing in a read-only report: the title says why.
    SetTitle(QString::fromStdString(CVoDoc::TitleOf(name) + (bReadOnly ? " [只读]" : "")));
}

bool CVobbDoc::CanSave() const
{
    return sheet.nRowNum > 0 && sheet.nColNum > 0 && !bReadOnly;
}

void CVobbDoc::SetStorageForm(bool inDatabase)
{
    // Only the flag and the title change here; number and paths stay, and nothing is written.
    bInDatabase = inDatabase;
    UpdateTitle();
}

void CVobbDoc::InsertRows(int start, int count)
{
    if (count <= 0 || bReadOnly)
        return;
    // A start outside the sheet means the end: with 5 rows, both -1 and 9 become 5. The log gets
    // this resolved position.
    const int at = start < 0 || start > sheet.nRowNum ? sheet.nRowNum : start;
    InsertSheetRows(sheet, at, count);
    // The order is column, row, column count, row count: 2 rows inserted at 5 are logged as {0, 5,
    // 0, 2}.
    layoutChanges.push_back({0, at, 0, count});
}

void CVobbDoc::InsertColumns(int start, int count)
{
    if (count <= 0 || bReadOnly)
        return;
    const int at = start < 0 || start > sheet.nColNum ? sheet.nColNum : start;
    InsertSheetColumns(sheet, at, count);
    layoutChanges.push_back({at, 0, count, 0});
}

void CVobbDoc::DeleteRowsColumns(int a, int b, int c, int d)
{
    if (bReadOnly)
        return;
    const int rows = sheet.nRowNum, cols = sheet.nColNum;
    DeleteSheetRowsColumns(sheet, a, b, c, d);
    // A deletion that left both counts as they were is not logged, as replaying it would alter
    // sub-tables for nothing. Negative counts mark an entry as a deletion.
    if (sheet.nRowNum != rows || sheet.nColNum != cols)
        layoutChanges.push_back({a, b, -c, -d});
}

bool CVobbDoc::ApplyLayoutChanges(const std::string& label, CVobbData& target) const
{
    // The log is only read, so the same steps can be replayed on one sub-table after another. The
    // edited sheet's counts go along with it.
    const int code = ReplayLayoutChanges(layoutChanges, target, sheet.nRowNum, sheet.nColNum);
    if (code == 0)
        return true;
    vo::fw::ShowMessage(QString::fromStdString(LayoutErrorText(label, code)), msg::Ok | msg::IconError);
    return false;
}
