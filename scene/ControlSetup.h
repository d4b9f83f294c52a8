// What the screens share to set up their controls: placement, the look of labels, buttons and bars.
#pragma once

#include "widgets/Button.h"
#include "widgets/Colour.h"
#include "widgets/ControlProcessor.h"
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

} // namespace wd
