/*
 * Runs a three-step wizard that writes ticked data columns of a sheet document to a text file. The
 * sheet owns one CSaveAsText, and its pages refer to it for the column rows, the text and the
 * file; the pages themselves just gather input and set the wizard buttons. The preview and save
 * pages read the ticks straight from the first page each time, so a changed choice reaches both
 * without being copied. A refused save keeps the wizard open so that the file name can be changed.
 */
#include "sheet/widgets/saveastextsheet.h"

#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/vodoc.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/waitpopup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace msg = vo::fw::msg;
using namespace vo::ui;

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

const char kHelpText[] = "\n\t操 作 提 示\n\n"
                         "    请在本页对话框下方的编辑框中录入即将生成的文本文件的"
                         "全路径名，然后单击“完成”按扭即可。\n"
                         "    这里生成的文本文件可以用Windows的“记事本”程序（或其他"
                         "能打开文本文件的程序）来打开。\n"
                         "行之间用“\\n”（ASCII码为10）分隔。";

} // namespace

// ---- the column list -----------------------------------------------------------

CTextColumnList::CTextColumnList(QWidget* pParent) : CVoListCtrl(pParent)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"栏序", "栏名称", "栏公式", "栏类型", "值类型", "对齐方式", "显示宽度", "编辑宽度",
                "至少小数位", "至多小数位", "放缩因子"},
               {50, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75});
    AddExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(true);
}

void CTextColumnList::InitPopupMenu(QMenu& menu)
{
    // Rows here can be ticked but not edited, so the editing and clipboard commands leave the
    // popup.
    RemoveMenuCommands(menu, {ID_LIST_NEW, ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_CUT,
                              ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL});
}

Qt::Alignment CTextColumnList::GetColumnFormat(int nColumn)
{
    // Columns 0 to 2 (number, name, formula) read from the left; from column 3 on the short values
    // are centred.
    return nColumn < 3 ? Qt::AlignLeft : Qt::AlignHCenter;
}

// ---- 选择输出栏 ---------------------------------------------------------------------

CSaveAsTextPage1::CSaveAsTextPage1(CSaveAsText& text, QWidget* pParent)
    : CVoPropertyPage(847, QStringLiteral("选择输出栏"), pParent), m_text(text)
{
    m_pList = new CTextColumnList(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    // The check box lives in column 0, so changes to other cells are ignored. Ticks set while the
    // list is being filled are ignored too.
    connect(m_pList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!m_bFilling && column == 0)
            UpdateButtons(false);
    });
}

bool CSaveAsTextPage1::OnInitDialog()
{
    m_pList->InitList();
    // Inserting and ticking rows raises itemChanged; the flag keeps the handler from working out
    // the buttons over a half-filled list.
    m_bFilling = true;
    std::string choice;
    try {
        choice = m_text.RememberedChoice();
    } catch (const vo::db::DbError&) {
        // Without the remembered choice nothing is ticked.
    }
    // Row n of the list stands for data column n. Chosen() relies on this when it returns row
    // numbers as column indexes, so the rows must not be sorted or filtered.
    int row = 0;
    for (const std::vector<std::string>& texts : m_text.ColumnRows()) {
        QStringList cells;
        for (const std::string& t : texts)
            cells << Q(t);
        m_pList->InsertRow(cells);
        m_pList->SetCheck(row, CSaveAsText::IsChosen(choice, row));
        ++row;
    }
    m_bFilling = false;
    return true;
}

std::vector<int> CSaveAsTextPage1::Chosen() const
{
    std::vector<int> chosen;
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (m_pList->GetCheck(i))
            chosen.push_back(i);
    return chosen;
}

void CSaveAsTextPage1::UpdateButtons(bool bNeedRows)
{
    // With two ticks and RowCount() at 0, true gives no Next and false gives Next. Back is left
    // out because no page comes before this one.
    const bool next = !Chosen().empty() && (!bNeedRows || m_text.RowCount() > 0);
    GetSheet()->SetWizardButtons(next ? unsigned{CVoPropertySheet::PSWIZB_NEXT} : 0U);
}

bool CSaveAsTextPage1::OnSetActive()
{
    // The buttons belong to the sheet, so each page sets its own on becoming active; otherwise
    // Back would stay on after returning from the preview.
    UpdateButtons(true);
    return true;
}

// ---- 预览 -------------------------------------------------------------------------

