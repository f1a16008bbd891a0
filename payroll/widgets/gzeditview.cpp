/*
 * Shows a pay sheet for editing or query, asks for its department, format and month, and builds
 * the templates that open both. MakePaySheetTemplates installs RunSheetDialog in the document
 * class, so opening a sheet leads to CPayDeptMonthDlg, whose choice goes into the document. The
 * view reads rows and columns from that document through SheetDoc and adds payroll's rules to the
 * CForthView behaviour: which cells may be typed in, when a figure is refused, and how amounts and
 * totals are drawn. When the layout leaves out the name column, heads, cell values and painting
 * put the name in the code column.
 */
#include "payroll/widgets/gzeditview.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookwait.h"
#include "ledger/widgets/setuphelp.h"
#include "payroll/gzdefs.h"
#include "payroll/gzeditdoc.h"
#include "payroll/gzguard.h"
#include "payroll/gzmonthly.h"
#include "payroll/payrollmodule.h"
#include "payroll/widgets/paylistedit.h"
#include "platform/db/database.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "sheet/views/totalrow.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace vo::ui;

namespace {

constexpr int kCmdCut = 57635;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Without a database there is nothing to choose from, so the opening counts as cancelled.
// copyOffer lets the dialog fill an empty month from the latest one in Validate.
bool RunSheetDialog(CGzEditDoc& doc, bool copyOffer)
{
    if (!doc.m_pDatabase)
        return false;
    CPayDeptMonthDlg dlg(*doc.m_pDatabase, VoMainWindow());
    dlg.m_bOfferCopy = copyOffer;
    return RunOnSheetChoice(dlg, doc);
}

} // namespace

// ---- the view ----

CGzEditView::CGzEditView()
{
    AddCommand(kCmdRunFormulas, [this] { OnRunFormulas(); });
    AddUpdate(kCmdRunFormulas,
              [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(kCmdRunFormulas)); });
}

CGzEditDoc* CGzEditView::SheetDoc() const
{
    return dynamic_cast<CGzEditDoc*>(GetDocument());
}

void CGzEditView::InitLayout()
{
    m_nBodyFootRows = 1;
    m_bEnterMovesDown = 1;
    // The first column past the employee code.
    if (const CGzEditDoc* doc = SheetDoc())
        m_nCol = doc->m_nDataCols > 1 ? 1 : 0;
    CForthView::OnInitLayout();
    if (const CGzEditDoc* doc = SheetDoc(); doc && doc->FindDataColumn(CGzEditDoc::kName) < 0)
        HeadCodeColumnAsNames(*this, *doc, CGzEditDoc::kCode, CGzEditDoc::kName);
}

bool CGzEditView::OnKeyDown(QKeyEvent& event)
{
    // Dropping the keypad flag lets the keypad's Enter count as plain Enter. With ten body rows
    // the base class handles rows 0 to 8 and the code below takes over on row 9.
    const auto mods = event.modifiers() & ~Qt::KeypadModifier;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter || mods != Qt::NoModifier || m_sArea != "TEXT" || m_nRow + 1 < m_nBodyRows)
        return CForthView::OnKeyDown(event);
    // No row below to move to: the typed value is taken where it stands and
    // the cell leaves its entry, as the cells left by Enter above it do.
    std::string text, type;
    int width = 0, decimals = 0;
    // AfterCellEdit runs just for the held cell with a changed text, so Enter on an untouched cell
    // does not mark the sheet modified. It comes before SaveCurrentCell, so a refused figure is
    // put back first.
    if (m_nHeldRow == m_nRow && m_nHeldCol == m_nCol && m_sHeldArea == m_sArea &&
        GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0) && text != m_sEntryText)
        AfterCellEdit(text, m_nRow, m_nCol, m_sArea);
    SaveCurrentCell();
    CloseEntry();
    Redraw();
    return true;
}

bool CGzEditView::CanEditCell(int /*row*/, int col, const std::string& area)
{
    const CGzEditDoc* doc = SheetDoc();
    return doc && !doc->ReadOnly() && area == "TEXT" && col >= 0 && col < doc->m_nDataCols && doc->ItemOf(col) > 0;
}

// Swaps the name in after the base class has filled type and width. PaintCellCustom makes the same
// choice for drawing, so the two have to change together.
int CGzEditView::GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                              int& width, int& decimals, int flag)
{
    const int got = CForthView::GetCellValue(row, col, area, text, type, width, decimals, flag);
    const CGzEditDoc* doc = SheetDoc();
    if (got && doc && area == "TEXT" && row >= 0 && row < doc->GetRowCount() &&
        col == doc->FindDataColumn(CGzEditDoc::kCode) && doc->FindDataColumn(CGzEditDoc::kName) < 0)
        text = doc->RowName(row);
    return got;
}

