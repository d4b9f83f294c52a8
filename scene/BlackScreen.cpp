#include "scene/BlackScreen.h"

#include "platform/WindowSystem.h"
#include "scene/AuthorsScreen.h"
#include "scene/ControlSetup.h"
#include "scene/DiffractionCarpetScreen.h"
#include "scene/MenuScreen.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "widgets/Fonts.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace wd {

BlackScreen::BlackScreen()
    : job(this, 0.0, 0.0, 0.0, 0.0),
      talbotCarpetRows(std::make_unique<CarpetTable>()),
      diffractionCarpetRows(std::make_unique<CarpetTable>()),
      designWidth(1024.0),
      designHeight(768.0),
      view(fitDesign(1024, 768, designWidth, designHeight)) {
    menuOnButton = place<Button>(designWidth, 0, Anchor::Right, Anchor::Bottom);

    menuScreen = std::make_unique<MenuScreen>(*this);
    singleSlitScreen = std::make_unique<SingleSlitScreen>(*this);
    talbotEffectScreen = std::make_unique<TalbotEffectScreen>(*this);
    talbotCarpetScreen = std::make_unique<TalbotCarpetScreen>(*this);
    diffractionCarpetScreen = std::make_unique<DiffractionCarpetScreen>(*this);
    authorsScreen = std::make_unique<AuthorsScreen>(*this, *menuScreen);

    screens[Menu] = menuScreen.get();
    screens[SingleSlit] = singleSlitScreen.get();
    screens[TalbotEffect] = talbotEffectScreen.get();
    screens[TalbotCarpet] = talbotCarpetScreen.get();
    screens[DiffractionCarpet] = diffractionCarpetScreen.get();
    screens[Authors] = authorsScreen.get();

    mode = Menu;
}

BlackScreen::~BlackScreen() = default;

void BlackScreen::initialize() {
    WindowSystem& system = windowSystem();
    // Where the display offers no mode of the design size, the picture is shown scaled on the whole display.
    if (!system.changeDisplayMode(static_cast<int>(designWidth), static_cast<int>(designHeight))) system.coverDisplay();

    createFont(mainFont, "arial.ttf", 24, 16.0);
    createFont(smallFont, "arial.ttf", 12, 16.0);
    createFont(largeFont, "arial.ttf", 30, 16.0);
    createFont(titleFont, "arial_bold.ttf", 40, 16.0);

    // The menu's pictures, texts and buttons, then the button the other screens share, then the rest in
    // the order of their modes.
    menuScreen->initialize();
    setUpButton(*menuOnButton, mainFont, TextId::MainMenuButton, L"MenuOn", *this);
    for (Screen* screen : screens)
        if (screen != menuScreen.get()) screen->initialize();

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The window's own size where the window system knows it, so that the first frame fills a covered display.
    const PixelSize window = system.clientSize();
    if (window.width > 0 && window.height > 0)
        resize(static_cast<std::uint32_t>(window.width), static_cast<std::uint32_t>(window.height));
    else
        resize(static_cast<std::uint32_t>(designWidth), static_cast<std::uint32_t>(designHeight));

    {
        std::lock_guard<std::mutex> lock(rowsLock);
        loadCarpet("talbot_carpet.dat", CarpetKind::Talbot, talbotCarpetCount, *talbotCarpetRows);
        loadCarpet("diffraction_carpet.dat", CarpetKind::Diffraction, diffractionCarpetCount, *diffractionCarpetRows);
    }
}

void BlackScreen::shutdown() {
    // A running calculation is left alone: the process ends right after this.
    windowSystem().changeDisplayMode(0, 0);
}

void BlackScreen::resize(std::uint32_t width, std::uint32_t height) {
    if (height == 0) height = 1;
    view = fitDesign(width, height, designWidth, designHeight);
    glViewport(view.x, view.y, view.width, view.height);
    // Wide lines and large points may reach past the viewport; the bars stay black.
    glScissor(view.x, view.y, view.width, view.height);
    if (view.fillsWindow())
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, designWidth, 0.0, designHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setPixelScale(view.scale);
    // What is drawn without a width or size of its own, one line per sample and one point per sample, covers
    // its design pixel.
    setLineWidth(1);
    setPointSize(1);
}

Screen* BlackScreen::screenOf(std::int32_t screen) {
    if (screen < 0 || screen >= static_cast<std::int32_t>(screens.size())) return nullptr;
    return screens[static_cast<std::size_t>(screen)];
}

