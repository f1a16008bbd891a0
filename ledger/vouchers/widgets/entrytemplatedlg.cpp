/*
 * Shows entry templates in an upper list and the lines of the selected template in a lower one,
 * and serves both with a single set of buttons. The list that last had the focus is the current
 * one, and new, modify and delete go to it. Selecting a template refills the lines, and each
 * change of selection, content or current list works out the buttons again. In run mode confirming
 * a template hands its number back and closes the dialog; in other cases confirming means modify.
 */
#include "ledger/vouchers/widgets/entrytemplatedlg.h"

#include "ledger/vouchers/entrytemplateedit.h"
#include "ledger/widgets/setuphelp.h"
#include "ui/commands.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace vo::ui;

namespace {

constexpr int kDialog = 872;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Both lists are members as well as child widgets. They are destroyed before the dialog's base
// class, and so leave its child list before Qt would delete the children itself.
CEntryTemplateDlg::CEntryTemplateDlg(vo::db::Database* db, bool runMode, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_templates(this), m_lines(this), m_bRunMode(runMode)
{
    // Enter is OK here: it chooses in run mode and modifies otherwise.
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("模板及分录取数公式定义..."));
    m_templates.m_pDatabase = db;
    m_templates.m_bRunMode = runMode;
    m_lines.m_pDatabase = db;
    SetControlId(&m_templates, 1013);
    SetControlId(&m_lines, 1014);
    m_pCaption = new QLabel(this);
    SetControlId(m_pCaption, 1018);
    m_pMarker = new QLabel(this);
    SetControlId(m_pMarker, 1019);
    auto* pNew = MakeDlgButton(this, QStringLiteral("&A.新增"), 1015);
    auto* pModify = MakeDlgButton(this, QStringLiteral("&M.修改"), 1016);
    auto* pDelete = MakeDlgButton(this, QStringLiteral("&D.删除"), 1017);
    auto* pOk = MakeDlgButton(this, QStringLiteral("&O.打开"), 1);
    BindOk(pOk);
    auto* pClose = MakeDlgButton(this, QStringLiteral("&X.关闭"), 2);
    BindCancel(pClose);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pMarker, 0, 0, 3, 1, Qt::AlignTop);
    pLayout->addWidget(&m_templates, 0, 1);
    pLayout->addWidget(m_pCaption, 1, 1);
    pLayout->addWidget(&m_lines, 2, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    for (QPushButton* b : {pNew, pModify, pDelete, pOk, pClose})
        pButtons->addWidget(b);
    pLayout->addLayout(pButtons, 3, 0, 1, 2);

    m_templates.m_onChanged = [this] { UpdateButtons(); };
    m_lines.m_onChanged = [this] { UpdateButtons(); };
    // Choosing in the template list takes the same path as the open button, so both obey the run
    // mode.
    m_templates.m_onChoose = [this] { OnOK(); };
    // A template list that reports itself emptied closes the dialog as cancelled.
    m_templates.m_onEmptied = [this] { reject(); };
    connect(&m_templates, &QTreeWidget::itemSelectionChanged, this, [this] { OnTemplateSelection(); });
    connect(&m_lines, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(pNew, &QPushButton::clicked, this, [this] { RunOnCurrent(ID_LIST_NEW); });
    connect(pModify, &QPushButton::clicked, this, [this] { RunOnCurrent(ID_LIST_MODIFY); });
    connect(pDelete, &QPushButton::clicked, this, [this] { RunOnCurrent(ID_LIST_DELETE); });
    // Focus is watched through a filter because the dialog has to know which list the user was in
    // after a button has taken the focus.
    m_templates.installEventFilter(this);
    m_lines.installEventFilter(this);
}

CEntryTemplateDlg::~CEntryTemplateDlg() = default;

// For upkeep only: run mode is off, so no template is chosen and the result of the dialog is not
// used.
void CEntryTemplateDlg::Run(vo::db::Database& db)
{
    CEntryTemplateDlg dlg(&db, false);
    dlg.exec();
}

QString CEntryTemplateDlg::CaptionText() const
{
    return m_pCaption->text();
}

// The right is read once and handed to both lists before they are set up. Columns come before the
// rows, and the current list is set last, when the selection that the buttons depend on is in
// place.
bool CEntryTemplateDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_bMayEdit = MayEditEntryTemplates();
    m_templates.m_bMayEdit = m_bMayEdit;
    m_lines.m_bMayEdit = m_bMayEdit;
    for (CVoListCtrl* list : {static_cast<CVoListCtrl*>(&m_templates), static_cast<CVoListCtrl*>(&m_lines)}) {
        list->InitList();
        list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    }
    m_templates.SetColumns(
        {QStringLiteral("模板序号"), QStringLiteral("模板名称"), QStringLiteral("取数标志")}, {80, 280, 140});
    m_lines.SetColumns({QStringLiteral("序号"), QStringLiteral("摘   要"), QStringLiteral("会计科目"),
                        QStringLiteral("借/贷"), QStringLiteral("金额取数公式"),
                        QStringLiteral("取数量外币数公式")},
                       {50, 150, 150, 50, 110, 120});
    m_templates.Fill();
    if (m_templates.GetItemCount() > 0) {
        m_templates.SelectItem(0);
        m_templates.setFocus();
    }
    // Called directly because an empty list sends no selection signal, and the caption and lines
    // must still be cleared. After a selection already handled it does not read the lines again.
    OnTemplateSelection();
    SetCurrent(1);
    return true;
}

// 1 stands for the templates and 0 for the lines. The value stays when the focus moves on to a
// button, which is what lets the buttons act on the right list.
void CEntryTemplateDlg::SetCurrent(int current)
{
    m_nCurrent = current;
    const QIcon marker = ResourceIcon(MarkerPicture());
    // Without the picture an arrow is drawn as text, at the top for the templates and two lines
    // lower for the lines.
    if (marker.isNull())
        m_pMarker->setText(current == 1 ? QStringLiteral("▶\n\n") : QStringLiteral("\n\n▶"));
    else
        m_pMarker->setPixmap(marker.pixmap(29, 29));
    UpdateButtons();
}

CVoListCtrl& CEntryTemplateDlg::Current()
{
    return m_nCurrent == 1 ? static_cast<CVoListCtrl&>(m_templates) : static_cast<CVoListCtrl&>(m_lines);
}

// The list is asked again whether the command is available, so one it does not offer is dropped
// silently whatever the button showed.
void CEntryTemplateDlg::RunOnCurrent(int command)
{
    CVoListCtrl& list = Current();
    if (list.IsCommandAvailable(command))
        list.OnCommand(command);
    UpdateButtons();
}

// Needs exactly one selected row; with none or several it does nothing and the dialog stays open.
// In run mode with the lines current it still modifies the line instead of choosing.
void CEntryTemplateDlg::OnOK()
{
    CVoListCtrl& list = Current();
    const QList<int> selected = list.GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    if (m_bRunMode && m_nCurrent == 1 &&
        selected.front() < static_cast<int>(m_templates.m_templates.size())) {
        // The number is copied before the dialog closes, so it outlasts the list's own records.
        m_strChosen = m_templates.m_templates[selected.front()].N;
        QDialog::accept();
        return;
    }
    RunOnCurrent(ID_LIST_MODIFY);
}

// Only notes the focus change and passes the event on, so the lists handle it as usual.
bool CEntryTemplateDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == &m_templates)
            SetCurrent(1);
        else if (watched == &m_lines)
            SetCurrent(0);
    }
    return CVoDlg::eventFilter(watched, event);
}

