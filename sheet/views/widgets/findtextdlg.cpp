/*
 * Asks for the text to find, and in mode 0 also for a replacement, then leaves both in the view
 * that opened the dialog. The constructor takes the view's selected text as the starting value,
 * OnInitDialog fills the drop-down lists from the stored histories, and UpdateData(false) then
 * puts the starting texts into the boxes. On OK, Validate gives the texts to the view first and
 * stores the histories afterwards, so the search doesn't depend on the database write.
 */
#include "sheet/views/widgets/findtextdlg.h"

#include "platform/db/database.h"
#include "sheet/views/findhistory.h"
#include "sheet/views/formedit.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* MakeHistoryBox(QWidget* parent, int id)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Without NoInsert, Enter would add the typed text to the list; here the items come only from
    // the stored history.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(240);
    CVoDlg::SetControlId(box, id);
    return box;
}

// The history's texts, the newest first, and an edit field of 200 characters.
void FillFromHistory(QComboBox* box, vo::db::Database* db, int cs)
{
    for (const std::string& text : CFindHistory::Read(db, cs))
        box->addItem(QString::fromStdString(text));
    // The box has a line edit only because MakeHistoryBox made it editable.
    box->lineEdit()->setMaxLength(200);
}

} // namespace

CFindTextDlg::CFindTextDlg(CFormEdit* view, int findMode, QWidget* parent)
    : CVoDlg(kTemplate, parent, 128), m_pView(view), m_nFindMode(findMode)
{
    setWindowTitle(QStringLiteral("查找"));
    m_pFind = MakeHistoryBox(this, 1000);
    m_pReplace = MakeHistoryBox(this, 1001);
    m_pReplaceLabel = new QLabel(QStringLiteral("替 换 成"), this);
    SetControlId(m_pReplaceLabel, 1005);
    m_pWholeMatch = new QCheckBox(QStringLiteral("全部匹配"), this);
    SetControlId(m_pWholeMatch, 1004);
    auto* ok = new QPushButton(QStringLiteral("确认(&S)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    BindOk(ok);
    BindCancel(cancel);
    ok->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("查找目标"), this), 0, 0);
    fields->addWidget(m_pFind, 0, 1);
    fields->addWidget(m_pReplaceLabel, 1, 0);
    fields->addWidget(m_pReplace, 1, 1);
    fields->addWidget(m_pWholeMatch, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    if (m_pView) {
        m_strFind = QString::fromStdString(m_pView->GetSelectedText());
        // Mode 0 is replace: the replacement starts out equal to the find text, so the user can
        // change just a part of it.
        if (m_nFindMode == 0)
            m_strReplace = m_strFind;
    }
}

bool CFindTextDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    vo::db::Database* db = m_pView ? m_pView->m_pDatabase : nullptr;
    try {
        if (m_nFindMode != 0) {
            FillFromHistory(m_pFind, db, CFindHistory::kFind);
            // Both replace controls are built in either mode and only hidden for finding, so
            // UpdateData can use their pointers without asking for the mode.
            m_pReplace->hide();
            m_pReplaceLabel->hide();
        } else {
            FillFromHistory(m_pFind, db, CFindHistory::kReplaceFind);
            FillFromHistory(m_pReplace, db, CFindHistory::kReplacement);
            setWindowTitle(QStringLiteral("替换"));
        }
        m_pWholeMatch->setChecked(CFindHistory::ReadWholeMatch(db));
    } catch (const vo::db::DbError& e) {
        // The dialog still finds; only the remembered texts are missing.
        vo::ui::ShowDbError(this, e);
    }
    CPosDialog::RestorePlacement(kTemplate, this);
    // This has to follow the filling of the lists: the first item added to an empty combo box
    // becomes its current text, and setEditText puts the selected text back in its place.
    UpdateData(false);
    return true;
}

bool CFindTextDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_strFind = m_pFind->currentText();
        m_strReplace = m_pReplace->currentText();
    } else {
        m_pFind->setEditText(m_strFind);
        m_pReplace->setEditText(m_strReplace);
    }
    return true;
}

bool CFindTextDlg::Validate()
{
    UpdateData(true);
    // An empty find text refuses OK before anything is handed over or stored. The text isn't
    // trimmed, so a single space can be searched for, and an empty replacement is let through.
    if (m_strFind.isEmpty())
        return false;
    const bool whole = m_pWholeMatch->isChecked();
    if (m_pView) {
        vo::db::Database* db = m_pView->m_pDatabase;
        // Each mode writes its own fields in the view and its own history lists, so a plain find
        // leaves the texts of the last replace as they were. The whole-match flag is shared by
        // both modes.
        if (m_nFindMode != 0) {
            m_pView->m_sFindText = m_strFind.toStdString();
        } else {
            m_pView->m_sReplaceFindText = m_strFind.toStdString();
            m_pView->m_sReplaceText = m_strReplace.toStdString();
        }
        m_pView->m_bWholeMatch = whole ? 1 : 0;
        try {
            // All of the history or none of it: a failed save leaves it as it was.
            if (db) {
                vo::db::Transaction tx(*db);
                if (m_nFindMode != 0) {
                    CFindHistory::Add(db, CFindHistory::kFind, m_strFind.toStdString());
                } else {
                    CFindHistory::Add(db, CFindHistory::kReplaceFind, m_strFind.toStdString());
                    CFindHistory::Add(db, CFindHistory::kReplacement, m_strReplace.toStdString());
                }
                CFindHistory::SaveWholeMatch(db, whole);
                tx.Commit();
            }
        } catch (const vo::db::DbError& e) {
            // The search goes on; the texts are only not remembered.
            vo::ui::ShowDbError(this, e);
        }
    }
    // The placement is stored even when saving the history failed, but not when an empty find text
    // was refused.
    CPosDialog::SavePlacement(kTemplate, this);
    return true;
}
