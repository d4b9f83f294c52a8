#include "scene/AuthorsScreen.h"

#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"
#include "scene/MenuScreen.h"

namespace wd {

AuthorsScreen::AuthorsScreen(BlackScreen& scene, MenuScreen& menu) : scene(scene), menu(menu) {
    const double W = scene.designWidth;
    const double H = scene.designHeight;
    using A = Anchor;

    authorsHeadingLabel = place<Label>(100, H / 2 - 100, A::Centre, A::Centre);
    lecturersLabel = place<Label>(W / 2, H - 700, A::Centre, A::Top);
    rightAuthorLabel = place<Label>(700, H / 2 - 260, A::Centre, A::Top);
    leftAuthorLabel = place<Label>(300, H / 2 - 260, A::Centre, A::Top);
    authorsTitleLabel = place<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre);
    rightAuthorImage = place<Image>(700, H / 2 - 100, A::Centre, A::Centre);
    leftAuthorImage = place<Image>(300, H / 2 - 100, A::Centre, A::Centre);
}

void AuthorsScreen::initialize() {
    setLabel(*authorsHeadingLabel, scene.mainFont, TextId::AuthorsTitle, black);
    setLabel(*rightAuthorLabel, scene.mainFont, TextId::RightAuthorName, black);
    setLabel(*leftAuthorLabel, scene.mainFont, TextId::LeftAuthorName, black);
    setLabel(*lecturersLabel, scene.mainFont, TextId::LecturersLine, black);
    setLabel(*authorsTitleLabel, scene.mainFont, TextId::ProgramTitle, black);
    leftAuthorImage->loadPicture(L"physics_3.bmp");
    rightAuthorImage->loadPicture(L"physics_4.bmp");
}

std::vector<Control*> AuthorsScreen::mouseRoute() { return {scene.menuOnButton.get()}; }

void AuthorsScreen::controlChanged(const std::wstring& name) {
    if (name == L"MenuOn") scene.switchTo(Menu);
}

void AuthorsScreen::draw() {
    menu.leftLogoImage->draw();
    menu.rightLogoImage->draw();
    authorsHeadingLabel->draw();
    scene.menuOnButton->draw();
    menu.institutionLabel->draw();
    menu.seriesLabel->draw();
    menu.courseLabel->draw();
    menu.leftFacultyLabel->draw();
    menu.rightFacultyLabel->draw();
    lecturersLabel->draw();
    authorsTitleLabel->draw();
    rightAuthorImage->draw();
    rightAuthorLabel->draw();
    leftAuthorImage->draw();
    leftAuthorLabel->draw();
}

Colour AuthorsScreen::background() const { return lightBackground; }

} // namespace wd
