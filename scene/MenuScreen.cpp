/*
 * Builds the menu's buttons from the screen table and turns their reports into screen changes. The
 * constructor keeps each button with the mode it opens, initialize gives it its caption and
 * control name, and controlChanged matches reports against those names.
 */
#include "scene/MenuScreen.h"

#include "platform/WindowSystem.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/ScreenTable.h"

namespace wd {

namespace {

std::unique_ptr<Button> placeButton(MenuPlace place, double W, double H) {
    const MenuAnchor at = menuAnchor(place, W, H);
    // Qualified because the parameter place hides the function template of that name.
    return wd::place<Button>(at.x, at.y, at.horizontal, at.vertical);
}

} // namespace

MenuScreen::MenuScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;

    titleLabel = add(place<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre), Drawn);
    const unsigned button = Drawn | MouseRoute;
    // Table lines without a button are skipped, so such a screen cannot be opened from here.
    for (const ScreenLine& line : screenTable())
        if (line.button) screenButtons.push_back({line.mode, add(placeButton(line.button->place, W, H), button)});
    exitButton = add(placeButton(kClosePlace, W, H), button);
    yearLabel = add(place<Label>(W / 2, H - 740, A::Centre, A::Top), Drawn);
}

void MenuScreen::initialize() {
    setLabel(*titleLabel, scene.titleFont(), TextId::ProgramTitle, black);
    setLabel(*yearLabel, scene.mainFont(), TextId::Year, black);

    FontCell& font = scene.mainFont();
    for (const ScreenButton& b : screenButtons) {
        // Dereferenced unchecked: only modes whose table line has a button were put in
        // screenButtons.
        const MenuButton& opening = *screenLine(b.opens)->button;
        setUpButton(*b.button, font, opening.caption, opening.controlName, scene);
    }
    setUpButton(*exitButton, font, TextId::CloseButton, controlName::Exit, scene);
}

void MenuScreen::controlChanged(const std::wstring& name) {
    for (const ScreenButton& b : screenButtons)
        if (name == b.button->name) scene.switchTo(b.opens);
    if (name == controlName::Exit) windowSystem().sendCloseRequest();
}

Colour MenuScreen::background() const { return lightBackground; }

} // namespace wd
