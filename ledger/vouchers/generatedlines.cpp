/*
 * Turns one voucher line into the text typed into a single grid column; the sign of F picks the
 * amount column that is filled, so F of 0 fills neither.
 */
#include "ledger/vouchers/generatedlines.h"

#include "foundation/strhelp.h"
#include "ledger/vouchers/vozwpzdoc.h"

std::string GeneratedCellText(const CVoucherLine& line, int columnCode)
{
    switch (columnCode) {
    case CVozwpzDoc::kSummary:
        return line.MRY;
    case CVozwpzDoc::kAccount:
        return line.KNO;
    case CVozwpzDoc::kDebit:
        return line.F > 0 ? PlainNumber(line.MY, 0, 2) : std::string();
    case CVozwpzDoc::kCredit:
        return line.F < 0 ? PlainNumber(line.MY, 0, 2) : std::string();
    case CVozwpzDoc::kQuantity:
        return PlainNumber(line.NU, 0, 4);
    default:
        return {};
    }
}