CSaveAsTextPage2::CSaveAsTextPage2(CSaveAsText& text, const CSaveAsTextPage1& columns, QWidget* pParent)
    : CVoPropertyPage(848, QStringLiteral("预览"), pParent), m_text(text), m_columns(columns)
{
    m_pPreview = new QPlainTextEdit(this);
    m_pPreview->setReadOnly(true);
    m_pPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    CVoDlg::SetControlId(m_pPreview, 1003);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPreview);
}

bool CSaveAsTextPage2::OnSetActive()
{
    GetSheet()->SetWizardButtons(CVoPropertySheet::PSWIZB_BACK | CVoPropertySheet::PSWIZB_NEXT);
    // Built anew on each visit, because the user may have gone back and changed the ticks.
    m_pPreview->setPlainText(Q(m_text.Text(m_columns.Chosen(), "\n")));
    return true;
}

// ---- 保存 -------------------------------------------------------------------------

CSaveAsTextPage3::CSaveAsTextPage3(CSaveAsText& text, const CSaveAsTextPage1& columns, QWidget* pParent)
    : CVoPropertyPage(849, QStringLiteral("保存"), pParent), m_text(text), m_columns(columns)
{
    m_pHelp = new QPlainTextEdit(this);
    m_pHelp->setReadOnly(true);
    CVoDlg::SetControlId(m_pHelp, 1004);
    m_pFileName = new CMaskEdit(this);
    CVoDlg::SetControlId(m_pFileName, 1005);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pHelp, 1);
    layout->addWidget(new QLabel(QStringLiteral("文件名："), this));
    layout->addWidget(m_pFileName);
}

bool CSaveAsTextPage3::OnInitDialog()
{
    // The colon, slash and backslash stay allowed, since a full path is expected here.
    m_pFileName->SetMask(QStringLiteral("STRING NOT ?*\"<>|"), 0, 0);
    m_pFileName->LimitText(260);
    std::string name;
    m_text.Doc().DefaultTextFileName(name);
    m_pFileName->setText(Q(name));
    m_pHelp->setPlainText(QString::fromUtf8(kHelpText));
    return true;
}

bool CSaveAsTextPage3::OnSetActive()
{
    GetSheet()->SetWizardButtons(CVoPropertySheet::PSWIZB_BACK | CVoPropertySheet::PSWIZB_FINISH);
    return true;
}

bool CSaveAsTextPage3::OnWizardFinish()
{
    CWaitPopup wait;
    CLayoutRefusal refusal;
    try {
        refusal = m_text.Save(m_pFileName->text().toStdString(), m_columns.Chosen());
    } catch (const vo::db::DbError& e) {
        // A database error becomes an ordinary refusal, so both kinds of failure take the same
        // path below.
        refusal = {e.UserMessageWithEngine(), 0, true};
    }
    // Hidden before a message box opens; left to its destructor, the popup would stay up until the
    // user had answered.
    wait.Hide();
    if (refusal) {
        vo::fw::ShowMessage(Q(refusal.text), msg::Ok | msg::IconError);
        m_pFileName->setFocus();
        return false;
    }
    vo::fw::ShowMessage(QStringLiteral("保存完毕！"), msg::Ok | msg::IconInformation);
    return true;
}

// ---- the wizard ---------------------------------------------------------------------

CSaveAsTextSheet::CSaveAsTextSheet(CVoDoc& doc, QWidget* pParent)
    : CVoPropertySheet(QStringLiteral("保存为文本文档"), pParent), m_text(doc)
{
    // The first page must exist before the other two, which bind a reference to it.
    m_pPage1 = new CSaveAsTextPage1(m_text, this);
    m_pPage2 = new CSaveAsTextPage2(m_text, *m_pPage1, this);
    m_pPage3 = new CSaveAsTextPage3(m_text, *m_pPage1, this);
    for (CVoPropertyPage* page : std::initializer_list<CVoPropertyPage*>{m_pPage1, m_pPage2, m_pPage3})
        AddPage(page);
    SetWizardMode();
    resize(640, 420);
}

CSaveAsTextSheet::~CSaveAsTextSheet() = default;

int RunSaveAsText(CVoDoc& doc, QWidget* pParent)
{
    CSaveAsTextSheet sheet(doc, pParent ? pParent : VoMainWindow());
    return sheet.exec();
}
