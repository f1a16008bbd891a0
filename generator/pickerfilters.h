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
// The extra condition, when given, is appended last.
CPickerCondition DocumentCondition(int type, const std::vector<std::string>& state,
                                   const CPickerCondition* extra = nullptr);
// Settlement sheets; state [1] month, [2] operator, [3] client (with its
// sub-codes), [4] voucher.
CPickerCondition SettlementCondition(const std::vector<std::string>& state,
                                     const CPickerCondition* extra = nullptr);
// The sources booked on one voucher: month and number in TT and CER, for
// sale documents (type 1) in STT and SCER.
CPickerCondition SameVoucherCondition(int type, const std::string& month, const std::string& number);

// Whether a text is a client code (digits and "-") or an operator number (digits).
bool IsClientCode(const std::string& text);
bool IsOperatorNumber(const std::string& text);
