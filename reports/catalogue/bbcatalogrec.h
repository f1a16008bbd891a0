#pragma once

// One row of the report catalogue bbInfo7: a report's main table (empty
// sub-table path) or one of its sub-tables. A sub-table path is one or more
// decimal levels separated by "\" ("1", "1\3"), at most 15 characters.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CBbCatalogRec {
public:
    CBbCatalogRec() = default;
    CBbCatalogRec(int no, std::string subNo, std::string name, std::string rptNo)
        : nNo(no), sSubNo(std::move(subNo)), sNa(std::move(name)), srptNo(std::move(rptNo))
    {
    }
    virtual ~CBbCatalogRec() = default;
    CBbCatalogRec(const CBbCatalogRec&) = default;
    CBbCatalogRec& operator=(const CBbCatalogRec&) = default;
    bool operator==(const CBbCatalogRec& other) const
    {
        return nNo == other.nNo && sSubNo == other.sSubNo && sNa == other.sNa && srptNo == other.srptNo;
    }

    void Clear();
    // Reads the row (nNo, sSubNo); false, the record unchanged, when there is none.
    bool Load(int no, const std::string& subNo, vo::db::Database& db);
    // Index of the first record with that number and path (copied into this
    // record); -1 when there is none.
    int FindInList(int no, const std::string& subNo, const std::vector<CBbCatalogRec>& list);

    // Gives the entry `old` this record's number, path, name and reporting
    // number, in one transaction. A sub-table keeps its report and moves
    // with its subtree and values; a report takes every table's rows and its
    // variables to a new number. False, with nothing changed, after a message
    // when the target exists, a moved path would grow beyond 15 characters, a
    // sub-table would move into its own subtree or a text does not fit; false
    // without a message for a sub-table moved to another report or a main
    // table turned into a sub-table. Database errors are thrown.
    bool Rename(const CBbCatalogRec& old, vo::db::Database& db) const;

    int nNo = 0;
    std::string sSubNo;
    std::string sNa;
    std::string srptNo;
};

using CBbCatalogList = std::vector<CBbCatalogRec>;
