/*
 * Lays out and fills a still page of two pictures, their captions and three further lines of text.
 * The constructor only places the controls, measured from the design size, and registers them as
 * drawn. Texts and pictures follow in initialize(), because the scene builds its screens before it
 * has created any font.
 */
#include "scene/AuthorsScreen.h"

#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"

namespace wd {

AuthorsScreen::AuthorsScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;

    authorsHeadingLabel = add(place<Label>(100, H / 2 - 100, A::Centre, A::Centre), Drawn);
    lecturersLabel = add(place<Label>(W / 2, H - 700, A::Centre, A::Top), Drawn);
    authorsTitleLabel = add(place<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre), Drawn);
    // y grows upwards: with a design height of 768 the pictures are centred at y = 284 and their
    // names anchored at y = 124, so below them.
    rightAuthorImage = add(place<Image>(700, H / 2 - 100, A::Centre, A::Centre), Drawn);
    rightAuthorLabel = add(place<Label>(700, H / 2 - 260, A::Centre, A::Top), Drawn);
    leftAuthorImage = add(place<Image>(300, H / 2 - 100, A::Centre, A::Centre), Drawn);
    leftAuthorLabel = add(place<Label>(300, H / 2 - 260, A::Centre, A::Top), Drawn);
}

void AuthorsScreen::initialize() {
    FontCell& font = scene.mainFont();
    setLabel(*authorsHeadingLabel, font, TextId::AuthorsTitle, black);
    setLabel(*rightAuthorLabel, font, TextId::RightAuthorName, black);
    setLabel(*leftAuthorLabel, font, TextId::LeftAuthorName, black);
    setLabel(*lecturersLabel, font, TextId::LecturersLine, black);
    setLabel(*authorsTitleLabel, font, TextId::ProgramTitle, black);
    leftAuthorImage->loadPicture(L"physics_3.bmp");
    rightAuthorImage->loadPicture(L"physics_4.bmp");
}

Colour AuthorsScreen::background() const { return lightBackground; }

} // namespace wd
