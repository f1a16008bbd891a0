#pragma once

// The templates of the sub-ledger books that the sub-ledger module adds to
// its list: 260 "项目、单位明细账" (after the account books), 261
// "项目、单位明细表" (after the balance table), and the
// sub-ledger's balance and turnover table in place of the ledger's (106).

#include "foundation/strarray.h"

#include <memory>

class CVoDocTemplate;

// Puts dialog 959 in place for the detail book.
void InstallYkBookWindows();
// The template of the number, made here; null for a number not made here.
std::unique_ptr<CVoDocTemplate> MakeYkBookTemplate(int number);
// 查明细账 of a sub-ledger line: the detail book (260) of module 1 opened
// on the account, first project, second project and unit codes, without
// dialog 959. False when the book did not open.
bool OpenYkDetailBook(const CStrArray& codes);
// The ledger's balance table (106) made the sub-ledger's: its documents and views.
void AdaptYkBalanceTemplate(CVoDocTemplate& balance);
