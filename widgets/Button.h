// A push button: a filled, outlined rectangle around a caption that reports left-button releases inside it.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"
#include "widgets/Label.h"

#include <string>

namespace wd {

class Button : public Control {
public:
    Button(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    void setText(const std::wstring& text);
    void setColours(double textR, double textG, double textB, double fillR, double fillG, double fillB, double borderR,
                    double borderG, double borderB);

    // The caption's rectangle grown by margin on every side, touching the anchor point with the named edges.
    Rect bounds() override;
    void draw() override;
    void mouseReleased(int button, double x, double y) override;

    Colour fillColour;
    Colour borderColour;
    // Placed once at construction: setPosition does not move it.
    Label caption;
    double margin = 0.0;
};

} // namespace wd
