#pragma once

// The cash journals' fetch functions: report cells and every other formula
// read balances and turnovers of the journal rows (PX, rows with MK "4")
// through names "xm" + a period keyword: xmfj, xmfd, xmnj, xmnd (turnovers,
// opening rows left out), xmyjc, xmyjm, xmydc, xmydm (balances at the
// start or end of a month) and xmtjc, xmtjm, xmtdc, xmtdm (the debit or
// credit balances of the single accounts added up). A keyword with an
// upper-case letter sums the quantity or foreign amount (NU) instead of the
// amount. Arguments: account list, month list (#y when blank), year data
// file (#z when blank; another year file under the data root is read, never
// written). Codes and months are bound; sums are exact to the fen.

#include <string>

class CCaculateChild;

namespace xm {

// 0: not a cash-journal function; 1: answered into result and type (4);
// -1: failed, the error code set on calc.
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type);

} // namespace xm
