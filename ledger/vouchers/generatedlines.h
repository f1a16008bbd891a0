#pragma once

// Lines made elsewhere (an entry template, the voucher generator, the
// exchange carry-forward) go into the voucher being typed cell by cell, as
// if typed: this is the text each column of the voucher grid gets.

#include "ledger/vouchers/voucher.h"

#include <string>

// The text of a line for the voucher column of the code (CVozwpzDoc's column
// codes): the summary, the account, the amount in the debit or the credit
// column by the line's side (at most 2 decimals), the quantity (at most 4);
// any other column, the other side's amount and a zero figure get an empty
// text. Figures carry no digit grouping.
std::string GeneratedCellText(const CVoucherLine& line, int columnCode);
