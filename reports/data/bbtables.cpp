/*
 * Creates the report tables bbInfo to bbInfo7 in a database and provides two text helpers. One
 * checks that a text fits a column's width in bytes, the other brings sub-table paths to a single
 * separator.
 */
#include "reports/data/bbtables.h"

#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <algorithm>

void CreateReportTables(vo::db::Database& db)
{
    // Each index follows its table, which must exist first. These are plain Create statements, so
    // they fail on a database that already has the tables.
    static constexpr const char* kStatements[] = {
        "Create Table bbInfo(\tnNo Long,\tsNa Char(60),\tsCopyRight Char(10),\tsWritePsd Char(20),"
        "\tsReadPsd Char(20),\tnRowNum Long,\tnColNum Long)",
        "Create Index bbInfo On bbInfo(nNo)",
        "Create Table bbInfo1(\tnNo Long,\trectBound char(30),\trectStatic char(30),\tsizePaper char(12),"
        "\tbIsRowFirst Long,\tnScrFact Long,\tnLpFact Long)",
        "Create Index bbInfo1 On bbInfo1(nNo)",
        "Create Table bbInfo2(nNo Long,sFlg Char(1),sValue Char(20))",
        "Create Index bbInfo2 On bbInfo2(nNo,sFlg)",
        "Create Table bbInfo3(nNo Long,sFlg Char(1),nxy Long,nValue Long)",
        "Create Index bbInfo3 On bbInfo3(nNo,sFlg,nxy)",
        "Create Table bbInfo4(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(30))",
        "Create Index bbInfo4 On bbInfo4(nNo,sFlg,nx,ny)",
        "Create Table bbInfo5(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(250))",
        "Create Index bbInfo5 On bbInfo5(nNo,sFlg,nx,ny)",
        "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
        "Create Index bbInfo6 On bbInfo6(nNo,sSubNo,nx,ny)",
        "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
        "Create Index bbInfo7 On bbInfo7(nNo,sSubNo)",
    };
    for (const char* sql : kStatements)
        db.Execute(sql);
}

std::string BbFitProblem(const std::string& text, int width, const std::string& what)
{
    try {
        // Widths count GBK bytes, not the bytes of the string passed in. A Chinese character takes
        // two, so width 20 holds ten of them and an eleventh makes 22, which is refused.
        if (vo::text::ToGbk(text).size() > static_cast<std::size_t>(width))
            return what + "超过" + std::to_string(width) + "个字节，未保存！";
    } catch (const vo::text::EncodingError& e) {
        // Text that GBK cannot represent is reported as well, since it could not be stored.
        return what + "中" + e.what() + "，未保存！";
    }
    // An empty result means the text fits; an exact fit is accepted.
    return {};
}

std::string SubTablePath(std::string path)
{
    // Turns 1/2 into 1\2. The path is taken by value, so the caller's string is unchanged.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