void CGzEditView::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CGzEditDoc* doc = SheetDoc();
    // The old value goes back before the message shows, and the return skips SetModified, so a
    // refused figure leaves no change to store.
    if (doc && area == "TEXT" && !doc->FitsColumn(col, text)) {
        PutBackRefusedEdit(row, col, area);
        gz::Refuse(kAmountOutOfBounds);
        return;
    }
    // A typed figure is a change to store: closing the sheet asks for it.
    if (doc)
        doc->SetModified(true);
    RedrawTotals();
}

void CGzEditView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    if (!TakeDocumentField(SheetDoc(), field))
        CForthView::ResolveSystemField(dc, field);
}

void CGzEditView::AddContextMenuItems(QMenu* popup)
{
    const CGzEditDoc* doc = SheetDoc();
    if (doc && !doc->ReadOnly())
        InsertContextItems(popup, kCmdCut, {{kCmdRunFormulas, "生成工资表计算栏\tF5"}, {0, {}}});
}

bool CGzEditView::IsCommandEnabled(int id)
{
    if (id != kCmdRunFormulas)
        return true;
    const CGzEditDoc* doc = SheetDoc();
    return doc && !doc->ReadOnly();
}

void CGzEditView::OnRunFormulas()
{
    CGzEditDoc* doc = SheetDoc();
    // Tested again here, so a call that does not come through the enabled menu entry still leaves
    // a read-only sheet alone.
    if (!doc || !IsCommandEnabled(kCmdRunFormulas))
        return;
    try {
        const CBookWait wait;
        doc->RunColumnFormulas();
    } catch (const vo::db::DbError& e) {
        ShowDbError(nullptr, e);
    }
    // Reached after a database error as well, so rows the run may have filled are shown and count
    // as a change.
    doc->SetModified(true);
    RefreshScrollSizes(true);
    Redraw();
}

// True means the cell is drawn here, false leaves it to the caller: text columns, rows past the
// data, and the code column while the name has its own.
bool CGzEditView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CGzEditDoc* doc = SheetDoc();
    if (!doc || area != "TEXT" || row >= doc->GetRowCount() || col < 0 || col >= doc->m_nDataCols)
        return false;
    const auto layout = static_cast<std::size_t>(doc->LayoutColumn(col));
    const std::string& align = doc->m_aligns.GetAt(static_cast<int>(layout));
    if (col == doc->FindDataColumn(CGzEditDoc::kCode)) {
        if (doc->FindDataColumn(CGzEditDoc::kName) >= 0)
            return false;
        DrawCellAt(row, col, dc, doc->RowName(row), align, "TEXT", 0);
        return true;
    }
    if (!CFormStruct::IsNumberType(doc->m_types.GetAt(static_cast<int>(layout))))
        return false;
    // Amounts without thousands groups.
    const std::string& cell = doc->m_rows[static_cast<std::size_t>(row)].GetAt(col);
    // Commas go before formatting, so 1,234.5 is read as 1234.5, and again after it, since the
    // formatted text may bring groups of its own.
    const std::string text = RemoveChars(
        CellFigureText(RemoveChars(cell, ","), doc->m_minDecimals[layout], doc->m_maxDecimals[layout]), ",");
    DrawCellAt(row, col, dc, text, align, "TEXT", 0);
    return true;
}

void CGzEditView::DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc)
{
    CGzEditDoc* doc = SheetDoc();
    if (!doc)
        return;
    // As the framework's total row, without thousands groups.
    const CTotalRow totals(*doc);
    for (int col = 0; col < totals.Columns() && col < texts.GetSize(); ++col)
        if (totals.IsSummed(col))
            DrawCellAt(0, col, dc, RemoveChars(totals.DrawnText(col, texts.GetAt(col)), ","), "RIGHT", "FORMFOOT",
                       0);
}

