#pragma once

// 计提固定资产折旧: dialog 796 making the month's depreciation voucher from
// the asset cards. The base dialog asks for the date, number and attachments
// and stores the voucher unreviewed; this one builds its lines.

#include "ledger/vouchers/widgets/makevoucherdlg.h"

#include <functional>
#include <string>

class CDepreciationVoucherDlg : public CMakeVoucherDlg {
    Q_OBJECT
public:
    CDepreciationVoucherDlg(vo::db::Database& db, const std::string& month);

    // Command 43714: the dialog on the open year file for the month of the clock.
    static void Run(vo::db::Database& db);
    // The clock's month ("01" to "12"); tests put in their own.
    using MonthSource = std::function<std::string()>;
    static MonthSource SetMonthSource(MonthSource source);
    static std::string CurrentMonth();

protected:
    bool BuildLines() override;
};
