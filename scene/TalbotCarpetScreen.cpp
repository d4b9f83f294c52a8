#include "scene/TalbotCarpetScreen.h"

#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"

namespace wd {

TalbotCarpetScreen::TalbotCarpetScreen(BlackScreen& scene) : scene(scene) {
    talbotCarpetProgressBar = place<ProgressBar>(0, 0, Anchor::Left, Anchor::Bottom);
}

void TalbotCarpetScreen::initialize() { setUpProgressBar(*talbotCarpetProgressBar); }

std::uint32_t TalbotCarpetScreen::setUpNextRow() {
    std::uint32_t count;
    {
        std::lock_guard<std::mutex> lock(scene.rowsLock);
        count = scene.talbotCarpetCount;
    }
    setUpCarpetRowJob(scene.job, count);
    return count;
}

void TalbotCarpetScreen::enter() {
    // The row started here is the one a delivery before leaving had marked as due.
    scene.carpetRowDue = false;
    const std::uint32_t count = setUpNextRow();
    if (count != scene.talbotCarpetRows->size()) scene.calculation.start(scene.job);
}

void TalbotCarpetScreen::leave() { scene.calculation.stop(scene.job); }

std::vector<Control*> TalbotCarpetScreen::mouseRoute() { return {scene.menuOnButton.get()}; }

void TalbotCarpetScreen::controlChanged(const std::wstring& name) {
    if (name == L"MenuOn") scene.switchTo(Menu);
}

void TalbotCarpetScreen::startFollowUps() {
    if (!scene.carpetRowDue) return;
    setUpNextRow();
    scene.carpetRowDue = false;
    scene.calculation.start(scene.job);
}

void TalbotCarpetScreen::draw() {
    scene.menuOnButton->draw();
    talbotCarpetProgressBar->draw();
}

Colour TalbotCarpetScreen::background() const { return black; }

} // namespace wd
