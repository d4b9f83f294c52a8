#include "scene/DiffractionCarpetScreen.h"

#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"

namespace wd {

DiffractionCarpetScreen::DiffractionCarpetScreen(BlackScreen& scene) : scene(scene) {}

void DiffractionCarpetScreen::leave() { scene.calculation.stop(scene.job); }

std::vector<Control*> DiffractionCarpetScreen::mouseRoute() { return {scene.menuOnButton.get()}; }

void DiffractionCarpetScreen::controlChanged(const std::wstring& name) {
    if (name == L"MenuOn") scene.switchTo(Menu);
}

void DiffractionCarpetScreen::draw() { scene.menuOnButton->draw(); }

Colour DiffractionCarpetScreen::background() const { return black; }

} // namespace wd
