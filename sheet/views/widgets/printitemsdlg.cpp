/*
 * Shows the print fields of one print item in a list and lets the user add, change, delete or
 * reset them, with the item's paper size edited below. The dialog sets the item code on the list
 * and then fills it; the code must be set first, because loading, the commands and the paper all
 * read it from the list. After a field is stored or deleted the list is read again from the
 * database, and the end of a refill signals the dialog to show the paper again. The dialog is
 * either in its normal state or in the paper state, in which items and list are locked until the
 * paper is confirmed or cancelled.
 */
#include "sheet/views/widgets/printitemsdlg.h"

#include "platform/db/database.h"
#include "sheet/views/printitems.h"
#include "sheet/views/widgets/printcoordchart.h"
#include "sheet/views/widgets/printfielddlg.h"
#include "ui/commands.h"
#include "ui/papertext.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace vo::ui;

// ---------------------------------------------------------------- the field list

CPrintFieldList::CPrintFieldList(vo::db::Database& db, QWidget* pParent) : CVoListCtrl(pParent), m_db(db)
{
    // The number has to stay in column 0, because NumberAt reads it back from there to find the
    // field a command is meant for. The second list gives the widths in the same order as the
    // captions, so both need the same length.
    SetColumns({QStringLiteral("序号"), QStringLiteral("字域名称"), QStringLiteral("打印坐标"),
                QStringLiteral("字高"), QStringLiteral("字粗"), QStringLiteral("斜体"),
                QStringLiteral("下划线"), QStringLiteral("字样"), QStringLiteral("打印宽度")},
               {60, 150, 120, 60, 60, 60, 60, 120, 150});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

QString CPrintFieldList::GetDatabaseName()
{
    return QString::fromStdString(m_db.Path());
}

// Clears the rows first, so an error thrown while loading leaves an empty list rather than the
// rows of another item. Filled is emitted once the rows stand, even if there are none, and makes
// the dialog read the paper size.
void CPrintFieldList::Fill()
{
    clear();
    std::vector<CPrintField> fields;
    // A count of 0 means the item has no stored fields. The defaults are then written and the
    // fields loaded a second time, so the rows come from the database in both cases.
    if (CPrintField::LoadList(m_nItemCode, fields, m_db) == 0) {
        printitems::WriteDefaultFields(m_nItemCode, window());
        CPrintField::LoadList(m_nItemCode, fields, m_db);
    }
    for (const CPrintField& field : fields)
        InsertRow(printitems::FieldRowTexts(field));
    emit Filled();
}

// A row outside the list gives -1, so callers can pass on a row index without checking it first
// and test the number instead.
int CPrintFieldList::NumberAt(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return -1;
    return GetItemText(row, 0).toInt();
}

void CPrintFieldList::SelectNumber(int number)
{
    clearSelection();
    FindAndSelect(QString::number(number), false);
}

bool CPrintFieldList::HasCommand(int nId) const
{
    return nId == kCmdCoordChart || nId == kCmdRestoreDefaults || CVoListCtrl::HasCommand(nId);
}

// Without an item everything is disabled, since a command would have no item code to work on.
// Deleting needs exactly one selected row whose number MayDeleteField allows.
bool CPrintFieldList::IsCommandEnabled(int nId)
{
    if (m_nItemCode == printitems::kNoItem)
        return false;
    switch (nId) {
    case ID_LIST_DELETE: {
        const QList<int> selected = GetSelectedIndexes();
        return selected.size() == 1 && printitems::MayDeleteField(NumberAt(selected.front()));
    }
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

void CPrintFieldList::InitPopupMenu(QMenu& menu)
{
    // The chart and the defaults come where 剪切 stood, after a separator.
    int place = 0;
    // If 剪切 is not in the menu, place ends at the number of actions and the new entries are
    // appended.
    const QList<QAction*> actions = menu.actions();
    while (place < actions.size() && actions[place]->data().toInt() != ID_EDIT_CUT)
        ++place;
    InsertMenuCommand(menu, place, kCmdCoordChart, QStringLiteral("打印坐标图"));
    InsertMenuCommand(menu, place + 1, kCmdRestoreDefaults, QStringLiteral("恢复默认值"));
    // The actions are read again because two were just inserted. With 剪切 at index 4, the new
    // entries take 4 and 5 and the separator goes before index 6, which is 剪切 itself. Past the end
    // value() gives a null action, and Qt then appends the separator.
    menu.insertSeparator(menu.actions().value(place + 2));
    // Removed last, because 剪切 marks the place for the insertions above.
    RemoveMenuCommands(menu, {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE});
}

// Handles the two commands of this list and leaves the rest to the base class. A database error
// raised on the way is shown here and the command still counts as handled, so the functions called
// from here need no handler of their own.
bool CPrintFieldList::OnCommand(int nId)
{
    try {
        if (nId == kCmdCoordChart) {
            PrintCoordChart();
            return true;
        }
        if (nId == kCmdRestoreDefaults) {
            RestoreDefaults();
            return true;
        }
        return CVoListCtrl::OnCommand(nId);
    } catch (const vo::db::DbError& e) {
        ShowDbError(window(), e);
        return true;
    }
}

int CPrintFieldList::RunFieldDialog(CPrintFieldDlg& dialog)
{
    return dialog.exec();
}

void CPrintFieldList::PrintCoordChart()
{
    CPrintCoordChart chart;
    chart.SetParentWindow(window());
    chart.OnFilePrint(CPrintLayout::kPrintDirect);
}

// Opens one dialog after another until one is not accepted, so several fields can be entered in a
// row. The list is refilled between two dialogs, and the field just stored is already selected
// when the next one opens.
void CPrintFieldList::OnNew()
{
    bool started = false;
    CPrintField previous;
    for (;;) {
        CPrintFieldDlg dialog(m_db, m_nItemCode, 0, true, window());
        // Each further field starts from the one just added.
        if (started)
            dialog.StartFrom(previous);
        if (RunFieldDialog(dialog) != QDialog::Accepted)
            return;
        previous = dialog.m_field;
        started = true;
        Fill();
        SelectNumber(previous.m_nNumber);
    }
}

// With no valid row selected NumberAt gives -1 and nothing opens.
void CPrintFieldList::OnModify()
{
    const int number = NumberAt(GetFirstSelectedItem());
    if (number < 0)
        return;
    CPrintFieldDlg dialog(m_db, m_nItemCode, number, false, window());
    if (RunFieldDialog(dialog) != QDialog::Accepted)
        return;
    Fill();
    // Selects by the number in the stored field, not by the old one, because the dialog can change
    // the number of a user's own field.
    SelectNumber(dialog.m_field.m_nNumber);
}

// Tests the selection and MayDeleteField again, so the rules hold even if the call did not pass
// through IsCommandEnabled. Deleting an item's last field leaves it without fields, and Fill then
// writes the defaults.
void CPrintFieldList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    const int row = selected.front();
    const int number = NumberAt(row);
    if (!printitems::MayDeleteField(number))
        return;
    printitems::DeleteField(m_db, m_nItemCode, number);
    Fill();
    // Keeps the selection near the deleted row: of 5 rows, deleting row 4 leaves 4 and selects row
    // 3, while deleting row 1 selects the row that moved up to 1.
    if (GetItemCount() > 0)
        SelectItem(std::min(row, GetItemCount() - 1));
}

// An answer other than yes leaves the fields as they are. Fill then shows the defaults and,
// through Filled, the paper.
void CPrintFieldList::RestoreDefaults()
{
    if (VoMessageBox(window(), QStringLiteral("真的要恢复默认值值？"), MsgIcon::Question,
                     MsgButtons::YesNo) != MB_RESULT_YES)
        return;
    printitems::WriteDefaultFields(m_nItemCode, window());
    Fill();
}

// ---------------------------------------------------------------- the dialog

CSpecialPrintDlg::CSpecialPrintDlg(vo::db::Database& db, QWidget* pParent)
    : CVoDlg(819, pParent, 128), m_db(db)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("特殊打印设置"));
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(new QLabel(QStringLiteral("打印项目："), this), 0, 0);
    m_pItems = new QComboBox(this);
    SetControlId(m_pItems, 1000);
    pGrid->addWidget(m_pItems, 0, 1, 1, 3);
    m_pNoItems = new QLabel(QStringLiteral("没有模块提供特殊打印项目。"), this);
    m_pNoItems->hide();
    pGrid->addWidget(m_pNoItems, 1, 0, 1, 4);
    m_pList = new CPrintFieldList(db, this);
    SetControlId(m_pList, 1004);
    pGrid->addWidget(m_pList, 2, 0, 1, 4);
    pGrid->addWidget(new QLabel(QStringLiteral("纸张尺寸："), this), 3, 0);
    m_pPaper = new QComboBox(this);
    m_pPaper->setEditable(true);
    SetControlId(m_pPaper, 1008);
    pGrid->addWidget(m_pPaper, 3, 1);
    m_pPaperButton = new QPushButton(QStringLiteral("纸张"), this);
    // In a Qt dialog push buttons are auto-default unless told otherwise, and Enter could press
    // this one instead of reaching OnOK.
    m_pPaperButton->setAutoDefault(false);
    SetControlId(m_pPaperButton, 1009);
    pGrid->addWidget(m_pPaperButton, 3, 2);
    m_pCancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_pCancelButton->setAutoDefault(false);
    SetControlId(m_pCancelButton, 1010);
    pGrid->addWidget(m_pCancelButton, 3, 3);
    pGrid->setColumnStretch(1, 1);
    resize(900, 480);

    connect(m_pPaperButton, &QPushButton::clicked, this, &CSpecialPrintDlg::OnPaperButton);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CSpecialPrintDlg::OnPaperCancel);
    connect(m_pItems, &QComboBox::currentIndexChanged, this, [this] { OnItemChanged(); });
    // The list tells the dialog when it was refilled, so the paper is also read again after its
    // own commands, such as restoring the defaults.
    connect(m_pList, &CPrintFieldList::Filled, this, [this] { ShowItemPaper(); });
}

