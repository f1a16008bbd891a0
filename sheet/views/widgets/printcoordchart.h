#pragma once

// The coordinate chart of the special print layouts (打印坐标图): a page of
// 5-millimetre squares labelled every 20 millimetres, in the units print
// fields are placed in (tenths of a millimetre), so that a form laid on it
// shows where to put each field.

#include "ui/widgets/printlayout.h"

class CPrintCoordChart : public CPrintLayout {
protected:
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;
};
