/*
 * Shows the payroll summary by department and asks for the month, pay format and departments it is
 * made from. The template puts the dialog in place on the document class; the dialog is filled
 * from the document, and after OK its choice is written back. Inside the dialog the chosen month
 * and format are passed on to the department list as they change. The view leaves layout and
 * drawing to its base, except where the department names stand in for their codes.
 */
#include "payroll/widgets/gzsumview.h"

#include "payroll/widgets/gzeditview.h"
#include "payroll/widgets/paylistedit.h"

#include "ledger/widgets/setuphelp.h"
#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "payroll/gzsumdoc.h"
#include "payroll/payrollmodule.h"
#include "platform/db/database.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// RunOnSheetChoice copies the choice both ways, so the dialog and the document must both have
// m_month, m_format and m_depts. Without a database there is nothing to choose from and the answer
// is false.
bool RunSummaryDialog(CSumGzDoc& doc)
{
    if (!doc.m_pDatabase)
        return false;
    CPaySumOpenDlg dlg(*doc.m_pDatabase, VoMainWindow());
    return RunOnSheetChoice(dlg, doc);
}

} // namespace

// ---- the view ----

CSumGzView::CSumGzView() = default;

CSumGzDoc* CSumGzView::SumDoc() const
{
    return dynamic_cast<CSumGzDoc*>(GetDocument());
}

// The foot row count and the starting column are set before the base lays the sheet out, and the
// code column's caption is dealt with after it. With a single data column the caret starts in
// column 0.
void CSumGzView::InitLayout()
{
    m_nBodyFootRows = 1;
    // The first item column, past the department code.
    if (const CSumGzDoc* doc = SumDoc())
        m_nCol = doc->m_nDataCols > 1 ? 1 : 0;
    CForthView::OnInitLayout();
    if (const CSumGzDoc* doc = SumDoc(); doc && doc->CodeShowsName())
        HeadCodeColumnAsNames(*this, *doc, CSumGzDoc::kCode, CSumGzDoc::kName);
}

// The document is asked first; the base resolves what the document has no text for.
void CSumGzView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    if (!TakeDocumentField(SumDoc(), field))
        CForthView::ResolveSystemField(dc, field);
}

// Draws the row's name in the code column and returns true. False leaves the cell to the usual
// drawing, as for other areas, other columns and rows past the document's own.
bool CSumGzView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CSumGzDoc* doc = SumDoc();
    if (!doc || area != "TEXT" || row >= doc->GetRowCount() || col != doc->FindDataColumn(CSumGzDoc::kCode) ||
        !doc->CodeShowsName())
        return false;
    // The alignments are kept by layout column, so the data column is translated before the
    // lookup.
    DrawCellAt(row, col, dc, doc->RowName(row), doc->m_aligns.GetAt(doc->LayoutColumn(col)), "TEXT", 0);
    return true;
}

// ---- the month list ----

CPayMonthList::CPayMonthList(QWidget* parent) : CYearFileList(parent)
{
    // Validate takes the first selected month, so more than one must not be selectable.
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPayMonthList::Refill()
{
    // Without this a second call would list the months twice. The selection goes too, which is why
    // OnInitDialog selects the month after the refill.
    clear();
    std::vector<std::string> months;
    Change([&] { CGzMenRec::LoadMonths(months, *m_pDatabase); });
    for (const std::string& m : months)
        InsertRow({Q(m)}, 0);
}

void CPayMonthList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    // The list of actions is a copy, so removing from the menu inside the loop does not shift the
    // index.
    const QList<QAction*> actions = menu.actions();
    for (int i = 0; i < actions.size(); ++i) {
        const int id = actions[i]->data().toInt();
        switch (id) {
        case ID_LIST_NEW:
        case ID_LIST_OPEN:
        case ID_LIST_MODIFY:
        case ID_LIST_DELETE:
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
        case ID_EDIT_PASTE:
            menu.removeAction(actions[i]);
            break;
        case ID_EDIT_SELECT_ALL:
            menu.removeAction(actions[i]);
            // Looks at the neighbour in the copied list and takes away the separator right before
            // the command, which would otherwise be left with nothing under it.
            if (i > 0 && actions[i - 1]->isSeparator())
                menu.removeAction(actions[i - 1]);
            break;
        default:
            break;
        }
    }
}

// Refuses the same ids that InitPopupMenu removes, so they stay off outside the menu as well. Keep
// the two lists alike.
bool CPayMonthList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_SELECT_ALL:
        return false;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

