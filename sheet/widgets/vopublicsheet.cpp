/*
 * Builds the title page and the sheet that joins four pages over one CLayoutProperties. The pages
 * change only that working layout; OnOK takes over the title page, runs the checks in turn and
 * calls Store last, so a refusal at any step leaves the sheet open with nothing written. After a
 * write that affects the module's list, the list is refreshed and the document's row selected.
 */
#include "sheet/widgets/vopublicsheet.h"

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/formdatatype.h"
#include "sheet/vodoc.h"
#include "sheet/widgets/vopublicpage2.h"
#include "sheet/widgets/vopublicpage3.h"
#include "sheet/widgets/vopublicpage4.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/updownedit.h"
#include "ui/widgets/vodlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace msg = vo::fw::msg;

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Null when the document's module is not found or is not a CFormDataType; both callers test for
// that.
CFormDataType* ModuleOf(const CVoDoc& doc)
{
    return dynamic_cast<CFormDataType*>(FindModuleType(doc.m_nModule));
}

} // namespace

// ---- the title page (综合设置) ----------------------------------------------------

CVoPublicPage1::CVoPublicPage1(CLayoutProperties& props, QWidget* pParent)
    : CVoPropertyPage(852, QStringLiteral("综合设置"), pParent), m_props(props)
{
    auto* grid = new QGridLayout;
    m_pTitle = new CMaskEdit(this);
    m_pTitle->SetMask(QStringLiteral("STRING NOT |[]'/\"\\"), 0, 0);
    m_pTitle->LimitText(200);
    CVoDlg::SetControlId(m_pTitle, kTitleEdit);
    m_pTemplate = new QLabel(this);
    m_pTemplate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CVoDlg::SetControlId(m_pTemplate, kTemplateText);
    m_pEntry = new CMaskEdit(this);
    m_pEntry->SetMask(QStringLiteral("STRING -0123456789"), 0, 0);
    // Nine characters keep the number within int: the largest, 999999999, is below 2147483647.
    m_pEntry->LimitText(9);
    CVoDlg::SetControlId(m_pEntry, kEntryNumberEdit);
    m_pHeadRows = new CUpDownEdit(this);
    m_pHeadRows->SetControlIds(kHeadRowEdit, kHeadRowUpDown);
    m_pPageSum = new QCheckBox(QStringLiteral("打印输出时单页求和"), this);
    CVoDlg::SetControlId(m_pPageSum, kPageSumCheck);

    grid->addWidget(new QLabel(QStringLiteral("标题名称："), this), 0, 0);
    grid->addWidget(m_pTitle, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("模 板 号："), this), 1, 0);
    grid->addWidget(m_pTemplate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("序    号："), this), 1, 2);
    grid->addWidget(m_pEntry, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("栏头行数："), this), 2, 0);
    grid->addWidget(m_pHeadRows, 2, 1);
    grid->addWidget(m_pPageSum, 3, 0, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}

bool CVoPublicPage1::OnInitDialog()
{
    const CFormStruct& layout = m_props.Layout();
    // The widest range serves for filling the page; OnSetActive narrows it to what the blocks
    // allow.
    m_pHeadRows->SetRange(1, CLayoutProperties::kMaxHeadRows);
    m_pHeadRows->SetPos(layout.nTopNum);
    // The number can be typed only where the layout may be renumbered; otherwise the field just
    // shows it.
    m_pEntry->setEnabled(m_props.CanRenumber());
    m_pTitle->setText(Q(layout.sFna));
    m_pTemplate->setText(QString::number(layout.nFlag));
    m_pEntry->setText(QString::number(layout.nForm));
    // Any nonzero marker counts as set.
    m_pPageSum->setChecked(layout.m_nMarker != 0);
    return true;
}

bool CVoPublicPage1::OnSetActive()
{
    // Blocks added on the column-head page raise the lowest count allowed.
    m_props.RefreshHeadRowRange();
    // The limits are set before the position, and both come from the layout after
    // RefreshHeadRowRange, so the field shows the count the layout holds now.
    m_pHeadRows->SetRange(m_props.HeadRowLow(), m_props.HeadRowHigh());
    m_pHeadRows->SetPos(m_props.Layout().nTopNum);
    return true;
}

bool CVoPublicPage1::UpdateData(bool bSaveAndValidate)
{
    // Only the direction towards the layout has work here; OnInitDialog and OnSetActive fill the
    // controls.
    if (!bSaveAndValidate)
        return true;
    bool ok = false;
    // The mask limits the characters, not their order: an empty field, a lone minus or 1-2 still
    // fails toInt and is refused before anything reaches the layout.
    const int entry = m_pEntry->text().trimmed().toInt(&ok);
    if (!ok) {
        vo::fw::ShowMessage(QStringLiteral("请输入一个整数。"), msg::Ok | msg::IconWarning);
        m_pEntry->setFocus();
        return false;
    }
    // Goes to the working layout only; the title's own check follows in OnOK.
    m_props.TakeTitlePage(m_pTitle->text().toStdString(), entry, m_pPageSum->isChecked(),
                          m_pHeadRows->Number());
    return true;
}

