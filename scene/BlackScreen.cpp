#include "scene/BlackScreen.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace wd {

namespace {

template <typename T>
std::unique_ptr<T> make(double x, double y, Anchor h, Anchor v) {
    return std::make_unique<T>(x, y, h, v);
}

} // namespace

BlackScreen::BlackScreen()
    : job(this, 0.0, 0.0, 0.0, 0.0),
      talbotCarpetRows(std::make_unique<CarpetTable>()),
      diffractionCarpetRows(std::make_unique<CarpetTable>()),
      designWidth(1024.0),
      designHeight(768.0) {
    const double W = designWidth;
    const double H = designHeight;
    using A = Anchor;

    titleLabel = make<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre);
    yearLabel = make<Label>(W / 2, H - 740, A::Centre, A::Top);
    fresnelOnButton = make<Button>(W / 2, H - 370, A::Centre, A::Top);
    talbotEffectOnButton = make<Button>(W / 2, H - 440, A::Centre, A::Top);
    talbotCarpetOnButton = make<Button>(W / 2 - 10, H - 510, A::Right, A::Top);
    diffractionCarpetOnButton = make<Button>(W / 2 + 10, H - 510, A::Left, A::Top);
    exitButton = make<Button>(W / 2, H - 650, A::Centre, A::Top);
    authorsButton = make<Button>(W / 2, H - 580, A::Centre, A::Top);

    authorsHeadingLabel = make<Label>(100, H / 2 - 100, A::Centre, A::Centre);
    lecturersLabel = make<Label>(W / 2, H - 700, A::Centre, A::Top);
    rightAuthorLabel = make<Label>(700, H / 2 - 260, A::Centre, A::Top);
    leftAuthorLabel = make<Label>(300, H / 2 - 260, A::Centre, A::Top);
    authorsTitleLabel = make<Label>(W / 2, H / 2 + 100, A::Centre, A::Centre);
    rightAuthorImage = make<Image>(700, H / 2 - 100, A::Centre, A::Centre);
    leftAuthorImage = make<Image>(300, H / 2 - 100, A::Centre, A::Centre);

    leftLogoImage = make<Image>(150, H - 120, A::Centre, A::Centre);
    rightLogoImage = make<Image>(W - 150, H - 120, A::Centre, A::Centre);
    institutionLabel = make<Label>(W / 2, H - 20, A::Centre, A::Top);
    leftFacultyLabel = make<Label>(150, H - 210, A::Centre, A::Centre);
    rightFacultyLabel = make<Label>(W - 150, H - 210, A::Centre, A::Centre);
    seriesLabel = make<Label>(W / 2, H - 60, A::Centre, A::Top);
    courseLabel = make<Label>(W / 2, H - 100, A::Centre, A::Top);

    menuOnButton = make<Button>(W, 0, A::Right, A::Bottom);

    fresnelProgressBar = make<ProgressBar>(512, 182, A::Left, A::Bottom);
    talbotProgressBar = make<ProgressBar>(512, 182, A::Left, A::Bottom);
    talbotCarpetProgressBar = make<ProgressBar>(0, 0, A::Left, A::Bottom);

    mode = Menu;
}

void BlackScreen::shutdown() {
    // A running calculation is left alone: the process ends right after this.
    windowSystem().changeDisplayMode(0, 0);
}

void BlackScreen::resize(std::uint32_t width, std::uint32_t height) {
    if (height == 0) height = 1;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<double>(width), 0.0, static_cast<double>(height));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

std::vector<Control*> BlackScreen::mouseRoute(std::int32_t screen) {
    switch (screen) {
    case Menu:
        return {fresnelOnButton.get(),           talbotEffectOnButton.get(), talbotCarpetOnButton.get(),
                diffractionCarpetOnButton.get(), authorsButton.get(),        exitButton.get()};
    case SingleSlit:
    case TalbotEffect:
    case TalbotCarpet:
    case DiffractionCarpet:
    case Authors:
        return {menuOnButton.get()};
    default:
        return {};
    }
}

std::vector<Control*> BlackScreen::keyRoute(std::int32_t) { return {}; }

void BlackScreen::mouseReleased(int button, std::uint32_t x, std::uint32_t y) {
    if (button != 1) return;
    // The layout is fixed to the design size, so the flip uses it rather than the window's height.
    const double flipped = std::trunc(designHeight - static_cast<double>(y));
    // Chosen once: a control that changes the screen does not change who else hears this release.
    for (Control* control : mouseRoute(mode)) control->mouseReleased(1, static_cast<double>(x), flipped);
}

void BlackScreen::keyReleased(int pressed, std::uint32_t keyCode) {
    if (pressed != 0) return;
    for (Control* control : keyRoute(mode)) control->keyReleased(0, static_cast<int>(keyCode));
}

void BlackScreen::controlChanged(Control& sender) {
    const std::wstring& name = sender.name;
    switch (mode) {
    case Menu:
        handleMenu(name);
        break;
    case SingleSlit:
    case TalbotCarpet:
    case DiffractionCarpet:
        if (name == L"MenuOn") leaveToMenu();
        break;
    case TalbotEffect:
        if (name == L"MenuOn") {
            mode = Menu;
            shadowWanted = false;
            shadowPending = false;
            shadowDue = false;
            calculation.stop(job);
        }
        break;
    case Authors:
        if (name == L"MenuOn") mode = Menu; // nothing can be calculating here
        break;
    default:
        break;
    }
}

void BlackScreen::leaveToMenu() {
    // The mode changes first, so a row delivered before the worker stops is filed where no screen shows it.
    mode = Menu;
    calculation.stop(job);
}

void BlackScreen::emptyRows() {
    std::lock_guard<std::mutex> lock(rowsLock);
    singleSlitRow.reset();
    talbotRow.reset();
    shadowRow.reset();
}

void BlackScreen::rowComputed(std::unique_ptr<IntensityRow> row, int) {
    std::unique_ptr<IntensityRow> replaced;
    bool save = false;
    {
        std::lock_guard<std::mutex> lock(rowsLock);
        if (shadowPending) {
            replaced = std::move(shadowRow);
            shadowRow = std::move(row);
            shadowPending = false;
            return;
        }
        if (mode == SingleSlit) {
            replaced = std::move(singleSlitRow);
            singleSlitRow = std::move(row);
        } else if (mode == TalbotCarpet) {
            if (talbotCarpetCount < talbotCarpetRows->size()) {
                (*talbotCarpetRows)[talbotCarpetCount] = std::move(row);
                ++talbotCarpetCount;
                save = true;
            }
            if (talbotCarpetCount < talbotCarpetRows->size()) carpetRowDue = true;
        } else {
            replaced = std::move(talbotRow);
            talbotRow = std::move(row);
        }
    }
    // Only this thread appends, so the rows and count read by the save cannot change under it.
    if (save) saveTalbotCarpet();
    if (shadowWanted.exchange(false)) shadowDue = true;
}

void BlackScreen::saveTalbotCarpet() { saveCarpet("talbot_carpet.dat", talbotCarpetCount, *talbotCarpetRows); }

void BlackScreen::progressChanged(double fraction) {
    calculationProgress = fraction;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    switch (mode) {
    case SingleSlit:
        fresnelProgressBar->value = clamped;
        break;
    case TalbotEffect:
        talbotProgressBar->value = clamped;
        break;
    case TalbotCarpet:
        talbotCarpetProgressBar->value = clamped;
        break;
    default:
        break;
    }
}

} // namespace wd