void CPayMonthList::GetIcons(QList<QIcon>& icons)
{
    icons.push_back(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

// ---- dialog 913 ----

CPaySumOpenDlg::CPaySumOpenDlg(vo::db::Database& db, QWidget* parent)
    : CVoDlg(913, parent, 128), m_months(this), m_deptList(this), m_db(db)
{
    setWindowTitle(QStringLiteral("工资汇总"));
    // Both lists need the database before OnInitDialog refills them.
    m_months.m_pDatabase = &db;
    m_deptList.m_pDatabase = &db;
    m_deptList.m_bPicker = true;
    m_deptList.m_onOpen = [this] { accept(); };
    SetControlId(&m_months, 1027);
    m_pFormat = new QComboBox(this);
    SetControlId(m_pFormat, 1028);
    SetControlId(&m_deptList, 1034);
    m_months.m_onChanged = [this] { OnMonthSelChanged(); };
    // activated comes from a choice by the user and not from setCurrentIndex, so OnInitDialog has
    // to call OnFormatCloseUp itself.
    connect(m_pFormat, &QComboBox::activated, this, [this] { OnFormatCloseUp(); });
    auto* ok = new QPushButton(QStringLiteral("&H.汇总"), this);
    BindOk(ok);
    auto* cancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(cancel);
    auto* layout = new QGridLayout(this);
    auto* monthLabel = new QLabel(QStringLiteral("月份："), this);
    monthLabel->setBuddy(&m_months);
    auto* formatLabel = new QLabel(QStringLiteral("工资表格式："), this);
    formatLabel->setBuddy(m_pFormat);
    layout->addWidget(monthLabel, 0, 0);
    layout->addWidget(&m_months, 1, 0, 3, 1);
    layout->addWidget(formatLabel, 0, 1);
    layout->addWidget(m_pFormat, 0, 2);
    layout->addWidget(&m_deptList, 1, 1, 3, 2);
    layout->addLayout(MakeButtonRow({ok, cancel}), 4, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    resize(460, 320);
}

bool CPaySumOpenDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // After a database error the box stays empty and the dialog still opens; Validate then refuses
    // OK for want of a format.
    try {
        for (const std::string& text : CGzFmtRec::ComboTexts(m_db))
            m_pFormat->addItem(Q(text));
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // m_format holds the first character of an entry, so "2" finds the entry that begins with 2.
    // Without a match findText gives -1 and nothing is selected.
    m_pFormat->setCurrentIndex(m_format.empty() ? -1 : m_pFormat->findText(Q(m_format), Qt::MatchStartsWith));
    paylist::InitGridLists({&m_months, &m_deptList});
    m_months.SetColumns({QStringLiteral("月份")}, {60});
    m_months.Refill();
    if (!m_month.empty())
        m_months.FindAndSelect(Q(m_month), false);
    m_deptList.SetColumns({QStringLiteral("序号"), QStringLiteral("名称")}, {50, 200});
    m_deptList.Refill();
    // The earlier choice is restored by comparing the codes in column 0. A department that is no
    // longer listed is passed over.
    m_deptList.clearSelection();
    for (const std::string& d : m_depts)
        for (int i = 0; i < m_deptList.GetItemCount(); ++i)
            if (m_deptList.GetItemText(i, 0).toStdString() == d)
                m_deptList.SelectItem(i);
    // Handed over directly, as the user has not yet picked a month in this dialog.
    m_deptList.m_month = m_month;
    OnFormatCloseUp();
    return true;
}

void CPaySumOpenDlg::OnMonthSelChanged()
{
    // Without a selected month the department list gets an empty one, not the month chosen before.
    const QList<int> selected = m_months.GetSelectedIndexes();
    m_deptList.m_month = selected.size() == 1 ? m_months.GetItemText(selected.front(), 0).toStdString()
                                              : std::string();
}

void CPaySumOpenDlg::OnFormatCloseUp()
{
    const QString text = m_pFormat->currentIndex() >= 0 ? m_pFormat->currentText() : QString();
    m_deptList.m_fmt = text.isEmpty() ? std::string() : text.left(1).toStdString();
}

// Checks month, format and departments in that order and stops at the first one missing. Fields
// already filled by then do no harm to the document, since RunOnSheetChoice copies them after OK
// has been accepted.
bool CPaySumOpenDlg::Validate()
{
    const QList<int> months = m_months.GetSelectedIndexes();
    if (months.isEmpty())
        return RefuseField(this, "请选择要汇总数据的月份！", &m_months);
    m_month = m_months.GetItemText(months.front(), 0).toStdString();
    if (m_pFormat->currentIndex() < 0 || m_pFormat->currentText().isEmpty())
        return RefuseField(this, "请选择要汇总数据的表格式！", m_pFormat);
    m_format = m_pFormat->currentText().left(1).toStdString();
    // Still holds the departments from the document or from a refused OK, which would otherwise be
    // added to.
    m_depts.clear();
    for (int i : m_deptList.GetSelectedIndexes())
        m_depts.push_back(m_deptList.GetItemText(i, 0).toStdString());
    if (m_depts.empty())
        return RefuseField(this, "请选择参与数据汇总的部门！", &m_deptList);
    return true;
}

// ---- the template ----

std::unique_ptr<CVoDocTemplate> MakePaySummaryTemplate()
{
    // Must be set on the class before a summary document asks for its month, format and
    // departments.
    CSumGzDoc::SetParamDialog(RunSummaryDialog);
    auto made = std::make_unique<CVoDocTemplate>(
        gz::kMenuResource, [] { return static_cast<vo::fw::Document*>(new CSumGzDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CSumGzView); }, CSumGzDoc::kTemplate, 0);
    made->SetModuleNumber(gz::kModuleNumber);
    made->AddEntry(0, "工资汇总表", "按部门汇总工资表", 1, "0606", 642);
    return made;
}