std::vector<Control*> BlackScreen::mouseRoute(std::int32_t screen) {
    Screen* shown = screenOf(screen);
    return shown ? shown->mouseRoute() : std::vector<Control*>{};
}

std::vector<Control*> BlackScreen::keyRoute(std::int32_t screen) {
    Screen* shown = screenOf(screen);
    return shown ? shown->keyRoute() : std::vector<Control*>{};
}

void BlackScreen::mouseReleased(int button, std::uint32_t x, std::uint32_t y) {
    if (button != 1) return;
    const std::optional<DesignPixel> at = windowToDesign(view, x, y, designWidth, designHeight);
    if (!at) return;
    // The layout is fixed to the design size, so the flip uses it rather than the window's height.
    const double flipped = std::trunc(designHeight - static_cast<double>(at->y));
    // Chosen once: a control that changes the screen does not change who else hears this release.
    for (Control* control : mouseRoute(mode)) control->mouseReleased(1, static_cast<double>(at->x), flipped);
}

void BlackScreen::keyReleased(int pressed, std::uint32_t keyCode) {
    if (pressed != 0) return;
    for (Control* control : keyRoute(mode)) control->keyReleased(0, static_cast<int>(keyCode));
}

void BlackScreen::controlChanged(Control& sender) {
    if (Screen* shown = screenOf(mode)) shown->controlChanged(sender.name);
}

void BlackScreen::switchTo(ScreenMode next) {
    Screen* left = screenOf(mode);
    // The mode changes first, so a row delivered before the left screen's worker stops is filed for the
    // next screen: back at the menu, where no screen shows it.
    mode = next;
    if (left) left->leave();
    if (Screen* entered = screenOf(next)) entered->enter();
}

void BlackScreen::emptyRows() {
    std::lock_guard<std::mutex> lock(rowsLock);
    singleSlitRow.reset();
    talbotRow.reset();
    shadowRow.reset();
}

void BlackScreen::stopAndEmptyRows() {
    calculation.stop(job);
    emptyRows();
}

void BlackScreen::rowComputed(std::unique_ptr<IntensityRow> row, int) {
    std::unique_ptr<IntensityRow> replaced;
    bool save = false;
    bool moreRows = false;
    {
        std::lock_guard<std::mutex> lock(rowsLock);
        // Checked where the row would be filed: a stopped worker's row and its follow-up are never filed.
        if (calculation.stopRequested(job)) return;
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
            moreRows = talbotCarpetCount < talbotCarpetRows->size();
        } else {
            replaced = std::move(talbotRow);
            talbotRow = std::move(row);
        }
    }
    // Only this thread appends, so the rows and count read by the save cannot change under it.
    if (save) moreRows = saveTalbotCarpet() < talbotCarpetRows->size();
    // Only now, so the frame that starts the next row never waits for this worker's save.
    if (moreRows) carpetRowDue = true;
    if (shadowWanted.exchange(false)) shadowDue = true;
}

std::uint32_t BlackScreen::saveTalbotCarpet() {
    // A file that holds more of the carpet (wavecarpet preparing it, or another instance of the program) is
    // left as it is, and its further rows join the carpet here.
    CarpetSave save = saveCarpet("talbot_carpet.dat", talbotCarpetCount, *talbotCarpetRows);
    std::lock_guard<std::mutex> lock(rowsLock);
    for (auto& row : save.adopted)
        if (talbotCarpetCount < talbotCarpetRows->size()) (*talbotCarpetRows)[talbotCarpetCount++] = std::move(row);
    return talbotCarpetCount;
}

void BlackScreen::progressChanged(double fraction) {
    calculationProgress = fraction;
    Screen* shown = screenOf(mode);
    if (ProgressBar* bar = shown ? shown->progressBar() : nullptr) bar->value = std::clamp(fraction, 0.0, 1.0);
}

bool BlackScreen::changesWithoutInput() {
    Screen* shown = screenOf(mode);
    return shown && shown->changesWithoutInput();
}

void BlackScreen::drawFrame() {
    Screen* shown = screenOf(mode);
    const Colour background = shown ? shown->background() : black;
    GLbitfield pictureBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (!view.fillsWindow()) {
        // The whole window black, bars and depth buffer alike; then the picture alone in its background.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        pictureBuffers = GL_COLOR_BUFFER_BIT;
    }
    glClearColor(static_cast<float>(background.r), static_cast<float>(background.g), static_cast<float>(background.b),
                 0.0f);
    glClear(pictureBuffers);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!shown) return;
    shown->startFollowUps();
    shown->draw();
}

} // namespace wd
