#include "scene/ControlSetup.h"

namespace wd {

void setLabel(Label& label, FontCell& font, TextId textId, Colour colour) {
    label.font = &font;
    label.text = TextTable::instance().getText(textId);
    label.colour = colour;
}

void setUpButton(Button& button, FontCell& font, TextId textId, const wchar_t* name, ControlProcessor& processor) {
    button.caption.font = &font;
    button.setColours(0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 0.6, 0.6, 0.9);
    button.setText(TextTable::instance().getText(textId));
    button.name = name;
    button.margin = 10.0;
    button.processor = &processor;
}

void setUpReadOut(MeasuredValue& readOut, FontCell& font, const std::wstring& caption, std::uint32_t precision,
                  Colour colour) {
    readOut.caption.font = &font;
    readOut.unitLabel.font = &font;
    readOut.valueBox.symbols.font = &font;
    readOut.setText(caption);
    readOut.setTextColour(colour);
    readOut.valueBox.precision = precision;
    readOut.valueBox.enabled = false;
    readOut.valueBox.symbols.framed = false;
}

void setUpProgressBar(ProgressBar& bar) {
    bar.width = 512;
    bar.height = 10;
    bar.colour = {0.5, 0.5, 0.5};
    bar.value = 0.0;
}

} // namespace wd
