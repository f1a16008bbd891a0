#pragma once

// The one validator of typed text: every edit field, sheet cell and row check
// judges a text by an input-type descriptor such as "NUMBER 1 13",
// "TIMESTRING", "CLASSNOSTRING -", "STRING DIGIT" or "MDBSTRING".

#include <string>
#include <string_view>

// The text without an incomplete character at its end (bytes cut off in the
// middle of a multibyte character).
std::string TrimBrokenDbcsTail(std::string_view text);

// The part before the last occurrence of c; empty when c is absent or first.
std::string LeftOfLastChar(std::string_view text, char c);

// Whether typed may go into current at the caret (counted in characters).
// A whole value is checked by passing it as typed with an empty current text
// and caret 0; with a current text the result is judged as text being typed
// (see CheckTextBeingTyped; the separator allowance only at the end). limit1 and limit2 are read as the
// descriptor says: integer and decimal digits for "NUMBER", the date-part code for "TIMESTRING" (111 =
// YYYYMMDD, 110 = YYYYMM, 11 = MMDD), most separators and most characters for
// "CLASSNOSTRING", most GBK bytes for "STRING" and "MDBSTRING".
bool CheckTypedText(std::string_view typed, std::string_view current, int caret, std::string_view descriptor,
                    int limit1, int limit2);

// The whole text of an edit box that is still being typed in: as a whole
// value, except that a class code may end in its separator ("1001-"), since
// its next level is about to be typed, and a date may stop within a part
// ("20050" is on its way to a January date). Edits check every keystroke and
// re-check their text with this; a value taken for storing is checked with
// CheckTypedText as a whole value.
bool CheckTextBeingTyped(std::string_view text, std::string_view descriptor, int limit1, int limit2);

// Why a cell or field refused typed text that CheckTypedText did not let in,
// in the words a status bar shows ("未收“4”：本栏数值整数至多13位、小数至多2位。").
std::string TypedRefusalText(std::string_view typed, std::string_view descriptor, int limit1, int limit2);

// 1 when every byte of the text belongs to the class (or the text is empty),
// 0 when some do, -1 when none does.
int CheckTextClass(std::string_view classWord, std::string_view text);

// Class words, tested by their beginning: "NOT" any byte, "UPPERCHAR",
// "LOWERCHAR", "SPACE", "DIGIT", "ASCII", "CHAR_DIGIT", "CHAR"; any other word
// is the set of allowed characters. A byte of 128 or above belongs only to
// "NOT".
bool IsCharOfClass(std::string_view classWord, unsigned char c);
