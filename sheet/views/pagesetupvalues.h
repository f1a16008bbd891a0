#pragma once

// The working values of the sheet page setup: the paper, the row height and
// the margins in millimetres with one decimal, as the dialog shows them, and
// the rules by which its arrows step them and its OK takes them. The record
// keeps tenths of a millimetre; the dialog always shows the paper upright.

#include "platform/fw/fontrecord.h"

#include <array>
#include <string>

class CPrintSetup;
struct VoLogFont;

class CPageSetupValues {
public:
    enum Value { Width, Length, RowHeight, Head, Foot, Left, Right, kValueCount };
    using Texts = std::array<std::string, kValueCount>;

    // Working values in millimetres.
    std::array<double, kValueCount> mm{};

    // A landscape record holds the extent as printed; the dialog shows and
    // edits the paper upright, so width and length change places.
    static void MakeUpright(CPrintSetup& setup);
    // The millimetres of the record's values.
    void Read(const CPrintSetup& setup);
    // "%.1lf" of a value in millimetres.
    static std::string Format(double value);
    Texts FormatAll() const;

    // An edit's text: empty gives 0, a character other than a digit or "."
    // gives -1, both failing; otherwise the number up to a second ".".
    static bool ReadText(const std::string& text, double& value);

    // One arrow step of a value: the upper arrow (delta below 0) adds 0.1, the
    // lower one takes 0.1 off, unless the step would leave no room to print
    // (or the value is already 0 going down). False when refused.
    bool Step(Value value, int delta);

    // OK's checks over the seven texts, in order; false with the message and
    // the value whose edit takes the focus. The texts read are kept.
    bool Validate(const Texts& texts, std::string& message, Value& focus);
    // Stores the values (millimetres x 10, cut toward zero) and the
    // orientation; a landscape record gets its extent as printed.
    void Store(CPrintSetup& setup, bool portrait) const;

    // The name of one of the sixteen basic colours, else "自定义色".
    static std::string ColorName(vo::fw::ColorRef color);
    // "常规", "粗体", "斜体" or "粗斜".
    static std::string StyleText(const VoLogFont& font);
    // A chosen font becomes the area's stored font, every member of it.
    static void TakeFont(const vo::fw::FontRecord& chosen, VoLogFont& font);
};