void CGzEditView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    const CGzEditDoc* doc = SheetDoc();
    if (!doc)
        return;
    const int code = doc->FindDataColumn(CGzEditDoc::kCode);
    if (code < 0)
        return;
    // The rows the total row covers, as the view's totals take them.
    const bool perPage = doc->m_entry.m_nMarker != 0;
    const int rowCount = std::min(m_nBodyRows, doc->GetRowCount());
    // RowRange gives the end as the row after the last, while CountEmployees takes the last row
    // itself: a range of 0 to 20 counts rows 0 to 19. On screen the row count stands in for the
    // page length.
    const auto [first, end] = CTotalRow::RowRange(dc.IsPrinting(), perPage, GetScrollTop(dc),
                                                  dc.IsPrinting() ? GetRowsPerPage(dc) : rowCount, rowCount);
    std::string caption = CTotalRow::CaptionText(dc.IsPrinting(), perPage,
                                                 doc->m_displayWidths[static_cast<std::size_t>(code)]);
    const std::string count = std::to_string(doc->CountEmployees(first, end - 1)) + "人";
    // The head count goes under the name column, else under the bank column; with neither it is
    // joined to the caption in the code column.
    int countColumn = doc->FindDataColumn(CGzEditDoc::kName);
    if (countColumn < 0)
        countColumn = doc->FindDataColumn(CGzEditDoc::kBank);
    if (countColumn < 0)
        caption += count;
    else
        DrawCellAt(0, countColumn, dc, count, "MID", "FORMFOOT", 0);
    DrawCellAt(0, code, dc, caption, "MID", "FORMFOOT", 0);
}

void HeadCodeColumnAsNames(CForthView& view, const CVoDoc& doc, int codeCode, int nameCode)
{
    const int code = doc.FindDataColumn(codeCode);
    if (code < 0)
        return;
    const CFormStruct& layout = doc.m_form;
    const auto at = static_cast<std::size_t>(doc.LayoutColumn(code));
    if (at >= layout.m_formulas.size())
        return;
    const std::string codeCaption = CFormStruct::CaptionOf(layout.m_formulas[at]);
    std::string nameCaption;
    // Searches the layout's full list, where the name column keeps its caption while it is not
    // shown. The hundreds are dropped, so types 98 and 198 both match 98.
    for (const CFormulaItem& f : layout.m_formulas)
        if (f.nType % 100 == nameCode) {
            nameCaption = CFormStruct::CaptionOf(f);
            break;
        }
    if (nameCaption.empty())
        return;
    // Only the code column's own head: a block over several columns or a
    // head the user worded himself keeps its words.
    for (CTopWordItem& block : view.m_form.m_topWords)
        if (block.nCol1 == code + 1 && block.nCol2 == code + 1 && block.sWords == codeCaption)
            block.sWords = nameCaption;
}

// ---- dialog 910 ----

CPayDeptMonthDlg::CPayDeptMonthDlg(vo::db::Database& db, QWidget* parent)
    : CVoDlg(910, parent, 128), m_deptList(this), m_db(db)
{
    setWindowTitle(QStringLiteral("选择部门和月份"));
    m_deptList.m_pDatabase = &db;
    m_deptList.m_bPicker = true;
    m_deptList.m_onOpen = [this] { accept(); };
    SetControlId(&m_deptList, 1018);
    m_pFormat = new QComboBox(this);
    SetControlId(m_pFormat, 1020);
    m_pMonth = new QComboBox(this);
    SetControlId(m_pMonth, 1019);
    // activated fires on the user's choice and not on setCurrentIndex, so OnInitDialog hands the
    // first month and format to the list itself. The format code is the first character of the
    // shown text.
    connect(m_pFormat, &QComboBox::activated, this, [this] {
        m_format = m_pFormat->currentIndex() >= 0 ? m_pFormat->currentText().left(1).toStdString() : std::string();
        m_deptList.m_fmt = m_format;
    });
    connect(m_pMonth, &QComboBox::activated, this, [this] {
        m_month = m_pMonth->currentIndex() >= 0 ? m_pMonth->currentText().toStdString() : std::string();
        m_deptList.m_month = m_month;
    });
    auto* ok = new QPushButton(QStringLiteral("&O.打开"), this);
    BindOk(ok);
    auto* cancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(cancel);
    auto* layout = new QGridLayout(this);
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label("&D.部门：", &m_deptList), 0, 0, 1, 2);
    layout->addWidget(&m_deptList, 1, 0, 1, 2);
    layout->addWidget(label("&F.格式:", m_pFormat), 2, 0);
    layout->addWidget(m_pFormat, 2, 1);
    layout->addWidget(label("&M.月份:", m_pMonth), 3, 0);
    layout->addWidget(m_pMonth, 3, 1);
    layout->addLayout(MakeButtonRow({ok, cancel}), 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(400, 360);
}

