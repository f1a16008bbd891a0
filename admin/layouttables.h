#pragma once

// The tables that hold part of a stored layout of a year file: the list row,
// column formulas, column-head blocks and head and foot fields under the
// number nForm, and the page, font and column-width settings under the same
// number written as a plain "%d" text. Deleting, renumbering and copying a
// layout all walk this one list.

#include "platform/db/value.h"

#include <string>
#include <vector>

struct LayoutTable {
    const char* table;
    // The column holding the template number and the one holding the layout number.
    const char* flagColumn;
    const char* formColumn;
    // The layout number is stored as a text ("%d").
    bool formIsText;

    vo::db::Value FormValue(int nForm) const
    {
        return formIsText ? vo::db::Value(std::to_string(nForm))
                          : vo::db::Value(static_cast<long long>(nForm));
    }
    std::vector<vo::db::Value> Key(int nFlag, int nForm) const
    {
        return {vo::db::Value(static_cast<long long>(nFlag)), FormValue(nForm)};
    }
    // " Where <flag>=? And <form>=?", for Key's two values.
    std::string Where() const { return std::string(" Where ") + flagColumn + "=? And " + formColumn + "=?"; }
};

inline constexpr LayoutTable kLayoutTables[] = {
    {"VoFormList", "nFlag", "nForm", false},     {"VoFormFormula", "nFlag", "nForm", false},
    {"VoFormTopWord", "nFlag", "nForm", false},  {"VoFormHeadNote", "nFlag", "nForm", false},
    {"VOPAGESET", "nFlag", "sFieldMode", true},  {"VOFONT", "nFlag", "sFieldMode", true},
    {"FIELDWIDTH", "NFLAG", "SFIELDMODE", true},
};