CSpecialPrintDlg::~CSpecialPrintDlg() = default;

bool CSpecialPrintDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    std::vector<int> codes;
    CStrArray names;
    printitems::CollectItems(codes, names, this);
    {
        // Filling the box would otherwise emit currentIndexChanged and run OnItemChanged before
        // InitList has prepared the list. The item code is set and the fields are loaded
        // explicitly further down.
        const QSignalBlocker quiet(m_pItems);
        m_pItems->clear();
        for (std::size_t i = 0; i < codes.size() && i < names.size(); ++i)
            m_pItems->addItem(QString::fromStdString(printitems::ItemText(codes[i], names[i])));
        m_pItems->setCurrentIndex(m_pItems->count() > 0 ? 0 : -1);
    }
    m_pNoItems->setVisible(m_pItems->count() == 0);
    m_pPaper->addItems(PaperTexts());
    m_pList->InitList();
    m_pList->SetItemCode(ReadItemCode());
    FillFields();
    SetPaperState(false);
    m_pList->setFocus();
    return true;
}

// The code is parsed out of the entry's text, so that text must keep the form ItemText gave it in
// OnInitDialog.
int CSpecialPrintDlg::ReadItemCode() const
{
    if (m_pItems->currentIndex() < 0)
        return printitems::kNoItem;
    return printitems::ItemCode(m_pItems->currentText().toStdString());
}

