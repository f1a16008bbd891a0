#pragma once

// The inventory documents of the linked data set as the generator reads
// them: a head row of GdDir (CGoodsDocRec) and its lines in P3
// (CGenDocLine). Nothing here writes.

#include "platform/db/cursor.h"
#include "platform/db/database.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CGoodsDocRec {
    std::string Yw, GNo, PTT, PT, TT, T, Cer, STT, ST, SCer, DPY, DNo, FNo, Op0, Op1, Op2, Op3;
    std::vector<std::string> notes;

    // Empties every text; the notes keep their number.
    void Clear();
};
using CGoodsDocArray = std::vector<CGoodsDocRec>;

struct CGenDocLine {
    std::string CNo; // warehouse
    std::string KNo; // item
    std::string FNO; // partner or unit of the line
    std::string MRY; // summary
    double Nu = 0;
    int F = 0; // +1 or -1
    double My = 0;
    double Mym = 0;
    double MyPercent = 0;
    double Mys = 0;
    double Tax = 0;

    void Clear() { *this = CGenDocLine(); }
};
using CGenDocLineArray = std::vector<CGenDocLine>;

// The number of note columns of a document type (Cs=5, CsN=40+type), 0 when
// missing or negative.
int DocNoteCount(int type, vo::db::Database& db);
// True when the document exists; the head is cleared and filled.
bool LoadDocRec(int type, const std::string& number, CGoodsDocRec& head, vo::db::Database& db);
// Appends the heads of the type in GNo order. The suffix is a run of
// conditions written by code, each beginning with " And ", its values bound
// to its ? marks.
int LoadDocList(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                CGoodsDocArray& heads, vo::db::Database& db);
// The same heads handed to each as they are read, one head object filled
// again for every row (each may take its texts), for a caller that keeps
// only what it shows; the number of heads.
int ForEachDocHead(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                   const std::function<void(CGoodsDocRec&)>& each, vo::db::Database& db);
// The captions of the type's notes, "未定义" for each one missing.
int GetDocNoteCaptions(const std::string& type, std::vector<std::string>& captions, vo::db::Database& db);
// Appends the P3 lines of the document in Rn order.
int LoadDocLines(int type, const std::string& number, CGenDocLineArray& lines, vo::db::Database& db);
// The same for several documents, read in few statements: the lines of each
// number in turn, in the order given (a number given twice, twice).
int LoadDocLines(int type, const std::vector<std::string>& numbers, CGenDocLineArray& lines, vo::db::Database& db);

// The reading behind it, for callers that need only some columns: columns
// is the select list after GNo (written by code), make turns a row of the
// cursor into a Line.
template <class Line, class Make>
int LoadLinesOfDocuments(int type, const std::vector<std::string>& numbers, const std::string& columns, Make make,
                         std::vector<Line>& lines, vo::db::Database& db)
{
    // Older engines bind no more than 999 values to one statement.
    constexpr std::size_t kNumbersPerStatement = 990;
    std::vector<std::string> distinct(numbers);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Numbers given in ascending order (as the pickers give them) read
    // straight into the result; any other order reads into a side array
    // whose run of lines per number is then copied out in the order given.
    const bool ascending = distinct == numbers;
    std::vector<Line> side;
    std::vector<Line>& read = ascending ? lines : side;
    const std::size_t start = read.size();
    std::vector<std::pair<std::size_t, std::size_t>> runs(distinct.size(), {0, 0});
    // Up to one statement's worth of numbers are bound; more are found by
    // walking all the type's lines once, which is quicker than many lookups.
    const bool walk = distinct.size() > kNumbersPerStatement;
    if (walk) {
        // The array of a walk takes its lines in one allocation: growing it
        // line by line writes every line again into new memory, which costs
        // more than a count from the index.
        auto count = db.Query("Select Count(*) From P3 Where Yw=?", std::vector<vo::db::Value>{std::to_string(type)});
        read.reserve(read.size() + static_cast<std::size_t>(std::max(0LL, count.IsEOF() ? 0 : count.GetLong(0))));
    }
    for (std::size_t first = 0; first < distinct.size(); first += walk ? distinct.size() : kNumbersPerStatement) {
        const std::size_t count = walk ? distinct.size() : std::min(kNumbersPerStatement, distinct.size() - first);
        std::string sql = "Select GNo," + columns + " From P3 Where Yw=?";
        std::vector<vo::db::Value> values{std::to_string(type)};
        for (std::size_t i = 0; i < count && !walk; ++i) {
            sql += i == 0 ? " And GNo In (?" : ",?";
            values.emplace_back(distinct[first + i]);
        }
        auto rs = db.Stream(sql + (walk ? "" : ")") + " Order By GNo,Rn", values);
        std::size_t at = first;
        std::string number;
        while (rs.Next()) {
            const vo::db::ValueView gno = rs.View(0);
            number = gno.kind == vo::db::ValueView::Null ? std::string() : vo::db::ValueToText(gno);
            while (at < first + count && distinct[at] < number)
                ++at;
            if (at == first + count || distinct[at] != number)
                continue;
            if (runs[at].second == 0)
                runs[at].first = read.size();
            ++runs[at].second;
            read.push_back(make(rs));
        }
    }
    if (ascending)
        return static_cast<int>(lines.size() - start);
    int n = 0;
    for (const std::string& number : numbers) {
        const auto& run = runs[static_cast<std::size_t>(
            std::lower_bound(distinct.begin(), distinct.end(), number) - distinct.begin())];
        const auto from = side.begin() + static_cast<std::ptrdiff_t>(run.first);
        lines.insert(lines.end(), from, from + static_cast<std::ptrdiff_t>(run.second));
        n += static_cast<int>(run.second);
    }
    return n;
}