bool CPayDeptMonthDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QString::asprintf("%02d", m));
    // Months are listed as 01 to 12, the two-digit form m_month holds; an empty month finds no
    // entry and leaves the box without a choice.
    m_pMonth->setCurrentIndex(m_pMonth->findText(Q(m_month)));
    try {
        for (const std::string& text : CGzFmtRec::ComboTexts(m_db))
            m_pFormat->addItem(Q(text));
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // m_format is one character, so it is matched by the start of the text. An empty format is
    // handled apart because any text starts with the empty string.
    m_pFormat->setCurrentIndex(m_format.empty() ? -1 : m_pFormat->findText(Q(m_format), Qt::MatchStartsWith));
    if (!m_bMulti)
        m_deptList.setSelectionMode(QAbstractItemView::SingleSelection);
    paylist::InitGridLists({&m_deptList});
    m_deptList.SetColumns({QStringLiteral("序号"), QStringLiteral("名称")}, {50, 270});
    m_deptList.Refill();
    // A selection left by Refill is cleared, then the departments of the previous choice are
    // marked by their code in column 0.
    m_deptList.clearSelection();
    for (int i = 0; i < m_deptList.GetItemCount(); ++i)
        if (std::find(m_depts.begin(), m_depts.end(), m_deptList.GetItemText(i, 0).toStdString()) != m_depts.end())
            m_deptList.SelectItem(i);
    m_deptList.m_month = m_month;
    m_deptList.m_fmt = m_format;
    return true;
}

bool CPayDeptMonthDlg::Validate()
{
    m_depts.clear();
    for (int i : m_deptList.GetSelectedIndexes())
        m_depts.push_back(m_deptList.GetItemText(i, 0).toStdString());
    // Several departments need at least one, a single choice exactly one. In single mode two
    // selected rows get the first message and none gets the second.
    if (m_bMulti ? m_depts.empty() : m_depts.size() != 1)
        return RefuseField(this, m_depts.size() > 1 ? "只能选择一个部门!" : "没有选择部门!", &m_deptList, true);
    if (m_pFormat->currentIndex() < 0 || m_pFormat->currentText().isEmpty())
        return RefuseField(this, "请选择工资表格式!", m_pFormat, true);
    m_format = m_pFormat->currentText().left(1).toStdString();
    if (m_pMonth->currentIndex() < 0)
        return RefuseField(this, "请选择月份!", m_pMonth, true);
    m_month = m_pMonth->currentText().toStdString();
    try {
        // The empty department and format count the whole month, so copying is offered just when
        // nobody is in it yet. Without a latest month the question is skipped and the count at the
        // end refuses the choice.
        if (m_bOfferCopy && CountMonthStaff(m_month, {}, {}, m_db) < 1) {
            const std::string latest = CGzMenRec::LatestKey(m_db).substr(0, 2);
            if (!latest.empty()) {
                const QString question = QStringLiteral("%1月的员工表尚未生成，需要从%2月份复制工资信息吗？")
                                             .arg(Q(m_month), Q(latest));
                if (vo::fw::ShowMessage(question, vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) !=
                    vo::fw::msg::IdYes)
                    return false;
                // Employees and carried values are stored together: if the second copy fails, the
                // month is not left with staff but without their values.
                vo::db::Transaction tx(m_db);
                CGzMenRec::CopyMonth(latest, m_month, m_db, m_db);
                CGzValRec::CopyCarriedValues(latest, m_month, m_db, m_db);
                tx.Commit();
            }
        }
        // One chosen department with employees in this format is enough; with 01 and 02 chosen and
        // staff in 02 alone, the choice is accepted.
        for (const std::string& dept : m_depts)
            if (CountMonthStaff(m_month, dept, m_format, m_db) >= 1)
                return true;
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return false;
    }
    return RefuseField(this, "被选部门无此格式的工资表！", &m_deptList, true);
}

// ---- the templates ----

std::vector<std::unique_ptr<CVoDocTemplate>> MakePaySheetTemplates()
{
    // Set before the templates exist, so the first sheet opened already finds its dialog.
    CGzEditDoc::SetParamDialog(RunSheetDialog);
    static const char* const kNumerals[] = {"一", "二", "三", "四"};
    // Editing and query templates share the document and view classes and differ in number, name,
    // description, right and icon.
    auto make = [](int number, const std::string& name, const char* description, const char* right, int icon) {
        auto made = std::make_unique<CVoDocTemplate>(
            gz::kMenuResource, [] { return static_cast<vo::fw::Document*>(new CGzEditDoc); },
            [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
            [] { return static_cast<vo::fw::View*>(new CGzEditView); }, number, 0);
        made->SetModuleNumber(gz::kModuleNumber);
        made->AddEntry(0, name, description, 1, right, icon);
        return made;
    };
    std::vector<std::unique_ptr<CVoDocTemplate>> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(make(CGzEditDoc::kEditTemplates[i], std::string("工资表编辑(") + kNumerals[i] + ")",
                            "按部门编辑工资表", "0604", 605));
    for (int i = 0; i < 4; ++i)
        made.push_back(make(CGzEditDoc::kQueryTemplates[i], std::string("工资表查询(") + kNumerals[i] + ")",
                            "按部门查询工资表", "0605", 616));
    return made;
}
