// Writes a linked inventory data set "<year>.CHD" beside a year file and
// prepares the year file for the voucher generator: accounts, links to the
// sample data set and the document kind in use. For trying the generator in
// the running program and for benchmarks.
//
//   vorn-linked-fixture YEARFILE [KIND]            the small sample set
//   vorn-linked-fixture YEARFILE KIND DOCS LINES   a month of purchases in bulk

#include "tools/linkedfixture.h"

#include "generator/linkedfile.h"
#include "platform/db/database.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s YEARFILE [KIND [DOCUMENTS LINES]]\n", argv[0]);
        return 2;
    }
    try {
        const std::string yearPath = argv[1];
        const int kind = argc > 2 ? std::atoi(argv[2]) : 0;
        auto year = vo::db::Database::Open(yearPath);
        auto rs = year->Query("Select Max(PY) From SYSTAB");
        const int y = static_cast<int>(rs.GetLong(0));
        genfix::LinkedSet set = argc > 4 ? genfix::BulkPurchases(y, std::atoi(argv[3]), std::atoi(argv[4]), 500, 20)
                                         : genfix::SampleSet(y);
        const std::string linked = genfix::WriteLinkedFile(gen::FolderOf(yearPath), set);
        genfix::PrepareYearFile(*year, kind);
        std::printf("%s\n", linked.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
