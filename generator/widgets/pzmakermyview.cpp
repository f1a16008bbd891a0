/*
 * Connects the balance comparison document to its view, its parameter dialog and the application's
 * template list. The template factory gives the document class a callback that runs the dialog.
 * The dialog works directly on the document it was given: picking a data set opens the linked file
 * into the document at once, while data set, link type and month are written back and stored when
 * the user confirms. The view adds a reload command and takes the text of system fields from the
 * document first.
 */
#include "generator/widgets/pzmakermyview.h"

#include "generator/widgets/dlgtext.h"
#include "generator/widgets/genlistctrl.h"

#include "ledger/ledgermodule.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSelectAll = 57642;

using gen::dlg::Q;

// True means the user confirmed and the document holds the new parameters. With no data sets the
// dialog object is still built, because its constructor copes with an empty list, but an error is
// shown and it is not run.
bool RunBalanceDialog(CPzMakerMyDoc& doc)
{
    CGenBalanceDlg dlg(doc, vo::ui::VoMainWindow());
    if (!dlg.HasDataSets()) {
        vo::fw::ShowMessage(QStringLiteral("无凭证生成器！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

CPzMakerMyView::CPzMakerMyView()
{
    // A database error is shown here and goes no further, so a failed reload still ends the
    // command normally.
    AddCommand(kCmdReload, [this] {
        try {
            OnReload();
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
        }
    });
}

// Null when the view has no document or one of another class; callers have to test the result.
CPzMakerMyDoc* CPzMakerMyView::CompareDoc() const
{
    return dynamic_cast<CPzMakerMyDoc*>(GetDocument());
}

// The document's own text wins. Fields it does not know, or a view without such a document, fall
// back to the base class.
void CPzMakerMyView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    std::string text;
    if (const CPzMakerMyDoc* doc = CompareDoc(); doc && doc->FieldText(field.sNote, text))
        field.sWords = text;
    else
        CForthView::ResolveSystemField(dc, field);
}

void CPzMakerMyView::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, kSelectAll, {{kCmdReload, "刷新"}});
}

CGenBalanceDlg::CGenBalanceDlg(CPzMakerMyDoc& document, QWidget* parent) : QDialog(parent), m_doc(document)
{
    // Named after the table it opens, as the other books' opening dialogs are.
    setWindowTitle(QStringLiteral("打开会计账簿与相关账簿余额对照表"));
    auto* layout = new QVBoxLayout(this);
    m_sets = new QComboBox(this);
    // Items follow the order of m_dataSets, so a combo position is also the index that
    // ChooseDataSet and the document use.
    for (const CGenDataSet& s : m_doc.m_generator.m_dataSets)
        m_sets->addItem(Q(s.name + "  " + s.filePath));
    layout->addWidget(m_sets);
    m_types = new CGenListCtrl(this);
    m_types->KeepOnlyOpen(QStringLiteral("打开(&O)...\tCtrl+O"));
    m_types->onOpen = [this] { accept(); };
    // Open needs a current row and an opened linked file; other commands are not restricted by
    // this rule.
    m_types->enabled = [this](int id) {
        return id != vo::ui::ID_LIST_OPEN || (m_types->CurrentRow() >= 0 && m_doc.m_linked);
    };
    m_types->InitList();
    m_types->SetSingleSelection(true);
    m_types->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_types->SetColumns({QStringLiteral("数据关联类别")}, {300});
    layout->addWidget(m_types);
    auto* monthRow = new QHBoxLayout;
    m_month = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QString::number(m));
    // Month m sits at position m - 1: March is item 2, and accept() adds the 1 back.
    m_month->setCurrentIndex(m_doc.m_nMonth - 1);
    monthRow->addWidget(new QLabel(QStringLiteral("&T.截止"), this));
    monthRow->addWidget(m_month);
    monthRow->addWidget(new QLabel(QStringLiteral("月底"), this));
    monthRow->addStretch();
    layout->addLayout(monthRow);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("&O.打开"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&X.关闭"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // activated is sent for a user's choice and not for setCurrentIndex, which is why the
    // constructor calls ChooseDataSet itself further down.
    connect(m_sets, &QComboBox::activated, this, &CGenBalanceDlg::ChooseDataSet);
    if (!HasDataSets())
        return;
    // A stored index that no longer fits falls back to the first set: 4 with three sets gives 0.
    const int set = m_doc.m_nDataSet >= 0 && m_doc.m_nDataSet < m_sets->count() ? m_doc.m_nDataSet : 0;
    m_sets->setCurrentIndex(set);
    ChooseDataSet(set);
    // Has to follow ChooseDataSet, which refills the types and selects row 0; a stored type beyond
    // the list leaves that first row selected.
    if (m_doc.m_nLinkType >= 0 && m_doc.m_nLinkType < m_types->GetItemCount())
        m_types->SelectOnly(m_doc.m_nLinkType);
}

void CGenBalanceDlg::ChooseDataSet(int dataSet)
{
    // The set handled last is not opened again. m_last starts at a value no index can have, so the
    // constructor's first call gets through.
    if (dataSet == m_last || dataSet < 0)
        return;
    m_last = dataSet;
    try {
        m_doc.m_generator.OpenDataFile(dataSet, &m_doc.m_linked);
    } catch (const vo::db::DbError& e) {
        // An empty m_linked is what accept() and the list's Open rule test to refuse a set whose
        // file did not open.
        m_doc.m_linked.reset();
        vo::ui::ShowDbError(this, e);
    }
    m_types->clear();
    for (const CGenLinkType& t : m_doc.m_generator.m_dataSets[static_cast<std::size_t>(dataSet)].linkTypes)
        m_types->InsertRow({Q(t.name)});
    if (m_types->GetItemCount() > 0)
        m_types->SelectOnly(0);
}

void CGenBalanceDlg::accept()
{
    // An incomplete choice keeps the dialog open without a message; this also covers the case of
    // no data sets, where the combo index is -1.
    if (m_sets->currentIndex() < 0 || m_types->CurrentRow() < 0 || m_month->currentIndex() < 0)
        return;
    // Without the linked file no linked balance can be read.
    if (!m_doc.m_linked) {
        vo::fw::ShowMessage(QStringLiteral("打开关联数据文件失败！"),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return;
    }
    // Written after the checks have passed, so a refused OK leaves the three parameters as they
    // were, and before the base accept(), so they are in place when exec() returns.
    m_doc.m_nDataSet = m_sets->currentIndex();
    m_doc.m_nLinkType = m_types->CurrentRow();
    m_doc.m_nMonth = m_month->currentIndex() + 1;
    m_doc.StoreParams();
    QDialog::accept();
}

std::unique_ptr<CVoDocTemplate> MakeBalanceCompareTemplate()
{
    // Set on the class, not on one document, and before the template exists that can create
    // documents.
    CPzMakerMyDoc::SetParamDialog(RunBalanceDialog);
    auto made = std::make_unique<CVoDocTemplate>(
        zw::kMenuResource, [] { return static_cast<vo::fw::Document*>(new CPzMakerMyDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CPzMakerMyView); }, CPzMakerMyDoc::kTemplate, 1);
    made->SetModuleNumber(zw::kModuleNumber);
    made->AddEntry(0, "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 1, "0106", 632);
    return made;
}
