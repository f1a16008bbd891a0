// The generation run over the linked data set as it reads it: the sample
// inventory data set with its figures replaced by the input's (see
// linkedruninput.h) is written as the year's linked file, and the kind the
// input names is run over every document, settlement sheet or the cost
// sheet of January. A run either makes nothing or makes lines whose every
// amount lies within the bound; no figure wraps or overflows.

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "fuzz/linkedruninput.h"
#include "generator/inventoryvoucherrun.h"
#include "generator/vouchergenerator.h"
#include "ledger/ledgerschema.h"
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

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

const std::string& Folder()
{
    static const std::string dir = [] {
        // Memory-backed where there is such a folder: every input writes files.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string d = (base / "vorn-fuzz-XXXXXX").string();
        if (!::mkdtemp(d.data()))
            std::abort();
        return d;
    }();
    return dir;
}

vo::db::Database& Ledger()
{
    static const std::unique_ptr<vo::db::Database> db = [] {
        auto year = vo::db::Database::Create(Folder() + "/2024.ykd");
        year->Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),"
                      "T1 CHAR(8),T13 CHAR(8))");
        year->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        year->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))");
        year->Execute("INSERT INTO SYSTAB(NA,AN,PY,MM) VALUES('测试单位','001',2024,0)");
        InsertDefaultCalendar(*year, 2024);
        CheckLedgerSchema(*year);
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
