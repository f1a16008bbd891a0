#pragma once

// The printable form of an asset card: 42 cells on a grid 900 units wide and
// 120 high, captions centred and values left-aligned, and the checks a card
// passes before it is stored, in the order the card form runs them.

#include "assets/assetcard.h"
#include "sheet/views/carditem.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// The method's name as the card form and the printed card show it; empty
// for a code outside 0 to 3.
std::string AssetMethodName(int method);

// The card's cells; values only when the card is built for printing, except
// the account names, the gross value and the depreciation so far, which the
// screen shows too.
void BuildAssetCardCells(const CAssetCardRecord& card, bool withValues, std::vector<CCardItem>& cells);

// The fields a refusal names, by their control numbers on the card form.
namespace astctl {
inline constexpr int Code = 1012;
inline constexpr int Quantity = 1015;
inline constexpr int Price = 1017;
inline constexpr int Installation = 1018;
inline constexpr int Residual = 1019;
inline constexpr int Accumulated = 1020;
inline constexpr int Expense = 1021;
inline constexpr int Purchased = 1022;
inline constexpr int Life = 1024;
inline constexpr int Period = 1025;
inline constexpr int Note = 1026;
inline constexpr int Method = 1027;
inline constexpr int Spec = 1028;
inline constexpr int Location = 1029;
inline constexpr int Unit = 1030;
inline constexpr int WorkUnit = 1031;
inline constexpr int Department = 1032;
} // namespace astctl

struct CAssetCardRefusal {
    int control = 0;
    std::string text;
};

// The checks of a card about to be stored; the first failure fills the
// refusal. The workload unit is emptied for every method but the workload
// method.
bool CheckAssetCard(CAssetCardRecord& card, vo::db::Database& db, CAssetCardRefusal& refusal);
