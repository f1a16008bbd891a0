#pragma once

// Dialog 877 "利用凭证分录模板生成凭证": runs an entry template into the lines
// of the voucher being made (the run itself is the ledger's
// CTemplateVoucherRun). The first OK starts the run, and runs it through
// unless 逐条暂停 is on, when each OK goes on to the next line of its pass;
// the result list shows the line processed last with its formulas. The OK
// after the last line ends the dialog; the caller takes GeneratedLines().

#include "ledger/vouchers/templatevoucherrun.h"
#include "ui/widgets/vodlg.h"

#include <memory>

class QPushButton;
class QRadioButton;
class QTreeWidget;

class CTemplateVoucherDlg : public CVoDlg {
    Q_OBJECT
public:
    // The template and the date of the voucher being made.
    CTemplateVoucherDlg(vo::db::Database& db, const std::string& templateNumber, int year, int month, int day,
                        QWidget* parent = nullptr);
    ~CTemplateVoucherDlg() override;

    const CVoucherLineArray& GeneratedLines() const { return m_run->GeneratedLines(); }
    CTemplateVoucherRun& TemplateRun() { return *m_run; }

    QTreeWidget* ResultList() const { return m_pResult; }
    QPushButton* RunButton() const { return m_pRun; }
    QRadioButton* StepButton() const { return m_pStep; }

protected:
    // A module with lines of its own (the sub-ledger's) hands in its own run.
    CTemplateVoucherDlg(std::unique_ptr<CTemplateVoucherRun> run, QWidget* parent);

    bool OnInitDialog() override;
    bool Validate() override;

private:
    void Build();
    void ShowRun();
    void ToggleStepMode();

    std::unique_ptr<CTemplateVoucherRun> m_run;
    QTreeWidget* m_pResult = nullptr;
    QPushButton* m_pRun = nullptr;
    QRadioButton* m_pStep = nullptr;
};
