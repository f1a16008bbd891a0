#pragma once

// The year file of the generator's benches: a new year file of the ledger
// with the generator's accounts and links (the fixture library's), whose
// stock links are replaced by one link per warehouse and item group, each
// to its own account "1401-<digits>" (numbered group x warehouses +
// warehouse - 1). perLink (account, group, warehouse) runs for each link inside the same
// transaction.

#include "bench/bookyear.h"
#include "generator/vouchergenerator.h"
#include "platform/db/database.h"
#include "tools/linkedfixture.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchgen {

inline std::string Two(int n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

inline void MakeGeneratorYearFile(
    const std::string& path, int warehouses, int groups, int accountDigits,
    const std::function<void(vo::db::Database&, const std::string&, int, int)>& perLink = {})
{
    sqlite3_close(benchbooks::MakeEmptyYearFile(path));
    auto db = vo::db::Database::Open(path);
    genfix::PrepareYearFile(*db, 0);
    vo::db::Transaction tx(*db);
    db->Execute("Delete From PzMakerKno Where Fn=0 And Rn=0");
    for (int g = 0; g < groups; ++g)
        for (int w = 1; w <= warehouses; ++w) {
            char account[24];
            std::snprintf(account, sizeof account, "1401-%0*d", accountDigits, g * warehouses + w - 1);
            db->Execute(
                "Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,0,?,?,?,'','','')",
                vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(account), Two(w), Two(g)});
            if (perLink)
                perLink(*db, account, g, w);
        }
    tx.Commit();
}

// The year file and the linked file open as a run of the generator opens
// them, the generator loaded from the year file.
struct GeneratorFiles {
    GeneratorFiles(const std::string& yearPath, const std::string& linkedPath)
        : year(vo::db::Database::Open(yearPath)), linked(vo::db::Database::Open(linkedPath, vo::db::OpenMode::ReadOnly))
    {
        generator.Load(*year);
    }
    std::unique_ptr<vo::db::Database> year;
    std::unique_ptr<vo::db::Database> linked;
    CVoucherGenerator generator;
};

} // namespace benchgen
