#pragma once

// Voucher classes (CERCLS): the class letters that begin every voucher
// number of a class and divide the vouchers of a year file into separately
// numbered series. Reading and lookup, the normalisation of a typed number,
// and the changes of the class table. Every operation works on the year
// file's database passed by the caller and keeps no state.

#include "ledger/vouchers/voucher.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// Whether a code may be class letters: one or two digits or capital letters.
bool IsVoucherClassCode(const std::string& code);

// The class of the code: true and the pair filled when it exists.
bool FindVoucherClass(vo::db::Database& db, const std::string& code, CCodeName& pair);
// Appends every class in code order; returns the number read.
int ReadVoucherClasses(vo::db::Database& db, CCodeNameArray& classes);
// The code when it names a class; else the first class; else (no classes) empty.
std::string ResolveVoucherClass(vo::db::Database& db, const std::string& code);
// The first class (code order) whose letters begin the number; else empty.
std::string VoucherClassOfNumber(vo::db::Database& db, const std::string& number);
// The length of the class letters that begin every number: that of the
// longest class, 0 without classes.
int VoucherClassLength(vo::db::Database& db);
// Checks a typed number against the classes and pads its sequence to the
// digits left after the class letters ("12" gives "0012", "A7" "A007").
// Returns "未录入有效分类号！" (number emptied) when no class begins it, else empty.
std::string NormalizeVoucherNumber(vo::db::Database& db, std::string& number);

// The name of the class, empty when there is none.
std::string VoucherClassName(vo::db::Database& db, const std::string& code);
// The index of the first pair with the code, 0 when none.
int FindCodeNameIndex(const std::string& code, const CCodeNameArray& pairs);

// The length class letters must have when a class is added (adding) or the
// only one is changed: free (2, and 1 is taken too) while the year file has
// no voucher and at most the changed class, else that of the longest class.
int AllowedVoucherClassLength(vo::db::Database& db, bool adding);

// Adds a class. Refused (false, nothing changed) when the code is no class
// letters, has another length than the classes there are, is taken, or the
// year file has vouchers.
bool InsertVoucherClass(vo::db::Database& db, const CCodeName& pair);
// Changes the class of oldCode to the pair. A new code moves the class's
// vouchers with it, in one transaction: their numbers in CERDIR and P0, in
// every module table that answers for the voucher key, and the generator's
// references from its source documents. Refused (false, nothing changed)
// when the code is no class letters, is taken by another class, or would
// change the letter count while there are vouchers or other classes.
bool UpdateVoucherClass(vo::db::Database& db, const std::string& oldCode, const CCodeName& pair);
// Whether some voucher's number begins with the class letters (compared
// with case).
bool VoucherClassInUse(vo::db::Database& db, const std::string& code);
// Deletes a class that no voucher uses; false (nothing deleted) otherwise.
bool DeleteVoucherClass(vo::db::Database& db, const std::string& code);

// The sequences (the digits after the class letters) of the month's
// vouchers of one class, in number order; without classes, of all vouchers.
std::vector<int> VoucherSequences(vo::db::Database& db, const std::string& classCode,
                                  const std::string& month);
// Whether the vouchers of the month are numbered 1 to n in every class (the
// check of month-end closing); false with the class letters of the first
// class with a gap, empty without classes. A stored number belongs to the
// longest class code it begins with, compared with case, so older files
// whose classes differ in case or length are measured class by class.
bool VoucherNumbersContiguous(vo::db::Database& db, const std::string& month,
                              std::string* gapClass = nullptr);
