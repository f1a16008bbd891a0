#pragma once

// The conditions of the document and settlement pickers, from their
// remembered filters: each a run of " And ..." with its values to bind.
// Null counts as empty for "without voucher" and "not received", as in the
// source check; "with voucher" leaves Null out.

#include <string>
#include <vector>

struct CPickerCondition {
    std::string suffix;
    std::vector<std::string> values;
};

// Documents of a type; state as the run keeps it: [1] month, [2] issuer,
// [3] storekeeper, [4] client, [5] receipt "1"/"2"/"0", [6] voucher
// "1"/"2"/"0". A client code other than digits and "-", or an operator
// other than digits, filters nothing (it is dropped).
CPickerCondition DocumentCondition(int type, const std::vector<std::string>& state);
// Settlement sheets; state [1] month, [2] operator, [3] client, [4] voucher.
CPickerCondition SettlementCondition(const std::vector<std::string>& state);

// Whether a text is a client code (digits and "-") or an operator number (digits).
bool IsClientCode(const std::string& text);
bool IsOperatorNumber(const std::string& text);
