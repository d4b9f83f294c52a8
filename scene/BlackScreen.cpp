// Index of this file:
// [SECTION] Lifecycle: construction, initialisation, shutdown, resize
// [SECTION] Input: routes, releases, control reports, switching screens
// [SECTION] Rows of earlier calculations
// [SECTION] Frames

#include "scene/BlackScreen.h"

#include "optics/WorkerThread.h"
#include "platform/WindowSystem.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/ScreenTable.h"
#include "widgets/Fonts.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <optional>

namespace wd {

//-----------------------------------------------------------------------------
// [SECTION] Lifecycle: construction, initialisation, shutdown, resize
//-----------------------------------------------------------------------------

BlackScreen::BlackScreen() : BlackScreen(nullptr) {}

BlackScreen::BlackScreen(std::unique_ptr<Calculator> calculator)
    : designView(fitDesign(1024, 768, kDesignWidth, kDesignHeight)) {
    menuOn = place<Button>(kDesignWidth, 0, Anchor::Right, Anchor::Bottom);
    sharedLetterhead = std::make_unique<Letterhead>(kDesignWidth, kDesignHeight);
    for (const ScreenLine& line : screenTable()) screens[indexOf(line.mode)] = line.make(*this);
    shownMode = ScreenMode::Menu;
    calculation = calculator ? std::move(calculator) : std::make_unique<WorkerThread>(wakeInstalledMainLoop);
}

BlackScreen::~BlackScreen() = default;

void BlackScreen::initialize() {
    WindowSystem& system = windowSystem();
    // Where the display offers no mode of the design size, the picture is shown scaled on the whole display.
    if (!system.changeDisplayMode(static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight)))
        system.coverDisplay();

    createFont(fonts.main, "arial.ttf", 24, 16.0);
    createFont(fonts.small, "arial.ttf", 12, 16.0);
    createFont(fonts.large, "arial.ttf", 30, 16.0);
    createFont(fonts.title, "arial_bold.ttf", 40, 16.0);

    // The letterhead and the menu, then the button the other screens share, then the rest in the order of
    // their modes.
    sharedLetterhead->initialize(fonts.main);
    screens[indexOf(ScreenMode::Menu)]->initialize();
    setUpButton(menuOnButton(), fonts.main, TextId::MainMenuButton, controlName::MenuOn, *this);
    for (std::size_t mode = indexOf(ScreenMode::Menu) + 1; mode < screens.size(); ++mode) screens[mode]->initialize();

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
        resize(static_cast<std::uint32_t>(kDesignWidth), static_cast<std::uint32_t>(kDesignHeight));
}

void BlackScreen::shutdown() {
    windowSystem().changeDisplayMode(0, 0);
    // The calculation stops before the screens make their last saves, so that no row arrives to ask for a save after
    // them, which the end of the process would cut short (leaving the lock file or a temporary behind).
    calculation->stop();
    for (const std::unique_ptr<Screen>& screen : screens) screen->end();
}

void BlackScreen::waitForSaves() {
    for (const std::unique_ptr<Screen>& screen : screens) screen->waitForSaves();
}

void BlackScreen::resize(std::uint32_t width, std::uint32_t height) {
    if (height == 0) height = 1;
    designView = fitDesign(width, height, kDesignWidth, kDesignHeight);
    const DesignView& view = designView;
    glViewport(view.x, view.y, view.width, view.height);
    // Wide lines and large points may reach past the viewport; the bars stay black.
    glScissor(view.x, view.y, view.width, view.height);
    if (view.fillsWindow())
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, kDesignWidth, 0.0, kDesignHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setPixelScale(view.scale);
    // What is drawn without a width or size of its own, one line per sample and one point per sample, covers
    // its design pixel.
    setLineWidth(1);
    setPointSize(1);
}

//-----------------------------------------------------------------------------
// [SECTION] Input: routes, releases, control reports, switching screens
//-----------------------------------------------------------------------------

Screen* BlackScreen::screenOf(ScreenMode screen) const {
    const std::size_t index = indexOf(screen);
    return index < screens.size() ? screens[index].get() : nullptr;
}

std::vector<Control*> BlackScreen::mouseRoute(ScreenMode screen) {
    Screen* shown = screenOf(screen);
    if (!shown) return {};
    std::vector<Control*> route;
    if (screen != ScreenMode::Menu) route.push_back(&menuOnButton());
    route.insert(route.end(), shown->mouseRoute().begin(), shown->mouseRoute().end());
    return route;
}

std::vector<Control*> BlackScreen::keyRoute(ScreenMode screen) {
    Screen* shown = screenOf(screen);
    return shown ? shown->keyRoute() : std::vector<Control*>{};
}

void BlackScreen::mouseReleased(int button, std::uint32_t x, std::uint32_t y) {
    if (button != 1) return;
    const std::optional<DesignPixel> at = windowToDesign(designView, x, y, kDesignWidth, kDesignHeight);
    if (!at) return;
    // The layout is fixed to the design size, so the flip uses it rather than the window's height.
    const double flipped = std::trunc(kDesignHeight - static_cast<double>(at->y));
    const double px = static_cast<double>(at->x);
    // Chosen once: a control that changes the screen does not change who else hears this release.
    const std::vector<Control*> route = mouseRoute(mode());
    for (Control* control : route) control->noteShown();
    for (Control* control : route) control->endEditingUnlessAt(px, flipped);
    for (Control* control : route) control->mouseReleased(1, px, flipped);
}

void BlackScreen::keyReleased(int pressed, std::uint32_t keyCode) {
    if (pressed != 0) return;
    for (Control* control : keyRoute(mode())) control->keyReleased(0, static_cast<int>(keyCode));
}

void BlackScreen::textTyped(const std::wstring& text) {
    for (const wchar_t character : text)
        for (Control* control : keyRoute(mode())) control->textTyped(character);
}

void BlackScreen::controlChanged(Control& sender) {
    Screen* shown = screenOf(mode());
    if (!shown) return;
    // Heard by the screen first, as every report is, so a screen that sets its job up on every report does
    // so before it is left.
    shown->controlChanged(sender.name);
    if (&sender == &menuOnButton() && mode() != ScreenMode::Menu) switchTo(ScreenMode::Menu);
}

void BlackScreen::switchTo(ScreenMode next) {
    Screen* left = screenOf(mode());
    // What the left screen's chain still delivers reaches that screen alone, whichever screen is shown.
    shownMode = next;
    if (left) left->leave();
    if (Screen* entered = screenOf(next)) entered->enter();
}

//-----------------------------------------------------------------------------
// [SECTION] Rows of earlier calculations
//-----------------------------------------------------------------------------

void BlackScreen::emptyRows() {
    for (const std::unique_ptr<Screen>& screen : screens) screen->emptyRows();
}

void BlackScreen::stopAndEmptyRows() {
    calculation->stop();
    emptyRows();
}

//-----------------------------------------------------------------------------
// [SECTION] Frames
//-----------------------------------------------------------------------------

void BlackScreen::drawFrame() {
    Screen* shown = screenOf(mode());
    const Colour background = shown ? shown->background() : black;
    GLbitfield pictureBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (!designView.fillsWindow()) {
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
    shown->awaitRows();
    shown->startFollowUps();
    if (shown->showsLetterhead()) sharedLetterhead->draw();
    shown->draw();
    shown->drawControls();
    if (mode() != ScreenMode::Menu) menuOnButton().draw();
}

} // namespace wd
