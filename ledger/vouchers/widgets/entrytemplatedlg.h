#pragma once

// Dialog 872 "模板及分录取数公式定义...": the entry templates of the open year
// file on top, the lines of the template chosen there below. One of the two
// lists is current (a marker beside them shows which); 新增, 修改 and 删除
// work on it, and need the right 0122. In run mode the dialog also picks
// the template a voucher is made from: OK (or opening a template) on the
// template list ends it with that template's number.

#include "ledger/vouchers/widgets/entrytemplatelist.h"
#include "ledger/vouchers/widgets/templateentrylist.h"
#include "ui/widgets/vodlg.h"

class QLabel;
#include <QPushButton>

class CEntryTemplateDlg : public CVoDlg {
    Q_OBJECT
public:
    CEntryTemplateDlg(vo::db::Database* db, bool runMode, QWidget* parent = nullptr);
    ~CEntryTemplateDlg() override;

    // The set-up command 43505: the templates of the year file for maintenance.
    static void Run(vo::db::Database& db);

    // After OK in run mode: the number of the template chosen.
    const std::string& ChosenNumber() const { return m_strChosen; }

    CEntryTemplateList& Templates() { return m_templates; }
    CTemplateEntryList& Lines() { return m_lines; }
    // 1 the template list, 0 the line list.
    int CurrentList() const { return m_nCurrent; }
    // The marker's picture: 415 for the template list, 416 for the line list.
    int MarkerPicture() const { return m_nCurrent == 1 ? 415 : 416; }
    QString CaptionText() const;
    QPushButton* Button(int id) const { return DlgItem<QPushButton>(id); }
    void SetCurrent(int current);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVoListCtrl& Current();
    void RunOnCurrent(int command);
    void UpdateButtons();
    void OnTemplateSelection();

    CEntryTemplateList m_templates;
    CTemplateEntryList m_lines;
    bool m_bRunMode;
    bool m_bMayEdit = false;
    int m_nCurrent = 1;
    std::string m_strChosen;
    QLabel* m_pCaption = nullptr;
    QLabel* m_pMarker = nullptr;
};
