/*
 * Builds a CVoDocTemplate whose factories create a Doc, a CFormChildFrm and a View, so the
 * document and view classes are fixed at compile time.
 */
#pragma once

// A template whose documents open in the sheet documents' window.

#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"

#include <memory>

template <class Doc, class View>
std::unique_ptr<CVoDocTemplate> MakeFormTemplate(int menuResource, int number, int copies)
{
    return std::make_unique<CVoDocTemplate>(
        menuResource, [] { return static_cast<vo::fw::Document*>(new Doc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new View); }, number, copies);
}
