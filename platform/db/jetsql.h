#pragma once

// Translation of the Jet SQL the application writes into SQLite SQL.

#include <string>
#include <string_view>
#include <vector>

namespace vo::db {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    DropTable,
    DropIndex,
    AlterTable
};

struct Translation {
    std::string sql;
    StatementKind kind = StatementKind::Select;
    // When a Like takes its pattern from a parameter: the numbers (1-based)
    // of those parameters, the statement with index-serving ranges before
    // the pattern tests, to run when every such pattern has a usable prefix
    // (LikeRangePrefix), and the statement with the ranges alone, to run when
    // every such range is exact (LikeRangeIsExact).
    std::vector<int> likeParams;
    std::string rangedSql;
    std::string exactSql;
};

// The collation given to every text column and to text comparisons.
inline constexpr const char* kJetCollation = "JET";

// Translates one statement. skipRefusedRows makes INSERT and UPDATE skip a
// row that a width or constraint refuses instead of failing. Throws DbError
// when the text is not one statement the layer can translate.
Translation TranslateJet(std::string_view jetSql, bool skipRefusedRows = false);

// The name under which an index of a table is kept: the original scopes
// index names per table and lets an index carry its table's name.
std::string IndexStorageName(std::string_view table, std::string_view index);

} // namespace vo::db
