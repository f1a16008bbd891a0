/*
 * Gives the text a voucher line shows in a given column, using the sign of F to choose between
 * debit and credit; an unknown column gives empty text.
 */
#include "ledger/generatedlines.h"

#include "foundation/strhelp.h"
#include "ledger/vozwpzdoc.h"

namespace {

std::string Figure(double value, int decimals)
{
    // Grouping commas are removed, so 1,234.50 becomes 1234.50.
    return RemoveChars(FormatNumber(value, 0, 0, decimals), ",");
}

} // namespace

std::string GeneratedCellText(const CVoucherLine& line, int columnCode)
{
    switch (columnCode) {
    case CVozwpzDoc::kSummary:
        return line.MRY;
    case CVozwpzDoc::kAccount:
        return line.KNO;
    case CVozwpzDoc::kDebit:
        return line.F > 0 ? Figure(line.MY, 2) : std::string();
    case CVozwpzDoc::kCredit:
        return line.F < 0 ? Figure(line.MY, 2) : std::string();
    case CVozwpzDoc::kQuantity:
        return Figure(line.NU, 4);
    default:
        return {};
    }
}