// ---- the sheet ---------------------------------------------------------------

CVoPublicSheet::CVoPublicSheet(CVoDoc& doc, const QString& caption, QWidget* pParent, int nFirstPage)
    : CVoPropertySheet(caption, pParent, nFirstPage), m_props(doc)
{
    // m_props is built in the initialiser list, before the pages that each keep a reference to it.
    m_pPage1 = new CVoPublicPage1(m_props, this);
    m_pPage2 = new CVoPublicPage2(m_props, this);
    m_pPage3 = new CVoPublicPage3(m_props, this);
    m_pPage4 = new CVoPublicPage4(m_props, this);
    // The order gives the page indexes: Refuse relies on the title page being 0.
    for (CVoPropertyPage* page :
         std::initializer_list<CVoPropertyPage*>{m_pPage1, m_pPage2, m_pPage3, m_pPage4})
        AddPage(page);
    resize(640, 420);
}

CVoPublicSheet::~CVoPublicSheet() = default;

void CVoPublicSheet::Refuse(const CLayoutRefusal& refusal)
{
    vo::fw::ShowMessage(Q(refusal.text), msg::Ok | (refusal.error ? msg::IconError : 0));
    // The control is looked up on the title page alone. A refusal that names none of its controls
    // shows the message and leaves page and focus as they are.
    if (QWidget* control = m_pPage1->GetDlgItem(refusal.control)) {
        // The page must be in front before its control can take the focus.
        if (GetActivePage() != m_pPage1)
            SetActivePage(0);
        control->setFocus();
    }
}

bool CVoPublicSheet::ModuleHasEntry(int templateNumber, int entryNumber) const
{
    CFormDataType* module = ModuleOf(m_props.Doc());
    CDocEntry entry;
    // Without a form module there is nothing to collide with, so the number counts as free. The
    // entry is scratch space for the search.
    return module && module->FindEntry(entry, templateNumber, entryNumber) != nullptr;
}

void CVoPublicSheet::RefreshModuleList()
{
    CFormDataType* module = ModuleOf(m_props.Doc());
    if (!module)
        return;
    module->RefreshListWindow();
    // Looked up after the refresh, so that the index belongs to the new list; a negative row means
    // the entry is not in it and nothing is selected.
    const int row = module->GetEntryIndex(m_props.Layout().nFlag, m_props.Layout().nForm);
    if (IEntryList* list = module->EntryList(); list && row >= 0)
        list->SelectRow(row);
}

void CVoPublicSheet::OnOK()
{
    // The sheet can open on another page through nFirstPage, and the title page may then never
    // have been filled. Without this, UpdateData would read blank controls into the layout.
    if (!m_pPage1->IsInitialised())
        m_pPage1->EnsureInitialised();
    if (!m_pPage1->UpdateData(true))
        return;
    if (const CLayoutRefusal r = m_props.CheckTitle()) {
        Refuse(r);
        return;
    }
    // Shows the title as the layout holds it after the check, so field and layout agree if a later
    // step refuses.
    m_pPage1->TitleEdit()->setText(Q(m_props.Layout().sFna));
    if (const CLayoutRefusal r = m_props.CheckHeadRowCount(m_pPage1->HeadRows()->Number())) {
        Refuse(r);
        return;
    }
    // Doubtful blocks are a question, not a refusal: only Yes goes on, and an empty warning asks
    // nothing.
    const std::string warning = CLayoutProperties::CheckTopWords(m_props.Layout());
    if (!warning.empty() && vo::fw::ShowMessage(Q(warning), msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return;
    // The lookup is passed in as a function, so CLayoutProperties need not know the module.
    const CLayoutRefusal used = m_props.CheckEntryNumber(
        [this](int templateNumber, int entryNumber) { return ModuleHasEntry(templateNumber, entryNumber); });
    if (used) {
        Refuse(used);
        return;
    }
    // A failed write is shown and the sheet stays open, so the user can try again with the same
    // edits.
    try {
        m_props.Store();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e, true);
        return;
    }
    if (m_props.NeedsListRefresh())
        RefreshModuleList();
    QDialog::accept();
}

int RunDocumentProperties(CVoDoc& doc, QWidget* pParent)
{
    // The constructor loads the layout and may throw, so it stands inside the try. A failed load
    // returns Rejected, which the caller cannot tell from a cancel.
    try {
        CVoPublicSheet sheet(doc, QStringLiteral("文档属性"), pParent ? pParent : vo::ui::VoMainWindow());
        return sheet.exec();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(pParent, e, true);
        return QDialog::Rejected;
    }
}
