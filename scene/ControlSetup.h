// What the screens share to set up their controls: placement, the look of labels, buttons and bars.
#pragma once

#include "optics/DisplayScale.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/Colour.h"
#include "widgets/ControlProcessor.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/FontCell.h"
#include "widgets/Label.h"
#include "widgets/MeasuredValue.h"
#include "widgets/ProgressBar.h"
#include "widgets/TextTable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wd {

constexpr Colour black{0.0, 0.0, 0.0};
constexpr Colour white{1.0, 1.0, 1.0};
// Behind the menu and the authors screen; the demonstrations are on black.
constexpr Colour lightBackground{0.5, 0.5, 0.7};

// A control of class T at (x, y) with its anchors and its class's defaults.
template <typename T>
std::unique_ptr<T> place(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor) {
    return std::make_unique<T>(x, y, horizontalAnchor, verticalAnchor);
}

// The label shows the text of the edition's language in the font and colour.
void setLabel(Label& label, FontCell& font, TextId textId, Colour colour);

// The look of every button of the scene: a black caption in the font on the fill (0.5, 0.5, 1.0) with the
// border (0.6, 0.6, 0.9) and margin 10, reporting under the name to the processor.
void setUpButton(Button& button, FontCell& font, TextId textId, const wchar_t* name, ControlProcessor& processor);

// A read-out of the carpet screens: caption, number and unit in the font and colour, the number with the
// given decimals in a disabled box without a frame, so it reads as plain text.
void setUpReadOut(MeasuredValue& readOut, FontCell& font, const std::wstring& caption, std::uint32_t precision,
                  Colour colour);

// The bar of a calculating screen: 512 x 10, grey, empty.
void setUpProgressBar(ProgressBar& bar);

// What sets one parameter slider apart from the others: its quantity's range in metres, the factor of the
// shown set-up, the decimals of its range and value, the step of an arrow click, and the starting value.
struct SliderSettings {
    const wchar_t* name;
    TextId caption;
    double minimum;
    double maximum;
    double displayScale;
    int precision;
    float step;
    double start;
};

// The look of every parameter slider: all its texts white in the font, the caption followed by ":", a grey
// 200 x 30 bar with light blue arrows, reporting to the processor; then the range, scale, precision and
// starting value of the settings (the value box's limits follow the scale).
void setUpSlider(EnhancedScrollbar& slider, FontCell& font, const SliderSettings& settings,
                 ControlProcessor& processor);

// A 20 x 20 check box with a white caption in the font, reporting under the name to the processor.
void setUpCheckBox(CheckBox& box, FontCell& font, TextId textId, const wchar_t* name, ControlProcessor& processor);

} // namespace wd
