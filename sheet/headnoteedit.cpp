/*
 * Edits the head and foot fields of a layout in memory; nothing here writes to the database. The
 * static functions serve a list of fields: its row texts, deletion, defaults and the clipboard. An
 * object serves one edit: the constructor reads the field into initial values and sets the allowed
 * ranges, Validate checks the changed values, and Apply stores them. Rows count from 0 in the
 * layout and from 1 in the dialog values, and nColPecent packs the edit length times 100 plus the
 * position.
 */
#include "sheet/headnoteedit.h"

#include "foundation/strhelp.h"
#include "platform/text/lines.h"
#include "sheet/vodoc.h"

#include <algorithm>

namespace {

// The edit length of a field the user added.
constexpr int kMaxUserLength = 50;

bool Valid(const CFormStruct& layout, int index)
{
    return index >= 0 && index < static_cast<int>(layout.m_headNotes.size());
}

} // namespace

// For nRow 0 and nColPecent 1530 the row shows as 1, the position as 30 and the length as 15.
std::vector<std::string> CHeadNoteEdit::RowTexts(const CHeadNoteItem& f)
{
    return {f.sNote,
            f.sWords,
            f.bIsTail ? "表尾" : "表头",
            std::to_string(f.nRow + 1),
            std::to_string(f.nColPecent % 100) + "％",
            std::to_string(f.nColPecent / 100),
            f.bIsUse ? "套打" : "不套打"};
}

bool CHeadNoteEdit::CanDelete(const CFormStruct& layout, int index)
{
    return Valid(layout, index) && !layout.m_headNotes[static_cast<std::size_t>(index)].bIsSystem;
}

// An index out of range or a system field is ignored without notice. Deleting shifts the later
// fields down, so several indexes must be deleted from the highest down.
void CHeadNoteEdit::Delete(CFormStruct& layout, int index)
{
    if (CanDelete(layout, index))
        layout.m_headNotes.erase(layout.m_headNotes.begin() + index);
}

void CHeadNoteEdit::ApplyDefaults(CVoDoc& doc, CFormStruct& layout)
{
    // As when the layout is first built: the document adds its fields to an empty list.
    layout.m_headNotes.clear();
    doc.DefaultHeadFoot(layout);
}

// Fields follow the order of indexes, and invalid indexes are skipped. Paste counts lines in
// sevens, so prompt and text must each be a single line.
std::string CHeadNoteEdit::ClipboardText(const CFormStruct& layout, const std::vector<int>& indexes)
{
    std::string text;
    for (int i : indexes) {
        if (!Valid(layout, i))
            continue;
        const CHeadNoteItem& f = layout.m_headNotes[static_cast<std::size_t>(i)];
        for (const std::string& line :
             {f.sNote, f.sWords, std::to_string(f.bIsTail), std::to_string(f.nRow),
              std::to_string(f.nColPecent), std::to_string(f.bIsUse), std::to_string(f.bIsSystem)})
            text += line + "\n";
    }
    return text;
}

// 14 lines append two fields; 15 lines append none and leave the layout untouched. The two texts
// come first in each group but last in the call of Set.
int CHeadNoteEdit::Paste(CFormStruct& layout, const std::string& text)
{
    const std::vector<std::string> lines = vo::text::LfEndedLines(text);
    if (lines.size() % 7 != 0)
        return 0;
    for (std::size_t i = 0; i < lines.size(); i += 7) {
        CHeadNoteItem f;
        f.Set(StrToInt(lines[i + 2]), StrToInt(lines[i + 3]), StrToInt(lines[i + 4]), StrToInt(lines[i + 5]),
              StrToInt(lines[i + 6]), lines[i], lines[i + 1]);
        layout.m_headNotes.push_back(f);
    }
    return static_cast<int>(lines.size() / 7);
}

