/*
 * Places the account, project and unit texts in three head slots, finds a slot's text by its field
 * name, and copies a field table into a layout.
 */
#include "subledger/books/ykheadtexts.h"

#include "sheet/formstruct.h"

void ArrangeHeadTexts(std::string (&head)[3], const std::string& account, const std::string& projects,
                      const std::string& unit)
{
    head[0] = account;
    head[1] = projects;
    head[2].clear();
    if (!unit.empty())
        (head[1].empty() ? head[1] : head[2]) = unit;
    // One step down only: account and unit alone end as empty, account, unit.
    if (head[2].empty()) {
        head[2] = head[1];
        head[1] = head[0];
        head[0].clear();
    }
}

bool HeadLimitText(const std::string (&head)[3], const std::string& field, std::string& text)
{
    for (int i = 0; i < 3; ++i) {
        if (field == "限制" + std::to_string(i + 1)) {
            text = head[i];
            return true;
        }
    }
    return false;
}

void SetHeadFootFields(CFormStruct& layout, std::initializer_list<CHeadFootField> fields)
{
    // Sized first, since the loop writes by index.
    layout.m_headNotes.resize(fields.size());
    std::size_t i = 0;
    for (const CHeadFootField& f : fields)
        layout.m_headNotes[i++].Set(f.tail, f.row, f.place, 1, 0, f.note, f.words);
}
