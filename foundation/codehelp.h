#pragma once

// Hierarchical codes: numbers joined by a level separator ("1001-2-5").

#include <string>
#include <string_view>

// Digits and separators only; no separator at the start or the end, none
// doubled and none followed by "0" (only the first level may begin with 0);
// at most maxSeparators separators unless that is negative. An empty code is
// well formed.
bool CheckCodeSeparators(std::string_view code, int maxSeparators, char sep);

// Counts the run of digits at the end of the code up or down by one, keeping
// its width ("A09" -> "A10"). False, with the code unchanged, when there is no
// such run or the carry or borrow would leave it ("A99" up, "A00" down).
bool NextCodeNumber(std::string& code, bool up);
