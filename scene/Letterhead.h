// What the menu and the authors screen both show: the two emblems and the institution's lines.
#pragma once

#include "widgets/FontCell.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <memory>

namespace wd {

// Owned by the scene and loaded once; drawn by the scene under every screen that shows it.
class Letterhead {
public:
    // Placed in a design space of width W and height H.
    Letterhead(double W, double H);

    // Once, after the fonts exist: the two pictures, then the texts in the font, black.
    void initialize(FontCell& font);
    // The emblems, then the lines.
    void draw();

    std::unique_ptr<Image> leftLogoImage;
    std::unique_ptr<Image> rightLogoImage;
    std::unique_ptr<Label> institutionLabel;
    std::unique_ptr<Label> leftFacultyLabel;
    std::unique_ptr<Label> rightFacultyLabel;
    std::unique_ptr<Label> seriesLabel;
    std::unique_ptr<Label> courseLabel;
};

} // namespace wd
