#pragma once

// The document properties (文档属性) of one sheet document: a working copy
// of its stored layout that the title, column, column-head and head/foot
// pages edit, and the checks and the write-back of its OK. Nothing reaches
// the year file before Store; the document's own layout and rows are never
// changed.

#include "sheet/formstruct.h"
#include "sheet/layoutrefusal.h"

#include <functional>
#include <string>

class CVoDoc;

class CLayoutProperties {
public:
    static constexpr int kMaxHeadRows = 10;
    // Whether the owning module already has an entry (template number, entry number).
    using EntryLookup = std::function<bool(int templateNumber, int entryNumber)>;

    // Loads the working layout from the layout tables (with the document's
    // column states), or copies the document's layout when none is stored.
    explicit CLayoutProperties(CVoDoc& doc);

    CVoDoc& Doc() const { return m_doc; }
    CFormStruct& Layout() { return m_layout; }
    const CFormStruct& Layout() const { return m_layout; }
    // The document's layout the sheet was opened on.
    const CFormStruct& Original() const;

    // The entry number may change only for an entry the user added.
    bool CanRenumber() const;

    // The range of the column-head row count: its lower bound is the lowest
    // row count that still holds every block; it is taken again each time
    // the title page is shown.
    void RefreshHeadRowRange();
    int HeadRowLow() const { return m_nHeadRowLow; }
    int HeadRowHigh() const { return kMaxHeadRows; }
    bool HeadRowCountFits(int rows) const { return rows >= m_nHeadRowLow && rows <= kMaxHeadRows; }
    // The highest row any block reaches, at least 1.
    static int HighestBlockRow(const CFormStruct& layout);

    // The title page's values taken over: the head-row count only when it
    // lies within the current range.
    void TakeTitlePage(const std::string& title, int entryNumber, bool pageSum, int headRows);

    // The checks of OK, in their order. Each refuses with its message.
    CLayoutRefusal CheckTitle();
    CLayoutRefusal CheckHeadRowCount(int headRows);
    // The warning the blocks give (to be confirmed), or an empty text.
    static std::string CheckTopWords(const CFormStruct& layout);
    // A new entry number already used by a stored layout or by an entry of the module.
    CLayoutRefusal CheckEntryNumber(const EntryLookup& moduleHasEntry) const;

    bool IsRenumbered() const;
    // The working layout differs from the document's.
    bool IsChanged() const;
    // The module's list must be filled again (number or title changed).
    bool NeedsListRefresh() const;

    // Writes the sheet's result: a renumbering moves the page, font and width
    // settings and the document state to the new number; a changed layout
    // replaces the stored one, keeping its settings. The year file changes
    // in one transaction, so a failure leaves it as it was.
    void Store();

private:
    CVoDoc& m_doc;
    CFormStruct m_layout;
    int m_nHeadRowLow = 1;
};
