// The generation run over the linked data set as it reads it: the sample
// inventory data set with its figures replaced by the input's (see
// linkedruninput.h) is written as the year's linked file, and the kind the
// input names is run over every document, settlement sheet or the cost
// sheet of January. A run either makes nothing or makes lines whose every
// amount lies within the bound; no figure wraps or overflows.

#include "foundation/fenbounds.h"
#include "fuzz/fuzzkit.h"
#include "fuzz/linkedruninput.h"
#include "generator/inventoryvoucherrun.h"
#include "generator/vouchergenerator.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

using fuzzkit::Check;
using fuzzkit::Folder;

vo::db::Database& Ledger()
{
    static const std::unique_ptr<vo::db::Database> db = [] {
        auto year = fuzzkit::LedgerYearFile("测试单位");
        genfix::PrepareYearFile(*year, 0);
        return year;
    }();
    return *db;
}

// Answers every picker with all of the sample set's sources of the type.
struct AllSources : IInventoryPicker {
    bool PickDocuments(int type, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                       std::string& result) override
    {
        result = linkedrun::Numbers(*set, type, false);
        return true;
    }
    bool PickSettlements(int type, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                         std::string& result) override
    {
        result = linkedrun::Numbers(*set, type, true);
        return true;
    }
    bool PickCostSheet(int, int, const CPickerEntry&, vo::db::Database&, int& month) override
    {
        month = 1;
        return true;
    }
    const genfix::LinkedSet* set = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    vo::db::Database& ledger = Ledger();
    const linkedrun::Input input =
        linkedrun::ReadInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path linkedPath = fs::path(Folder()) / "2024.CHD";
    std::error_code ec;
    fs::remove(linkedPath, ec);
    genfix::WriteLinkedFile(Folder(), input.set);
    auto linked = vo::db::Database::Open(linkedPath.string(), vo::db::OpenMode::ReadOnly);

    CVoucherGenerator generator;
    generator.Load(ledger);
    generator.m_nKindInUse = input.kind;
    AllSources picker;
    picker.set = &input.set;
    CInventoryVoucherRun run(generator, *linked, picker);
    if (run.Run() == 0) {
        Check(run.m_lines.empty());
        return 0;
    }
    for (const CVoucherLine& line : run.m_lines)
        Check(IsAmountInBounds(line.MY));
    return 0;
}
