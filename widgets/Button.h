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
    // Notes the caption, which the next release acts on whatever a commit before it puts there.
    void noteShown() override;
    // The caption the release being handled saw: the one noted before it, else the current one.
    const std::wstring& shownText() const;

    Colour fillColour;
    Colour borderColour;
    // Placed once at construction: setPosition does not move it.
    Label caption;
    double margin = 0.0;

private:
    std::wstring notedText;
    bool noted = false; // until the release has been handled
};

} // namespace wd
