#pragma once

// Delimited tokens and fields, spreadsheet column letters and wildcard
// matching.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads the next token of the stream: characters up to a delimiter. Leading
// delimiters and runs of them give no empty tokens. Returns true when the end
// of the file was reached (the token holds what was read before it), false
// when the token ended at a delimiter.
bool ReadToken(std::FILE* file, std::string& token, std::string_view delimiters);

// Writes the text followed by the terminator.
void WriteTextWithTerminator(std::FILE* file, std::string_view text, std::string_view terminator);

// Field n (from 0) of the text; separators inside quotes do not count (quote 0:
// no quoting). Quotes are kept and nothing is trimmed; a field that does not
// exist is empty.
std::string GetDelimitedField(std::string_view text, int n, char sep, char quote);

// The fields of a list separated by `sep` outside double quotes (quotes
// kept, nothing trimmed); the fields point into the text.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char sep);

// "A" is 0, "Z" 25, "AA" 26; characters below "A" count as "A", lower-case
// letters are not folded.
int ColumnLettersToIndex(std::string_view letters);
// 0 is "A", 701 "ZZ", 702 "AAA"; empty for a negative index.
std::string ColumnIndexToLetters(int index);

// Every character of the text occurs in the set (true for an empty text).
bool ContainsOnlyChars(std::string_view text, std::string_view set);

int MinInt(int a, int b);
int MaxInt(int a, int b);

// The text matches the pattern with a one-character and an any-run wildcard.
// After a run wildcard a literal may appear anywhere further on (its first
// occurrence is taken, no backtracking). A pattern ending in a run wildcard
// accepts any trailing text; otherwise what follows its last run wildcard
// must match the end of the text ("1*01" takes "10101", not "1012").
bool MatchWildcard(std::string_view text, std::string_view pattern, char32_t one = U'?', char32_t run = U'*');
