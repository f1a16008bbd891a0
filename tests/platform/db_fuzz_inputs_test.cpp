// Statements found by fuzzing the Jet SQL translator and the Jet functions.
// Each is a small file under tests/fuzz/translator (the fuzzer's seeds too);
// whatever a statement holds, the layer answers with a result or with its
// own error, never with a crash or another exception.

#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/jetsql.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::DbError;

namespace {

std::string ReadInput(const std::string& name)
{
    return vo::test::ReadFuzzInput("translator", name);
}

struct DbFuzzInputs : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = Database::Create(dir.file("f.ykd"));

    // The first value of the statement's result as text, or "error: " and
    // the layer's message.
    std::string Run(const std::string& sql)
    {
        try {
            if (vo::db::TranslateJet(sql).kind != vo::db::StatementKind::Select) {
                db->Execute(sql);
                return "done";
            }
            auto rs = db->Query(sql);
            return rs.IsEOF() ? "<no row>" : rs.GetText(0);
        } catch (const DbError& e) {
            return std::string("error: ") + e.what();
        }
    }
};

struct Row {
    const char* file;
    const char* result; // the value, or the start of the layer's error
};

const Row kRows[] = {
    // Nesting recursed once a level and overflowed the stack.
    {"deep_brackets.sql", "error: Query is too complex"},
    {"not_chain.sql", "error: Query is too complex"},
    {"minus_chain.sql", "error: Query is too complex"},
    {"nested_selects.sql", "error: Query is too complex"},
    // The width overflowed std::stoi, whose exception escaped the layer.
    {"char_width.sql", "error: Syntax error in SQL statement: a text field holds 1 to 255 characters."},
    // Val's hexadecimal and octal forms overflowed a signed integer; they
    // stay at the largest 64-bit integer, and decimals at the largest double.
    {"val_hex.sql", "9.22337203685478e+18"},
    {"val_octal.sql", "9.22337203685478e+18"},
    {"val_decimal.sql", "1.79769313486232e+308"},
};

} // namespace

TEST_F(DbFuzzInputs, EachFoundInputGivesASoundResult)
{
    for (const Row& row : kRows) {
        const std::string result = Run(ReadInput(row.file));
        EXPECT_EQ(result.substr(0, std::string(row.result).size()), row.result) << row.file;
    }
}

TEST_F(DbFuzzInputs, EveryKeptInputEndsInAResultOrTheLayersError)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(vo::test::FuzzInputs("translator"))) {
        ++files;
        EXPECT_NO_THROW(Run(ReadInput(entry.path().filename().string()))) << entry.path();
    }
    EXPECT_GE(files, static_cast<int>(std::size(kRows)));
}

TEST(DbTranslatorLimits, NestingUpToTheLimitStillTranslates)
{
    const int depth = 120;
    const std::string sql = "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')') +
                            " FROM T WHERE " + std::string(depth, '-') + "A = 1";
    const auto t = vo::db::TranslateJet(sql);
    EXPECT_EQ(t.sql.substr(0, 7 + depth), "SELECT " + std::string(depth, '('));
}

TEST(DbTranslatorLimits, ALongFlatExpressionTranslatesWhole)
{
    // 200,000 terms once took seconds (each operator copied all before it).
    const int terms = 200000;
    std::string sql = "SELECT A";
    for (int i = 1; i < terms; ++i)
        sql += i % 2 ? "+1" : "-B";
    const std::string out = vo::db::TranslateJet(sql + " FROM T").sql;
    const std::size_t opens = out.find_first_not_of('(', 7);
    // Every operator opens one bracket.
    EXPECT_EQ(opens - 7, static_cast<std::size_t>(terms - 1));
    EXPECT_EQ(out.substr(opens, 18), "\"A\" + 1) - \"B\") + ");
}

TEST(DbTranslatorLimits, ChainsKeepTheirMeaning)
{
    struct Case {
        const char* jet;
        const char* sql;
    } cases[] = {
        {"SELECT A+1-2*3 FROM T", "SELECT ((\"A\" + 1) - (2 * 3)) AS \"Expr1000\" FROM \"T\""},
        {"SELECT 1 FROM T WHERE A='x' AND B Like 'a*' OR C IS NULL AND D NOT IN (1,2)",
         "SELECT 1 AS \"Expr1000\" FROM \"T\" WHERE (((\"A\" = 'x') AND (\"B\" >= 'a' AND \"B\" < "
         "'a\xF4\x8F\xBF\xBF' AND jet_like(\"B\", 'a*'))) OR ((\"C\" IS NULL) AND (\"D\" NOT IN (1, 2))))"},
        {"SELECT 'a'+'b'&C FROM T", "SELECT (ifnull(('a' || 'b'), '') || ifnull(\"C\", '')) AS \"Expr1000\" "
                                    "FROM \"T\""},
        {"SELECT 1 FROM T WHERE A BETWEEN 'a' AND 'b' XOR 7\\2 MOD 3 > 0",
         "SELECT 1 AS \"Expr1000\" FROM \"T\" WHERE (((\"A\" BETWEEN 'a' AND 'b') <> 0) <> ((((CAST(7 AS "
         "INTEGER) / CAST(2 AS INTEGER)) % 3) > 0) <> 0))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vo::db::TranslateJet(c.jet).sql, c.sql) << c.jet;
}
