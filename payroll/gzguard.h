#pragma once

// What the payroll tables' operations share: the thirteen layout numbers of
// the payroll documents, the guarded change that keeps a code unique, the
// refusal message and texts cut to their column widths.

#include "platform/db/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
}

namespace gz {

// The stored layouts of the payroll documents, one per format (174 to 176
// included, though no template carries them).
inline constexpr int kLayoutNumbers[] = {145, 146, 147, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179};

// Shows a refusal with the error icon; always false, for `return Refuse(...)`.
bool Refuse(const std::string& text);

// Inside the caller's transaction: runs the change that sets a unique code,
// then counts the rows that carry it. Exactly one keeps the change (true);
// otherwise, or when a statement fails, the refusal is shown and false
// returned, and the caller's transaction is to be rolled back.
bool GuardedStep(vo::db::Database& db, std::string_view change, const std::vector<vo::db::Value>& params,
                 std::string_view count, const std::vector<vo::db::Value>& countParams,
                 const std::string& refusal);

// The same for a delete: the first reference counted refuses with its text.
// A failing statement raises (the caller's transaction rolls back).
struct Reference {
    const char* count;
    const char* refusal;
};
bool GuardedDelete(vo::db::Database& db, std::string_view change, const std::vector<vo::db::Value>& params,
                   const std::vector<Reference>& refs, const std::vector<vo::db::Value>& refParams);

// The text cut to the column's width in GBK bytes, never half a character,
// without trailing blanks.
std::string Fit(std::string_view text, std::size_t bytes);
// Leading digits as a number; 0 for a text that is not a number.
int ToInt(std::string_view text);
// n as a text of `width` digits, zero-padded; a longer number keeps its last digits.
std::string Digits(long long n, int width);

} // namespace gz
