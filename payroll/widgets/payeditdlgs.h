#pragma once

// The edit dialogs of one payroll definition: 906 a pay format, 907 a pay
// item of a format, 908 a department, 909 an employee of a month. Each
// checks its fields, then writes through the record's own operation; a
// refusal keeps the dialog open with the focus on the code. After OK the
// saved values are in m_rec.

#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
namespace vo::db {
class Database;
}

class CPayFormatEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CPayFormatEditDlg(vo::db::Database& db, const CGzFmtRec& rec, bool isNew, QWidget* parent = nullptr);

    CGzFmtRec m_rec;
    CMaskEdit* m_pNo;
    CMaskEdit* m_pName;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    bool m_bNew;
};

class CPayItemEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CPayItemEditDlg(vo::db::Database& db, const CGzColRec& rec, bool isNew, QWidget* parent = nullptr);

    CGzColRec m_rec;
    CMaskEdit* m_pNo;
    CMaskEdit* m_pName;
    CMaskEdit* m_pFormula;
    QRadioButton* m_pNumber;
    QRadioButton* m_pText;
    QCheckBox* m_pCopy;
    // The form of a column reference, beside the formula.
    QLabel* m_pFormulaForm;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    bool m_bNew;
    QLabel* m_pFormat;
};

class CPayDeptEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CPayDeptEditDlg(vo::db::Database& db, const CGzDwRec& rec, bool isNew, QWidget* parent = nullptr);

    CGzDwRec m_rec;
    CMaskEdit* m_pCode;
    CMaskEdit* m_pName;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    bool m_bNew;
};

class CPayStaffEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // rec holds the month; codeLength the digits of a code.
    CPayStaffEditDlg(vo::db::Database& db, const CGzMenRec& rec, bool isNew, int codeLength,
                     QWidget* parent = nullptr);

    CGzMenRec m_rec;
    CMaskEdit* m_pCode;
    CMaskEdit* m_pName;
    CMaskEdit* m_pBank;
    QComboBox* m_pDept;
    QComboBox* m_pFmt;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    bool m_bNew;
    int m_nCodeLength;
};
