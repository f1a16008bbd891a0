#pragma once

// The pickers of a generation run in the voucher form: documents (dialog
// 927), settlement sheets (935) and the monthly cost sheet (932), each
// reading the linked file only, and the voucher form's command 43710.

#include "generator/inventoryvoucherrun.h"

#include <memory>

class QWidget;
class CVozwpzView;
class CWaitPopup;

// The pickers as the run asks for them. After a pick the wait popup shows
// until the run has read its sources and built the lines (EndWait).
class CDialogPicker : public IInventoryPicker {
public:
    explicit CDialogPicker(QWidget* parent);
    ~CDialogPicker() override;
    void EndWait();
    bool PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state,
                       vo::db::Database& linked, std::string& result) override;
    bool PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                         vo::db::Database& linked, std::string& result) override;
    bool PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database& linked,
                       int& month) override;

private:
    QWidget* m_parent;
    std::unique_ptr<CWaitPopup> m_wait;
};

// 43710 of the voucher form: a run of the kind in use, its lines inserted
// and its sources kept in the voucher document for the save.
void RunGeneratorCommand(CVozwpzView& view);
// Puts 43710 into the voucher form (once, at start-up).
void InstallGeneratorCommand();
