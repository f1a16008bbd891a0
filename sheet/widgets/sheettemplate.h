#pragma once

// The template of a sheet or card document: its document, frame and view
// made by their classes, under a menu resource, with the template number and
// the number of copies that may be open. The caller adds the entries.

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
