// Writes a linked inventory data set "<year>.CHD" beside a year file, for
// trying the voucher generator in the running program and for benchmarks.
// The year file is only read, unless --link asks to link the sample data set
// into it: then the accounts missing are added through the chart's checks,
// the sample links join only link types without links of the user's, and the
// kind in use is set. Nothing of the user's is removed.
//
//   vorn-linked-fixture [--link] YEARFILE [KIND]            the small sample set
//   vorn-linked-fixture [--link] YEARFILE KIND DOCS LINES   a month of purchases in bulk

#include "tools/linkedfixture.h"

#include "generator/linkedfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool link = false;
    if (!args.empty() && args.front() == "--link") {
        link = true;
        args.erase(args.begin());
    }
    if (args.empty() || args.size() == 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: %s [--link] YEARFILE [KIND [DOCUMENTS LINES]]\n", argv[0]);
        return 2;
    }
    // The checks' messages go to the terminal.
    vo::fw::SetMessageBoxes([](const QString& text, int) {
        std::fprintf(stderr, "%s\n", text.toStdString().c_str());
        return vo::fw::msg::IdOk;
    });
    try {
        const std::string yearPath = args[0];
        const int kind = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
        auto year = vo::db::Database::Open(yearPath, link ? vo::db::OpenMode::ReadWrite : vo::db::OpenMode::ReadOnly);
        const int y = static_cast<int>(year->Query("Select Max(PY) From SYSTAB").GetLong(0));
        genfix::LinkedSet set = args.size() > 3 ? genfix::BulkPurchases(y, std::atoi(args[2].c_str()),
                                                                        std::atoi(args[3].c_str()), 500, 20)
                                                : genfix::SampleSet(y);
        const std::string linked = genfix::WriteLinkedFile(gen::FolderOf(yearPath), set);
        std::printf("%s\n", linked.c_str());
        if (link) {
            auto linkedDb = vo::db::Database::Open(linked, vo::db::OpenMode::ReadOnly);
            for (const std::string& note : genfix::LinkSampleSet(*year, *linkedDb, kind))
                std::printf("%s\n", note.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
