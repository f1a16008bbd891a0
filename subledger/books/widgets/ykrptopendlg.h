#pragma once

// Dialog 960 "打开项目、单位明细表": the report month, the account, the
// project types and codes, the unit, the row elements with their output
// levels and 消空行 switches, the kinds of lines, the amount unit and the
// unreviewed lines. The rules are CYkRptParams'.

#include "subledger/books/ykrptdoc.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

class CYkRptOpenDlg : public CVoDlg {
    Q_OBJECT
public:
    enum Control : int {
        kMonth = 1030,
        kAccount = 1031,
        kProject0 = 1034,
        kProject1 = 1035,
        kAccountPick = 1036,
        kProject0Pick = 1037,
        kProject1Pick = 1038,
        kUnit = 1039,
        kUnitPick = 1040,
        kType0 = 1041,
        kRow1 = 1042,
        kLevel0 = 1043,
        kDrop0 = 1044,
        kLevel1 = 1045,
        kDrop1 = 1046,
        kUnreviewed = 1047,
        kOwn = 1048,
        kReported = 1049,
        kAmountUnit = 1050,
        kDropUnit = 1051,
        kRow2 = 1052,
        kRow3 = 1053,
        kType1 = 1054,
        kMore = 1055,
        kDropAccount = 1056,
    };

    CYkRptOpenDlg(vo::db::Database& db, CYkRptParams& params, QWidget* parent = nullptr);
    ~CYkRptOpenDlg() override;

    static bool Run(vo::db::Database& db, CYkRptParams& params);

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void OnDropClicked(QCheckBox* clicked);
    // The project subject list of the chosen type (d 0, 1) or the unit
    // list (d 2), picking; OK puts the choice into the code edit.
    void Pick(int d);
    void OnLinesClicked(QCheckBox* clicked, bool before);

    vo::db::Database& m_db;
    CYkRptParams& m_params;
    QComboBox* m_pMonth = nullptr;
    CMaskEdit* m_pAccount = nullptr;
    QComboBox* m_pType[2] = {nullptr, nullptr};
    CMaskEdit* m_pProject[2] = {nullptr, nullptr};
    QPushButton* m_pPick[3] = {nullptr, nullptr, nullptr};
    CMaskEdit* m_pUnit = nullptr;
    QComboBox* m_pRow[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_pLevel[2] = {nullptr, nullptr};
    QCheckBox* m_pDrop[4] = {nullptr, nullptr, nullptr, nullptr}; // projects, unit, account
    QCheckBox* m_pOwn = nullptr;
    QCheckBox* m_pReported = nullptr;
    QComboBox* m_pAmountUnit = nullptr;
    QCheckBox* m_pUnreviewed = nullptr;
    QWidget* m_pLower = nullptr;
};
