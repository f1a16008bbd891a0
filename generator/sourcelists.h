#pragma once

// The lists of the document and settlement pickers without their widgets:
// the column captions and the cell texts of each row, read from the linked
// file under the pickers' filters. The dialogs only show them.

#include "generator/pickerfilters.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CSourceList {
    std::vector<std::string> columns;
    int voucherColumn = -1; // the column that shows a row's voucher, -1 none
    int noteCount = 0;
    std::vector<std::vector<std::string>> rows; // the number first
};

// The list of the document picker: documents of a type (0, 1, 5) with
// 流水号, 开单日, the partner for 0 and 1, 开单人, 仓管人, 会计处理 for 0, 1
// and 5, then one column per note.
class CGoodsDocList : public CSourceList {
public:
    explicit CGoodsDocList(int type) : m_type(type) {}
    void BuildColumns(vo::db::Database& db);
    // The rows under the remembered filters and the extra condition, after
    // BuildColumns.
    void Fill(const std::vector<std::string>& state, const CPickerCondition* extra, vo::db::Database& db);

private:
    int m_type;
};

// The list of the settlement picker: 流水号, 结算日, 结算客户, 操作员, 会计,
// 会计凭证.
class CSettleList : public CSourceList {
public:
    explicit CSettleList(int kind) : m_kind(kind) {}
    void BuildColumns();
    void Fill(const std::vector<std::string>& state, const CPickerCondition* extra, vo::db::Database& db);

private:
    int m_kind;
};
