#pragma once

// The steps behind the generator's set-up dialogs: where each data set's
// linked file lies, which document kind is in use, and the checks of one
// link before it is stored. Each writes in one transaction per file.

#include "generator/vouchergenerator.h"

#include <string>

namespace gen {
// Operation indexes of the ledger module's log.
inline constexpr int kLogDataSource = 9;
inline constexpr int kLogLinks = 10;
inline constexpr int kLogKindInUse = 11;
} // namespace gen

// Takes the typed path of a data set: when its file of the open year is
// found and opens, the year file keeps the path (9130) and the linked file
// learns where the ledger lies (Cs=0 CsN=0, "<folder>/*.<extension>"), and
// 1 is returned; else the message "数据文件“%s”描述不正确！" and 0.
int SaveDataSource(CVoucherGenerator& generator, int dataSet, const std::string& typed);

// Stores the kind in use (none below 0) when it changed, with a log line.
// True when something was written.
bool SaveKindInUse(CVoucherGenerator& generator, int kind);

// The check of a link row (account, keys) before it is stored: 0 when it
// passes, else the field at fault (1 the account, 2 + k key k) after its
// message.
int CheckLinkRow(CVoucherGenerator& generator, int dataSet, int linkType, const CGenLinkRow& row,
                 vo::db::Database* linked);

// The rights of the directories of the linked data set (module 7: warehouses
// 0701, items 0702; module 8: partners 0801) join the ledger's rights list.
void InstallGeneratorRights();
