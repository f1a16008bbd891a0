#pragma once

// Numbers written in Chinese: digits for years and numbers, capital numerals
// for amounts on cheques and vouchers.

#include <string>

// Integers in Chinese digits: 2026 gives 二○二六; a minus sign stays.
std::string NumToChineseDigits(long long value);

// One step of an amount in capitals: the capital of `digit` followed by the
// unit of `place` (0 the yuan digit, -1 jiao, -2 fen; a 0 gives only the
// units 元, 万 and 亿), appended to `out`.
void ChineseCapitalDigitUnit(int digit, int place, std::string& out);

// An amount in Chinese capital numerals ("壹仟零伍元贰角整"); the empty text
// for an amount that rounds to zero. FALSE (with an empty text) for an amount
// of 10^12 or more, whose digits the capitals have no units for.
bool MoneyToChineseCapitals(double value, std::string& out);
