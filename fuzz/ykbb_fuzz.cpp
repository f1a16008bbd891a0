// The head office exchange file (.ykbb): any file is loaded as the
// reported-in lines of unit 002 into a year file that keeps account 5501 by
// project subject 301. A load either refuses, leaving the year file's lines
// as they were, or stores lines whose every figure is a finite amount within
// the bound. Questions are answered Yes, so the load goes as far as a file
// lets it.

#include "foundation/fenbounds.h"
#include "fuzz/fuzzkit.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykexchange.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using fuzzkit::Check;
using fuzzkit::Folder;

vo::db::Database& HeadOffice()
{
    static const std::unique_ptr<vo::db::Database> db = [] {
        auto year = fuzzkit::LedgerYearFile("总公司");
        year->Execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                      "VALUES('5501','科目5501',4,'a','0','','0',1,0,'3','','')");
        year->Execute("INSERT INTO PRG(KNO,NA,UN) VALUES('301','甲工程','')");
        year->Execute("INSERT INTO YKDW(KNO,NA,Path) VALUES('002','二分厂','')");
        return year;
    }();
    return *db;
}

// The lines of the year file as one text: what a refusal must leave alone.
std::string Lines(vo::db::Database& db)
{
    std::string text;
    for (auto rs = db.Query("Select TT,Cer,F,MY,NU,DW,JC From PM Order By TT,Cer,F,MY,NU,DW,JC"); !rs.IsEOF();
         rs.MoveNext())
        for (int i = 0; i < 7; ++i)
            text += (rs.IsNull(i) ? std::string("-") : rs.GetText(i)) + "|";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    static const bool structure = (GetYkCodeStructure().InitCodeStructure(), true);
    (void)structure;
    vo::db::Database& year = HeadOffice();
    const std::string path = Folder() + "/二分厂_02.ykbb";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string before = Lines(year);
    const yk::ExchangeResult result =
        yk::LoadExchangeFile(year, path, "002", [](const std::string&) { return true; });
    Check(year.TransactionDepth() == 0);
    if (!result.done) {
        Check(Lines(year) == before);
        return 0;
    }
    for (auto rs = year.Query("Select MY,NU From PM"); !rs.IsEOF(); rs.MoveNext())
        for (int i = 0; i < 2; ++i)
            Check(rs.IsNull(i) || IsAmountInBounds(rs.GetDouble(i)));
    return 0;
}
