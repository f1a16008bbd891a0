#pragma once

// What the sub-ledger books share in their heads: the three texts of the
// head fields 限制1 to 限制3 and the tables of their head and foot fields.

#include <initializer_list>
#include <string>

class CFormStruct;

// The account, projects and unit texts placed in the three head texts: the
// unit behind the projects (or in their place), then all moved down so
// that the last head row is used.
void ArrangeHeadTexts(std::string (&head)[3], const std::string& account, const std::string& projects,
                      const std::string& unit);
// The text of "限制1" to "限制3"; false for any other field.
bool HeadLimitText(const std::string (&head)[3], const std::string& field, std::string& text);

struct CHeadFootField {
    int tail, row, place;
    const char* note;
    const char* words;
};
// The layout's head and foot fields, as the table gives them.
void SetHeadFootFields(CFormStruct& layout, std::initializer_list<CHeadFootField> fields);
