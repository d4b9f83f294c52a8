#include "scene/MenuScreen.h"

#include "platform/WindowSystem.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"

namespace wd {

MenuScreen::MenuScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;

    titleLabel = add(place<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre), Drawn);
    const unsigned button = Drawn | MouseRoute;
    fresnelOnButton = add(place<Button>(W / 2, H - 370, A::Centre, A::Top), button);
    talbotEffectOnButton = add(place<Button>(W / 2, H - 440, A::Centre, A::Top), button);
    // The two carpet buttons share a row, 20 apart about the centre line.
    talbotCarpetOnButton = add(place<Button>(W / 2 - 10, H - 510, A::Right, A::Top), button);
    diffractionCarpetOnButton = add(place<Button>(W / 2 + 10, H - 510, A::Left, A::Top), button);
    authorsButton = add(place<Button>(W / 2, H - 580, A::Centre, A::Top), button);
    exitButton = add(place<Button>(W / 2, H - 650, A::Centre, A::Top), button);
    yearLabel = add(place<Label>(W / 2, H - 740, A::Centre, A::Top), Drawn);
}

void MenuScreen::initialize() {
    setLabel(*titleLabel, scene.titleFont(), TextId::ProgramTitle, black);
    setLabel(*yearLabel, scene.mainFont(), TextId::Year, black);

    FontCell& font = scene.mainFont();
    setUpButton(*fresnelOnButton, font, TextId::SingleSlitTitle, controlName::FresnelOn, scene);
    setUpButton(*talbotEffectOnButton, font, TextId::TalbotEffectTitle, controlName::TalbotEffectOn, scene);
    setUpButton(*talbotCarpetOnButton, font, TextId::TalbotCarpetButton, controlName::TalbotCarpetOn, scene);
    setUpButton(*diffractionCarpetOnButton, font, TextId::DiffractionCarpetButton, controlName::DiffractionCarpetOn,
                scene);
    setUpButton(*authorsButton, font, TextId::AuthorsTitle, controlName::Authors, scene);
    setUpButton(*exitButton, font, TextId::CloseButton, controlName::Exit, scene);
}

void MenuScreen::controlChanged(const std::wstring& name) {
    if (name == controlName::FresnelOn) scene.switchTo(SingleSlit);
    if (name == controlName::TalbotEffectOn) scene.switchTo(TalbotEffect);
    if (name == controlName::TalbotCarpetOn) scene.switchTo(TalbotCarpet);
    if (name == controlName::DiffractionCarpetOn) scene.switchTo(DiffractionCarpet);
    if (name == controlName::Authors) scene.switchTo(Authors);
    if (name == controlName::Exit) windowSystem().sendCloseRequest();
}

Colour MenuScreen::background() const { return lightBackground; }

} // namespace wd
