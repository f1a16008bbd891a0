#pragma once

#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"
#include "platform/db/database.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"
#include "tests/platform/messagerecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace vo::test {

// Every message the code under test shows, answered with OK; the last text
// as UTF-8.
class MessageLog : public vo::fw::test::MessageRecorder {
public:
    std::string Last() const { return texts.empty() ? std::string() : texts.back().toStdString(); }
};

// The application as formulas see it: its open year file, and the fetch
// functions of the modules it stands for (none unless given).
class OpenYearFile : public IModuleFetch {
public:
    using Fetch = int (*)(CCaculateChild&, const std::string&, const std::string&, std::string&, int&);
    OpenYearFile(std::string path, vo::db::Database* db, Fetch fetch = nullptr)
        : m_path(std::move(path)), m_db(db), m_fetch(fetch)
    {
        SetModuleFetch(this);
    }
    ~OpenYearFile() override { SetModuleFetch(nullptr); }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return m_fetch ? m_fetch(calc, name, args, result, type) : 0;
    }
    std::string OpenYearFilePath() override { return m_path; }
    vo::db::Database* OpenYearDatabase() override { return m_db; }

private:
    std::string m_path;
    vo::db::Database* m_db;
    Fetch m_fetch;
};

// A formula's value, or its error code as text ("error -202").
inline std::string Eval(CCaculateChild& calc, const std::string& formula)
{
    std::string result;
    int type = 0;
    if (calc.Evaluate(formula, result, type))
        return result;
    return "error " + std::to_string(calc.m_nError);
}

// A year data file with the tables the report engine reads and writes.
inline std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path)
{
    auto db = vo::db::Database::Create(path);
    db->Execute("CREATE TABLE SYSTAB(NA CHAR(60),KJ CHAR(20),T1 CHAR(20))");
    db->Execute(
        "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    CreateReportTables(*db);
    return db;
}

inline long long Count(vo::db::Database& db, const std::string& sql)
{
    return db.Query(sql).GetLong(0);
}

// A sheet of that size with default formats and every cell holding `text`.
inline CVobbData BlankSheet(int rows, int cols, const std::string& text = {})
{
    CVobbData s;
    s.nRowNum = rows;
    s.nColNum = cols;
    s.ResetLayout();
    s.aCellText.assign(s.aCellText.size(), text);
    return s;
}

// A sheet of 2 rows and 3 columns with every field away from its default:
// Chinese texts in every part, a span, breaks, variables, landscape paper
// and a selection.
inline CVobbData SampleSheet()
{
    CVobbData s = BlankSheet(2, 3);
    s.sNa = "资产负债表";
    s.sTableNa = s.sNa;
    s.sWritePsd = "改写";
    s.sReadPsd = "查看";
    s.aRowHeight = {60, 45};
    s.aColWidth = {300, 250, 200};
    // Texts in the form the database gives back: parts 0 to 2, two separators.
    s.aCellText = {"资产负债表\x01\x01",
                   "\x1bO黑体\x1c年初数\x01\x01",
                   "期末数\x01#t\x01",
                   "Tom's 货币资金\x01\x01",
                   "\x01kj(\"1001\",#y)\x01"
                   "A2>0",
                   "\x01sum(B2:B2)\x01"};
    s.aAlign[0] = {6, 4};
    s.aSpanFrom[0] = {0, 0};
    s.aSpanTo[0] = {2, 0};
    s.aAlign[1] = {6, 4};
    s.aSpanFrom[1] = {0, 0};
    s.aSpanTo[1] = {2, 0};
    s.aBackColor[4] = 0x00C0FFFF;
    s.aNumFormat[4] = {0, 4};
    s.aNumFormat[3] = {-1, 0};
    s.aLineStyle[5] = {2, 3};
    s.aLineColor[11] = {0x0000FF, 0xFF0000};
    s.rectBound = {150, 200, 150, 180};
    s.rectStatic = {1, 1, 0, 0};
    s.sizePaper = {2970, 2100};
    s.bIsRowFirst = 3;
    s.nScrFact = 120;
    s.nLpFact = 90;
    s.aColBreak = {2, 1};
    s.aRowBreak = {1};
    s.varTable.m_nSoft = CVobbData::kSoft;
    s.varTable.m_nNo = 12;
    // In name order, the order in which the year file gives them back.
    s.varTable.Add(CFormulaVar("#h", "dirn(1)", CFormulaVar::kNumber, "当前表号"));
    s.varTable.Add(CFormulaVar("#z", "zw()", CFormulaVar::kText, "当前年度文件名"));
    return s;
}

} // namespace vo::test