// An index out of range turns the edit into adding a field, with the default values and length
// range. The layout is held by reference and must outlive this object, and the index must still
// mean the same field when Apply runs.
CHeadNoteEdit::CHeadNoteEdit(CVoDoc& doc, CFormStruct& layout, int index, bool newMode)
    : m_layout(layout), m_nIndex(index), m_bNew(newMode || !Valid(layout, index))
{
    if (m_bNew)
        return;
    const CHeadNoteItem& f = layout.m_headNotes[static_cast<std::size_t>(index)];
    m_bSystem = f.bIsSystem != 0;
    if (m_bSystem) {
        // The document's default field of the same prompt (else its first)
        // bounds the length; without any default field the field's own does.
        CFormStruct defaults = layout;
        // Works on a copy, because ApplyDefaults clears the list it fills; f still refers to the
        // untouched field in layout.
        ApplyDefaults(doc, defaults);
        int bound = f.nColPecent / 100;
        if (!defaults.m_headNotes.empty()) {
            auto same = std::find_if(defaults.m_headNotes.begin(), defaults.m_headNotes.end(),
                                     [&](const CHeadNoteItem& d) { return d.sNote == f.sNote; });
            bound =
                (same != defaults.m_headNotes.end() ? *same : defaults.m_headNotes.front()).nColPecent / 100;
        }
        // A default nColPecent of 1530 allows lengths 1 to 15. The max keeps the range from being
        // empty when the bound is 0.
        m_length = {1, std::max(1, bound)};
    } else {
        m_length = {0, kMaxUserLength};
    }
    m_initial.prompt = f.sNote;
    m_initial.text = f.sWords;
    m_initial.foot = f.bIsTail != 0;
    m_initial.row = f.nRow + 1;
    m_initial.position = f.nColPecent % 100;
    m_initial.length = f.nColPecent / 100;
    m_initial.overlay = f.bIsUse != 0;
}

// Returns the first refusal with the control it concerns, or an empty one when the values pass.
// The texts are trimmed in the caller's values, so those same values should go to Apply.
CLayoutRefusal CHeadNoteEdit::Validate(Values& v) const
{
    TrimString(v.prompt, 2);
    TrimString(v.text, 2);
    if (!m_row.Fits(v.row))
        return {"显示行次超界！", kRowEdit};
    if (!m_position.Fits(v.position))
        return {"栏位置超界！", kPositionEdit};
    if (!m_length.Fits(v.length))
        return {"编辑框长度不合适！", kLengthEdit};
    if (v.prompt.empty())
        return {"字域提示不能为空，重输！", kPromptEdit};
    if (v.text.empty())
        return {"显示内容不能为空，重输！", kTextEdit};
    for (std::size_t i = 0; i < m_layout.m_headNotes.size(); ++i) {
        const CHeadNoteItem& f = m_layout.m_headNotes[i];
        // Just new fields are checked for a taken place, and the length does not matter: row 2,
        // position 30 on the same side collides with nRow 1, nColPecent 1530.
        if (m_bNew && (f.bIsTail != 0) == v.foot && f.nRow == v.row - 1 && f.nColPecent % 100 == v.position)
            return {"该字域的位置已存在!", kPositionEdit};
    }
    for (std::size_t i = 0; i < m_layout.m_headNotes.size(); ++i) {
        // An edited field would otherwise be refused for its own prompt. Prompts are compared
        // across head and foot together.
        if (!m_bNew && static_cast<int>(i) == m_nIndex)
            continue;
        if (m_layout.m_headNotes[i].sNote == v.prompt)
            return {"该字域提示已存在!", kPromptEdit};
    }
    return {};
}

// Expects values that passed Validate: length 15 and position 30 pack to 1530, but a position of
// 100 would spill into the length. A new field is stored as a user's field, while an edited one
// keeps its system flag.
void CHeadNoteEdit::Apply(const Values& v)
{
    const int colPercent = v.length * 100 + v.position;
    if (m_bNew) {
        CHeadNoteItem f;
        f.Set(v.foot ? 1 : 0, v.row - 1, colPercent, v.overlay ? 1 : 0, 0, v.prompt, v.text);
        m_layout.m_headNotes.push_back(f);
        return;
    }
    CHeadNoteItem& f = m_layout.m_headNotes[static_cast<std::size_t>(m_nIndex)];
    f.Set(v.foot ? 1 : 0, v.row - 1, colPercent, v.overlay ? 1 : 0, f.bIsSystem, v.prompt, v.text);
}
