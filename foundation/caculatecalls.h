#pragma once

// The calls an expression makes of functions outside the evaluator's
// built-in set, read from its parsed form without evaluating it: a caller
// that answers such functions from figures gathered beforehand learns here
// which figures to gather.

#include <string>
#include <string_view>
#include <vector>

struct CCalcCall {
    std::string name;
    std::string args; // as CCaculate::CallFunction receives them
    bool operator==(const CCalcCall&) const = default;
};

// Every call of a function outside the built-in set that evaluating the
// expression can make, in the order met, reading the arguments of every
// call as expressions of their own as well (an evaluation reads them so);
// `sole` tells whether the expression is one such call and nothing else, its
// value then being the call's result as it stands.
void ListOwnCalls(std::string_view expression, std::vector<CCalcCall>& calls, bool& sole);
