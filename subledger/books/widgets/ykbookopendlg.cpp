/*
 * Takes the choices of the detail book's dialog into the query and lets the query judge them.
 * Validate fills every field first and checks afterwards, so the rules see one complete set; a
 * refusal is reported at the control the query names.
 */
#include "subledger/books/widgets/ykbookopendlg.h"

#include "ledger/widgets/setuphelp.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>

CYkBookOpenDlg::CYkBookOpenDlg(CYkBookQuery& query, QWidget* parent) : CYkPickDlg(true, query, parent) {}

CYkBookOpenDlg::~CYkBookOpenDlg() = default;

bool CYkBookOpenDlg::Run(CYkBookQuery& query)
{
    CYkBookOpenDlg dlg(query, vo::ui::VoMainWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool CYkBookOpenDlg::Validate()
{
    OnCodesChanged();
    m_query.m_sAccount = m_pAccount->text().trimmed().toStdString();
    // The month lists count from 0 and months from 1, so position 0 gives "1", without a leading
    // zero. A list with nothing chosen gives an empty string.
    m_query.m_sFromMonth = m_pFrom->currentIndex() < 0 ? std::string() : std::to_string(m_pFrom->currentIndex() + 1);
    m_query.m_sToMonth = m_pTo->currentIndex() < 0 ? std::string() : std::to_string(m_pTo->currentIndex() + 1);
    m_query.m_nWithUnreviewed = m_pUnreviewed->isChecked() ? 1 : 0;
    m_query.m_nMultiColumn = m_pMultiColumn->isChecked() ? 1 : 0;
    m_query.m_nHideEmpty = m_pHideEmpty->isChecked() ? 1 : 0;
    m_query.m_sColumnItem =
        m_pColumnMode->currentIndex() < 0 ? std::string() : m_pColumnMode->currentText().toStdString();
    CYkBookQuery::Refusal refusal;
    if (!m_query.Validate(refusal))
        return RefuseField(this, refusal.text, GetDlgItem(refusal.control), true);
    return true;
}
