#pragma once

// A ledger year file of 2024 (operators 102 and 103, logged in as 102) with
// the sample inventory data set "2024.CHD" beside it, the generator's
// accounts and links, the kind in use and a loaded generator context.

#include "generator/vouchergenerator.h"
#include "tests/ledger/voucher_fixture.h"
#include "tools/linkedfixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gentest {

struct GeneratorFile : ledgertest::VoucherFile {
    explicit GeneratorFile(int kind = 0, const genfix::LinkedSet& set = genfix::SampleSet(2024))
    {
        linkedPath = genfix::WriteLinkedFile(dir.path().string(), set);
        genfix::PrepareYearFile(*db, kind);
        generator.Load(*db);
        messages.clear();
    }

    // The linked file opened for a test's own reads and writes.
    std::unique_ptr<vo::db::Database> Linked() { return vo::db::Database::Open(linkedPath); }
    std::string LinkedText(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        auto l = Linked();
        auto rs = l->Query(sql, params);
        return rs.IsEOF() || rs.IsNull(0) ? std::string() : rs.GetText(0);
    }
    long LinkedCount(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        auto l = Linked();
        auto rs = l->Query(sql, params);
        return rs.IsEOF() ? 0 : static_cast<long>(rs.GetLong(0));
    }
    void RunLinked(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        Linked()->Execute(sql, vo::db::kFailOnError, params);
    }

    std::string linkedPath;
    CVoucherGenerator generator;
};

} // namespace gentest
