/*
 * Turns the pickers' remembered filter texts into SQL condition text and the values for its ?
 * marks. Both builders go through the state in a fixed order and add a condition and its values
 * together, so the n-th value belongs to the n-th mark. A text that fails its check adds nothing,
 * which widens the list instead of emptying it. Filter texts reach the query as bound values and
 * are not written into the condition.
 */
#include "generator/pickerfilters.h"

#include <algorithm>
#include <cctype>

namespace {

std::string At(const std::vector<std::string>& state, std::size_t i)
{
    // A state shorter than expected reads as empty texts, and an empty text switches its filter
    // off.
    return i < state.size() ? state[i] : std::string();
}

bool IsMonth(const std::string& m)
{
    // Checks the form and not the range: "03" passes, "3" does not, and "13" passes but finds only
    // rows that hold it.
    return m.size() == 2 && std::isdigit(static_cast<unsigned char>(m[0])) &&
           std::isdigit(static_cast<unsigned char>(m[1]));
}

void Append(CPickerCondition& c, const CPickerCondition* extra)
{
    if (!extra)
        return;
    c.suffix += extra->suffix;
    c.values.insert(c.values.end(), extra->values.begin(), extra->values.end());
}

void AppendClient(CPickerCondition& c, const std::string& client)
{
    // A client code also takes its sub-codes.
    c.suffix += " And (FNo=? Or FNo Like ?)";
    c.values.push_back(client);
    // The "-" keeps longer codes out: "12" takes "12" and "12-3" but not "123".
    c.values.push_back(client + "-*");
}

} // namespace

bool IsClientCode(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

bool IsOperatorNumber(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

CPickerCondition DocumentCondition(int type, const std::vector<std::string>& state,
                                   const CPickerCondition* extra)
{
    // Type 1 with month "03" and client "12" gives " And PTT=? And (FNo=? Or FNo Like ?)" with the
    // values 03, 12 and 12-*.
    CPickerCondition c;
    if (IsMonth(At(state, 1))) {
        c.suffix += " And PTT=?";
        c.values.push_back(At(state, 1));
    }
    if (IsOperatorNumber(At(state, 2))) {
        c.suffix += " And Op0=?";
        c.values.push_back(At(state, 2));
    }
    if (IsOperatorNumber(At(state, 3))) {
        c.suffix += " And Op1=?";
        c.values.push_back(At(state, 3));
    }
    // Remainders 4 and 5 skip the client filter even when the state holds a client code.
    if (type % 6 <= 3 && IsClientCode(At(state, 4)))
        AppendClient(c, At(state, 4));
    // For type 0 the choice "2" adds no condition, so documents with and without Op1 are listed.
    if (At(state, 5) == "1")
        c.suffix += " And Op1<>''";
    else if (At(state, 5) == "2" && type != 0)
        c.suffix += " And (Op1='' Or Op1 Is Null)";
    if (type == 0 || type == 1 || type == 5) {
        // Type 1 keeps the voucher meant here in SCER; types 0 and 5 keep it in CER.
        const std::string column = type == 1 ? "SCER" : "CER";
        if (At(state, 6) == "1")
            c.suffix += " And " + column + "<>''";
        else if (At(state, 6) == "2")
            c.suffix += " And (" + column + "='' Or " + column + " Is Null)";
    }
    Append(c, extra);
    return c;
}

CPickerCondition SettlementCondition(const std::vector<std::string>& state, const CPickerCondition* extra)
{
    CPickerCondition c;
    if (IsMonth(At(state, 1))) {
        c.suffix += " And JTT=?";
        c.values.push_back(At(state, 1));
    }
    if (IsOperatorNumber(At(state, 2))) {
        c.suffix += " And Op2=?";
        c.values.push_back(At(state, 2));
    }
    if (IsClientCode(At(state, 3)))
        AppendClient(c, At(state, 3));
    if (At(state, 4) == "1")
        c.suffix += " And Cer<>''";
    else if (At(state, 4) == "2")
        c.suffix += " And (Cer='' Or Cer Is Null)";
    Append(c, extra);
    return c;
}

CPickerCondition SameVoucherCondition(int type, const std::string& month, const std::string& number)
{
    if (type == 1)
        return {" And STT=? And SCER=?", {month, number}};
    return {" And TT=? And CER=?", {month, number}};
}
