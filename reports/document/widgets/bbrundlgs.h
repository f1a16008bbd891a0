#pragma once

// The dialogs of report runs over an open report: calculation (834), audit
// (838) and summation (839). Each works on its own copy; after OK the caller
// writes Values() (and the formulas) into the report as one undo step.
// They declare no signals or slots of their own.

#include "reports/document/bbcalc.h"
#include "reports/document/bbsum.h"
#include "ui/widgets/vodlg.h"

#include <memory>

class CVobbDoc;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QCheckBox;
class QTreeWidget;

class CBbCalcDlg : public CVoDlg {
public:
    CBbCalcDlg(CVobbDoc& doc, QWidget* parent = nullptr);
    CBbCalcRun& Run() { return *m_run; }
    // Shows the run's state in the controls.
    void Show();
    void OnNext();

protected:
    void OnOK() override;

private:
    std::unique_ptr<CBbCalcRun> m_run;
    QLabel* m_pCell = nullptr;
    QLineEdit* m_pFormula = nullptr;
    QLabel* m_pHint = nullptr;
    QLabel* m_pResult = nullptr;
    QPushButton* m_pGo = nullptr;
    QPushButton* m_pNext = nullptr;
    QRadioButton* m_pPause = nullptr;
};

class CBbAuditDlg : public CVoDlg {
public:
    CBbAuditDlg(CVobbDoc& doc, QWidget* parent = nullptr);
    CBbAuditRun& Run() { return *m_run; }
    QTreeWidget* List() const { return m_pList; }
    void Show();
    void OnNext();

protected:
    void OnOK() override;

private:
    std::unique_ptr<CBbAuditRun> m_run;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pGo = nullptr;
    QPushButton* m_pNext = nullptr;
    QRadioButton* m_pPause = nullptr;
};

class CBbSumDlg : public CVoDlg {
public:
    CBbSumDlg(CVobbDoc& doc, QWidget* parent = nullptr);
    // The working copy's values after OK.
    std::vector<std::string> Values() const;
    // 0 the program, 1 the source list.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void Generate();
    CBbSumSettings settings;
    std::string program, sourceList;
    QPlainTextEdit* Editor() const { return m_pText; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void StoreEdit();
    void ShowSettings();
    // Keeps the program in the report; asks first when cancelling.
    bool StoreProgram(bool ask);

    CVobbDoc& m_doc;
    std::string m_ext;
    std::string m_stored;
    int m_mode = 0;
    CReportFileRef m_working;
    QLineEdit* m_pScale = nullptr;
    QSpinBox* m_pDecimals = nullptr;
    QCheckBox* m_pClear = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pProgram = nullptr;
    QPushButton* m_pList = nullptr;
};