// Relies on row i of the list standing for record i of the vector; a row beyond its end is treated
// like no selection. With none or several templates selected the lines are emptied, as they can
// belong to only one.
void CEntryTemplateDlg::OnTemplateSelection()
{
    const QList<int> selected = m_templates.GetSelectedIndexes();
    if (selected.size() == 1 && selected.front() < static_cast<int>(m_templates.m_templates.size())) {
        const CAutDirRec& chosen = m_templates.m_templates[selected.front()];
        // Selecting the same template again keeps the lines, and the selection in them, without
        // another read.
        if (chosen.N != m_lines.m_strTemplate) {
            m_lines.m_strTemplate = chosen.N;
            m_lines.Fill();
        }
        m_pCaption->setText(QStringLiteral("(") + Q(chosen.N) + QStringLiteral(")") + Q(chosen.NA) +
                            QStringLiteral("的分录："));
    } else {
        m_lines.m_strTemplate.clear();
        m_lines.Fill();
        m_pCaption->clear();
    }
    UpdateButtons();
}

// Modify needs one row and delete at least one, so three selected rows leave delete on and modify
// off.
void CEntryTemplateDlg::UpdateButtons()
{
    // Without the right the buttons stay off for as long as the dialog is open.
    if (!m_bMayEdit) {
        for (int id : {1015, 1016, 1017})
            Button(id)->setEnabled(false);
        return;
    }
    const int selected = static_cast<int>(Current().GetSelectedIndexes().size());
    Button(1016)->setEnabled(selected == 1);
    Button(1017)->setEnabled(selected >= 1);
    // A new template can be added at any time, but a new line needs exactly one selected template
    // to belong to.
    Button(1015)->setEnabled(m_nCurrent == 1 || m_templates.GetSelectedIndexes().size() == 1);
}