void CSpecialPrintDlg::OnItemChanged()
{
    const int code = ReadItemCode();
    // Choosing the item already listed does not load it again.
    if (code == m_pList->ItemCode())
        return;
    m_pList->SetItemCode(code);
    FillFields();
}

// Without an item Fill is not called and Filled does not come, so the paper is refreshed directly
// here.
void CSpecialPrintDlg::FillFields()
{
    try {
        if (m_pList->ItemCode() == printitems::kNoItem) {
            m_pList->clear();
            ShowItemPaper();
        } else {
            m_pList->Fill();
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
}

// Without an item, or if loading fails, the size shown is whatever the layout object holds at that
// point, starting from its defaults.
void CSpecialPrintDlg::ShowItemPaper()
{
    CPrintLayout paper;
    try {
        if (m_pList->ItemCode() != printitems::kNoItem)
            paper.LoadPaperSize(m_pList->ItemCode(), m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    ShowPaper(paper.m_nPaperWidth, paper.m_nPaperHeight);
}

void CSpecialPrintDlg::ShowPaper(int width, int length)
{
    // The index is set before the text, because in an editable box choosing an entry replaces the
    // edit text. The text is also kept in m_strPaper, to which cancelling returns.
    m_pPaper->setCurrentIndex(FindPaperText(width, length));
    m_strPaper = PaperDisplayText(width, length);
    m_pPaper->setEditText(m_strPaper);
}

// Locking the items and the list while the paper is edited keeps the item code the same from the
// first click to the saving one.
void CSpecialPrintDlg::SetPaperState(bool on)
{
    m_bPaperState = on;
    m_pItems->setEnabled(!on);
    m_pList->setEnabled(!on);
    m_pPaper->setEnabled(on);
    m_pCancelButton->setVisible(on);
    m_pCancelButton->setEnabled(on);
    m_pPaperButton->setText(on ? QStringLiteral("确认") : QStringLiteral("纸张"));
    if (on)
        m_pPaper->setFocus();
}

// The first click only switches to the paper state; the second reads, checks and saves the text. A
// refused text or a database error keeps the paper state and what was typed, so the user can
// correct it or cancel.
void CSpecialPrintDlg::OnPaperButton()
{
    const int code = m_pList->ItemCode();
    if (code <= 0)
        return;
    if (!m_bPaperState) {
        SetPaperState(true);
        return;
    }
    int width = 0;
    int length = 0;
    const CLayoutRefusal refusal = printitems::ReadPaperText(m_pPaper->currentText(), width, length);
    if (refusal) {
        VoMessageBox(this, QString::fromStdString(refusal.text), MsgIcon::Error);
        m_pPaper->setFocus();
        return;
    }
    CPrintLayout paper;
    paper.m_nPaperWidth = width;
    paper.m_nPaperHeight = length;
    try {
        paper.SavePaperSize(code, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        m_pPaper->setFocus();
        return;
    }
    // Replaces the typed text by the display form of the saved size and makes it the new text for
    // a later cancel.
    ShowPaper(width, length);
    SetPaperState(false);
}

void CSpecialPrintDlg::OnPaperCancel()
{
    if (!m_bPaperState)
        return;
    // The text shown before the paper was edited, as it was shown then.
    const QString before = m_strPaper;
    m_pPaper->setCurrentIndex(m_pPaper->findText(before));
    m_pPaper->setEditText(before);
    SetPaperState(false);
}

// The base class is not called, so the dialog stays open. In the paper state OK does nothing, and
// the paper is stored through its own button.
void CSpecialPrintDlg::OnOK()
{
    if (!m_bPaperState && m_pList->IsCommandAvailable(ID_LIST_MODIFY))
        m_pList->OnCommand(ID_LIST_MODIFY);
}
