#pragma once

// The pickers of a generation run in the voucher form: documents (dialog
// 927), settlement sheets (935) and the monthly cost sheet (932), each
// reading the linked file only, and the voucher form's command 43710.

#include "generator/inventoryvoucherrun.h"

#include <QDialog>

class QComboBox;
class QTreeWidget;
class CVozwpzView;

// A list of documents or sheets with a month and a voucher filter; OK
// returns the picked numbers of those without a voucher.
class CSourcePickerDlg : public QDialog {
public:
    enum class Sources { Documents, Settlements };
    CSourcePickerDlg(Sources sources, int type, const CPickerEntry& entry, std::vector<std::string>& state,
                     vo::db::Database& linked, QWidget* parent);
    const std::string& Result() const { return m_result; }
    void accept() override;

private:
    void Refill();
    Sources m_sources;
    int m_type;
    std::vector<std::string>& m_state;
    vo::db::Database& m_db;
    QComboBox* m_month = nullptr;
    QComboBox* m_voucher = nullptr;
    QTreeWidget* m_list = nullptr;
    std::string m_result;
};

// The cost sheets by month with the voucher of each cost kind; OK takes a
// month whose slot of the kind is still free.
class CCostSheetDlg : public QDialog {
public:
    CCostSheetDlg(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database& linked, QWidget* parent);
    int Month() const { return m_month; }
    void accept() override;

private:
    int m_kind;
    QTreeWidget* m_list = nullptr;
    int m_month = 0;
};

// The pickers as the run asks for them.
class CDialogPicker : public IInventoryPicker {
public:
    explicit CDialogPicker(QWidget* parent) : m_parent(parent) {}
    bool PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state, vo::db::Database& linked,
                       std::string& result) override;
    bool PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                         vo::db::Database& linked, std::string& result) override;
    bool PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database& linked,
                       int& month) override;

private:
    QWidget* m_parent;
};

// 43710 of the voucher form: a run of the kind in use, its lines inserted
// and its sources kept in the voucher document for the save.
void RunGeneratorCommand(CVozwpzView& view);
// Puts 43710 into the voucher form (once, at start-up).
void InstallGeneratorCommand();
