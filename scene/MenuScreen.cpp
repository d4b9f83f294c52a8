#include "scene/MenuScreen.h"

#include "platform/WindowSystem.h"
#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"

namespace wd {

MenuScreen::MenuScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth;
    const double H = scene.designHeight;
    using A = Anchor;

    titleLabel = place<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre);
    yearLabel = place<Label>(W / 2, H - 740, A::Centre, A::Top);
    fresnelOnButton = place<Button>(W / 2, H - 370, A::Centre, A::Top);
    talbotEffectOnButton = place<Button>(W / 2, H - 440, A::Centre, A::Top);
    // The two carpet buttons share a row, 20 apart about the centre line.
    talbotCarpetOnButton = place<Button>(W / 2 - 10, H - 510, A::Right, A::Top);
    diffractionCarpetOnButton = place<Button>(W / 2 + 10, H - 510, A::Left, A::Top);
    exitButton = place<Button>(W / 2, H - 650, A::Centre, A::Top);
    authorsButton = place<Button>(W / 2, H - 580, A::Centre, A::Top);

    leftLogoImage = place<Image>(150, H - 120, A::Centre, A::Centre);
    rightLogoImage = place<Image>(W - 150, H - 120, A::Centre, A::Centre);
    institutionLabel = place<Label>(W / 2, H - 20, A::Centre, A::Top);
    leftFacultyLabel = place<Label>(150, H - 210, A::Centre, A::Centre);
    rightFacultyLabel = place<Label>(W - 150, H - 210, A::Centre, A::Centre);
    seriesLabel = place<Label>(W / 2, H - 60, A::Centre, A::Top);
    courseLabel = place<Label>(W / 2, H - 100, A::Centre, A::Top);
}

void MenuScreen::initialize() {
    leftLogoImage->loadPicture(L"physics_1.bmp");
    rightLogoImage->loadPicture(L"physics_2.bmp");

    setLabel(*titleLabel, scene.titleFont, TextId::ProgramTitle, black);
    setLabel(*institutionLabel, scene.mainFont, TextId::InstitutionLine, black);
    setLabel(*seriesLabel, scene.mainFont, TextId::SeriesLine, black);
    setLabel(*courseLabel, scene.mainFont, TextId::CourseTitle, black);
    setLabel(*leftFacultyLabel, scene.mainFont, TextId::LeftFacultyLine, black);
    setLabel(*rightFacultyLabel, scene.mainFont, TextId::RightFacultyLine, black);
    setLabel(*yearLabel, scene.mainFont, TextId::Year, black);

    setUpButton(*fresnelOnButton, scene.mainFont, TextId::SingleSlitTitle, L"FresnelOn", scene);
    setUpButton(*talbotEffectOnButton, scene.mainFont, TextId::TalbotEffectTitle, L"TalbotEffectOn", scene);
    setUpButton(*talbotCarpetOnButton, scene.mainFont, TextId::TalbotCarpetButton, L"TalbotCarpetOn", scene);
    setUpButton(*diffractionCarpetOnButton, scene.mainFont, TextId::DiffractionCarpetButton, L"DiffractionCarpetOn",
                scene);
    setUpButton(*authorsButton, scene.mainFont, TextId::AuthorsTitle, L"Authors", scene);
    setUpButton(*exitButton, scene.mainFont, TextId::CloseButton, L"Exit", scene);
}

std::vector<Control*> MenuScreen::mouseRoute() {
    return {fresnelOnButton.get(),           talbotEffectOnButton.get(), talbotCarpetOnButton.get(),
            diffractionCarpetOnButton.get(), authorsButton.get(),        exitButton.get()};
}

void MenuScreen::controlChanged(const std::wstring& name) {
    if (name == L"FresnelOn") scene.switchTo(SingleSlit);
    if (name == L"TalbotEffectOn") scene.switchTo(TalbotEffect);
    if (name == L"TalbotCarpetOn") scene.switchTo(TalbotCarpet);
    if (name == L"DiffractionCarpetOn") scene.switchTo(DiffractionCarpet);
    if (name == L"Authors") scene.switchTo(Authors);
    if (name == L"Exit") windowSystem().sendCloseRequest();
}

void MenuScreen::draw() {
    leftLogoImage->draw();
    rightLogoImage->draw();
    titleLabel->draw();
    fresnelOnButton->draw();
    talbotEffectOnButton->draw();
    talbotCarpetOnButton->draw();
    diffractionCarpetOnButton->draw();
    authorsButton->draw();
    exitButton->draw();
    institutionLabel->draw();
    seriesLabel->draw();
    courseLabel->draw();
    leftFacultyLabel->draw();
    rightFacultyLabel->draw();
    yearLabel->draw();
}

Colour MenuScreen::background() const { return lightBackground; }

} // namespace wd
