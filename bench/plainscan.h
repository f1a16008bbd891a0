#pragma once

// The plain engine reading rows as our layer reads them for a scan
// (Database::Scan): the statement's column list inside one aggregate
// registered on the connection with sqlite3_create_function, and the
// per-row work in its step function, so that no row costs a step and
// column calls through the engine's interface. It is the engine's public
// way of handing every row to C++ once; a floor that steps its statement
// row by row pays per row what ours no longer pays.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace vo::bench {

// A value of the engine as a text, without a copy.
inline std::string_view ValueText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return {p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// Runs "SELECT bench_rows(<columns>) <rest>" with the values `bind` binds
// and hands each row's values, in the order of the columns, to `each` (a
// function of sqlite3_value**). The body is compiled into the step
// function itself; the function is registered for this run, so every scan
// of a connection may have its own body. A failure ends the bench.
template <class Each>
void PlainScan(sqlite3* db, std::string_view columns, std::string_view rest,
               const std::function<void(sqlite3_stmt*)>& bind, Each&& each)
{
    using Body = std::remove_reference_t<Each>;
    const auto step = [](sqlite3_context* context, int, sqlite3_value** values) {
        (*static_cast<Body*>(sqlite3_user_data(context)))(values);
    };
    const auto final = [](sqlite3_context* context) { sqlite3_result_null(context); };
    auto fail = [db](const std::string& what) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sqlite3_errmsg(db), what.c_str());
        std::exit(1);
    };
    void* body = const_cast<void*>(static_cast<const void*>(std::addressof(each)));
    if (sqlite3_create_function(db, "bench_rows", -1, SQLITE_UTF8, body, nullptr, +step, +final) != SQLITE_OK)
        fail("bench_rows");
    std::string sql = "SELECT bench_rows(";
    sql += columns;
    sql += ") ";
    sql += rest;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
        fail(sql);
    if (bind)
        bind(s);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(sql);
}

} // namespace vo::bench
