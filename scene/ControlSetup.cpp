/*
 * Gives the scene's controls their shared look by writing straight into their fields and those of
 * the parts nested in them. Captions named by a TextId are looked up in the one TextTable. Fonts
 * and processors are stored as addresses, so both must outlive the controls set up with them.
 */
#include "scene/ControlSetup.h"

namespace wd {

void setLabel(Label& label, FontCell& font, TextId textId, Colour colour) {
    label.font = &font;
    label.text = TextTable::instance().getText(textId);
    label.colour = colour;
}

void setUpButton(Button& button, FontCell& font, TextId textId, const wchar_t* name, ControlProcessor& processor) {
    button.caption.font = &font;
    // Three colours of three components each: caption, fill, then border.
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
    // The number's font belongs to the symbols inside the value box, so it is set apart from the
    // caption and unit.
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

void setUpSlider(EnhancedScrollbar& slider, FontCell& font, const SliderSettings& settings,
                 ControlProcessor& processor) {
    slider.setMinimum(settings.minimum);
    slider.setMaximum(settings.maximum);
    for (Label* label : {&slider.caption, &slider.minimumLabel, &slider.maximumLabel, &slider.unitLabel})
        label->font = &font;
    slider.valueBox.symbols.font = &font;
    slider.setText(TextTable::instance().getText(settings.caption) + L":");
    slider.setTextColour(white);
    slider.scrollbar.boxWidth = 200;
    slider.scrollbar.boxHeight = 30;
    slider.scrollbar.trackColour = {0.5, 0.5, 0.5};
    slider.scrollbar.arrowColour = {0.8, 0.8, 1.0};
    slider.scrollbar.step = settings.step;
    slider.name = settings.name;
    slider.processor = &processor;
    slider.rangePrecision = settings.precision;
    // The cast would turn a negative precision into a huge count, -1 into 4294967295, so settings
    // must give zero or more.
    slider.valueBox.precision = static_cast<std::uint32_t>(settings.precision);
    if (settings.displayScale != 1.0) {
        slider.displayScale = settings.displayScale;
        // The same unscaled limits go in again because the value box's limits follow the scale,
        // which was not yet set at the first calls.
        slider.setMinimum(settings.minimum);
        slider.setMaximum(settings.maximum);
    }
    // Comes last, so the starting value meets the final range and scale.
    slider.setValue(settings.start);
}

void setUpCheckBox(CheckBox& box, FontCell& font, TextId textId, const wchar_t* name, ControlProcessor& processor) {
    box.caption.font = &font;
    box.name = name;
    box.processor = &processor;
    box.setText(TextTable::instance().getText(textId));
    box.caption.colour = white;
    box.setBoxSize(20, 20);
}

} // namespace wd
