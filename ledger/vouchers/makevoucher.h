#pragma once

// One voucher made for another module (生成会计记账凭证): the module computes
// the entry lines, the user gives the date, the number and the number of
// attachments, and the voucher goes into the store unreviewed. This is the
// work of the dialog that asks for those texts: its proposals, its checks
// in their order with the field each refusal names, and the store. The
// lines come from the module (the dialog's BuildLines); CheckLines merges,
// orders and checks them before anything is written.

#include "ledger/vouchers/voucher.h"
#include "ledger/vouchers/voucherstore.h"

#include <string>

namespace vo::db {
class Database;
}

class CMakeVoucher {
public:
    // The fields a refusal names.
    enum Control : int { kYear = 1001, kMonth = 1002, kDay = 1003, kNumber = 1004, kAttachments = 1005 };
    struct Refusal {
        int control = 0; // the field to go back to; 0 for none
        std::string text;
        bool information = false; // shown with the information icon, else the error icon
    };

    // month: the business month the voucher is proposed for ("01" to "12").
    CMakeVoucher(vo::db::Database& db, std::string month);

    // The next number of the first class in the month, the year of the file
    // and the month; the day is left to the user.
    void Open();
    // 最大号: the next number of the typed number's class in the typed month.
    void ProposeLargestNumber();

    // The date, the month it falls in and the attachments; head.T, TT, PN
    // and OPP are set from them.
    bool CheckHead(Refusal& refusal);
    // Lines of one account and side become one (the first keeps its summary),
    // debits come before credits, and every account must be one of the
    // lowest level. False with the refusal when the lines cannot be stored.
    static bool CheckLines(vo::db::Database& db, CVoucherLineArray& lines, Refusal& refusal);
    // Stores head and lines in one transaction, with the caller's step: a
    // closed month, a taken number and lines without an amount or a
    // quantity are refused and nothing is written.
    bool Store(Refusal& refusal, const VoucherWriteStep& afterStore = {});

    vo::db::Database& Db() { return m_db; }

    std::string year;
    std::string month;
    std::string day;
    std::string attachments;
    CVoucherHead head;
    CVoucherLineArray lines;

private:
    vo::db::Database& m_db;
    std::string m_strMonth;
};
