/*
 * Places two emblems and five lines of text by distances from the edges of the design space, with
 * y growing upward, so the layout follows W and H. The constructor only positions them; initialize
 * supplies pictures and texts and must come before draw.
 */
#include "scene/Letterhead.h"

#include "scene/ControlSetup.h"

namespace wd {

Letterhead::Letterhead(double W, double H) {
    using A = Anchor;
    leftLogoImage = place<Image>(150, H - 120, A::Centre, A::Centre);
    rightLogoImage = place<Image>(W - 150, H - 120, A::Centre, A::Centre);
    // The three centred lines hang from their top edges at 20, 60 and 100 below the top, so each
    // has 40 units of height before it meets the next.
    institutionLabel = place<Label>(W / 2, H - 20, A::Centre, A::Top);
    leftFacultyLabel = place<Label>(150, H - 210, A::Centre, A::Centre);
    rightFacultyLabel = place<Label>(W - 150, H - 210, A::Centre, A::Centre);
    seriesLabel = place<Label>(W / 2, H - 60, A::Centre, A::Top);
    courseLabel = place<Label>(W / 2, H - 100, A::Centre, A::Top);
}

void Letterhead::initialize(FontCell& font) {
    leftLogoImage->loadPicture(L"physics_1.bmp");
    rightLogoImage->loadPicture(L"physics_2.bmp");
    setLabel(*institutionLabel, font, TextId::InstitutionLine, black);
    setLabel(*seriesLabel, font, TextId::SeriesLine, black);
    setLabel(*courseLabel, font, TextId::CourseTitle, black);
    setLabel(*leftFacultyLabel, font, TextId::LeftFacultyLine, black);
    setLabel(*rightFacultyLabel, font, TextId::RightFacultyLine, black);
}

void Letterhead::draw() {
    leftLogoImage->draw();
    rightLogoImage->draw();
    institutionLabel->draw();
    seriesLabel->draw();
    courseLabel->draw();
    leftFacultyLabel->draw();
    rightFacultyLabel->draw();
}

} // namespace wd
