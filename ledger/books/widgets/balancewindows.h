#pragma once

// The ledger's balance and search windows: template 107 "分类账记录搜索"
// (CFendoDoc, CFendoView), 106 "账簿余额及发生额表" (CZwFaShengEDoc,
// CZwFaShengEView) and 109 "账户表" (CZwSubtPrnDoc, CZwSubtPrnView), all in
// the sheet frame with the ledger's menu 309, with their dialogs (870 and
// 871) and the wait popup put in place for their documents.

#include <memory>
#include <vector>

class CVoDocTemplate;

// The dialogs and the wait popup of the documents. Safe to call more than once.
void InstallBalanceWindows();

// Templates 107, 106 and 109 of the ledger, in the order of the template
// box; the windows are put in place first.
std::vector<std::unique_ptr<CVoDocTemplate>> MakeBalanceTemplates();
