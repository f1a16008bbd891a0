#pragma once

// The template of a sheet or card document: its document, frame and view
// made by their classes, under a menu resource, with the template number and
// the number of copies that may be open. The caller adds the entries, or
// MakeEntryTemplate adds the one entry most templates have.

#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"

#include <memory>

template <class Doc, class View, class Frame = CFormChildFrm>
std::unique_ptr<CVoDocTemplate> MakeSheetTemplate(int menuResource, int number, int copies)
{
    return std::make_unique<CVoDocTemplate>(
        menuResource, [] { return static_cast<vo::fw::Document*>(new Doc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new Frame); },
        [] { return static_cast<vo::fw::View*>(new View); }, number, copies);
}

// The one entry (number 0) of a template in the template box.
struct SheetEntry {
    const char* name;
    const char* description; // empty: the name
    const char* right;
    int icon;
};

// A sheet template of a module with its one entry; a negative module leaves
// the template's module number as the template makes it.
template <class Doc, class View, class Frame = CFormChildFrm>
std::unique_ptr<CVoDocTemplate> MakeEntryTemplate(int module, int menuResource, int number, int copies,
                                                  const SheetEntry& entry)
{
    auto made = MakeSheetTemplate<Doc, View, Frame>(menuResource, number, copies);
    if (module >= 0)
        made->SetModuleNumber(module);
    made->AddEntry(0, entry.name, entry.description, 1, entry.right, entry.icon);
    return made;
}
