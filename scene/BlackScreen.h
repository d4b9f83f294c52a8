// The scene that owns the screens: what they share, and the forwarding to the screen shown.
#pragma once

#include "optics/Calculator.h"
#include "scene/Letterhead.h"
#include "scene/Scene.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/ControlProcessor.h"
#include "widgets/FontCell.h"
#include "widgets/PixelScale.h"

#include <array>
#include <memory>
#include <vector>

namespace wd {

// Keeps the fonts, the view, the mode, the screens made from the screen table (scene/ScreenTable.h), the calculator,
// the letterhead and the "Main menu" button, and hands input, control events, follow-ups and drawing to the screen of
// the current mode. The worker delivers a
// chain's rows to the screen that started it, not through the scene (see scene/Screen.h for what runs on which thread).
class BlackScreen : public Scene, public ControlProcessor {
public:
    // Calculates on its own worker thread, which wakes the installed window system's main loop after every row
    // and every progress step a screen shows.
    BlackScreen();
    // Calculates with the given calculator; none: the worker thread.
    explicit BlackScreen(std::unique_ptr<Calculator> calculator);
    ~BlackScreen();

    // Scene
    // Switches the display to the design size, or where it has no such mode covers it with the window.
    void initialize() override;
    // Clears the window, the bars beside the picture black and the picture in the screen's background, and
    // draws the screen shown.
    void drawFrame() override;
    // Restores the display mode and has every screen end (Screen::end); a running calculation is left alone.
    void shutdown() override;
    void waitForSaves() override;
    // Shows the design space in the window uniformly scaled to the largest size that fits, centred (see
    // fitDesign): the viewport and the scissor box are the picture's, the projection maps the design space
    // onto it, and the pixel scale, the line width and the point size follow the scale. A height of 0 is
    // taken as 1.
    void resize(std::uint32_t width, std::uint32_t height) override;
    // The release is taken back from the window into the design space: (x, y) becomes the design pixel under
    // it, whose y is then flipped by the design height; a release on a bar beside the picture reaches no
    // control. The controls the release reaches first note what they show, then a box being edited that the
    // release misses commits, and then the release acts.
    void mouseReleased(int button, std::uint32_t x, std::uint32_t y) override;
    void keyReleased(int pressed, std::uint32_t keyCode) override;
    // Character by character to the controls that receive key releases.
    void textTyped(const std::wstring& text) override;
    // False: no screen changes by itself. Input changes a screen, and so do a delivered row, a progress step it
    // shows and the follow-up a row makes due, after each of which the worker wakes the main loop.
    bool changesWithoutInput() override { return false; }

    // ControlProcessor: handed by name to the screen shown; then "Main menu" takes every screen but the menu
    // back to the menu.
    void controlChanged(Control& sender) override;

    // The screen of a mode, or none for a value outside the table.
    Screen* screenOf(ScreenMode screen) const;
    // The screen of its class's mode, for tests and benchmarks; a class whose mode lies past the table does
    // not compile.
    template <typename S>
    S& screen() {
        static_assert(indexOf(S::kMode) < kScreenCount, "the screen's mode lies outside the screen table");
        return static_cast<S&>(*screens[indexOf(S::kMode)]);
    }
    // The controls that receive the mouse and key releases of a screen, in call order: on every screen but
    // the menu "Main menu" first.
    std::vector<Control*> mouseRoute(ScreenMode screen);
    std::vector<Control*> keyRoute(ScreenMode screen);

    // The screen shown.
    ScreenMode mode() const { return shownMode; }
    // Sets the mode without leaving or entering a screen (tests and benchmarks).
    void setMode(ScreenMode next) { shownMode = next; }

    // What the screens share: the fonts, the design size, the calculator, the "Main menu" button and the letterhead;
    // main thread.
    FontCell& mainFont() { return fonts.main; }
    FontCell& titleFont() { return fonts.title; }
    FontCell& smallFont() { return fonts.small; }
    FontCell& largeFont() { return fonts.large; }
    double designWidth() const { return kDesignWidth; }
    double designHeight() const { return kDesignHeight; }
    // Where the last resize put the design space in the window.
    const DesignView& view() const { return designView; }
    // How the scene starts, stops and waits for the calculation and asks whether a stop is under way.
    Calculator& calculator() { return *calculation; }
    Button& menuOnButton() { return *menuOn; }
    Letterhead& letterhead() { return *sharedLetterhead; }

    // Main thread, from a screen's event handling: mode becomes next first, then the screen left
    // stops what it started, then the next screen takes its starting steps.
    void switchTo(ScreenMode next);
    // Every screen forgets the rows of earlier calculations it shows (Screen::emptyRows).
    void emptyRows();
    // Stops and joins a running worker, then empties the rows, so that the calculation started next is the
    // only one whose row can be shown: the old chain delivers nothing once its stop is asked for, and a row it
    // filed before is emptied here, after the join.
    void stopAndEmptyRows();

private:
    static constexpr double kDesignWidth = 1024.0;
    static constexpr double kDesignHeight = 768.0;
    struct Fonts {
        FontCell main;
        FontCell title;
        FontCell small;
        FontCell large;
    } fonts;
    DesignView designView;
    // Main thread only.
    ScreenMode shownMode = ScreenMode::Menu;
    // "Main menu", shown on every screen but the menu (menuOnButton).
    std::unique_ptr<Button> menuOn;
    std::unique_ptr<Letterhead> sharedLetterhead;
    // The screen of each mode, made from the screen table; set by the constructor, never changed.
    std::array<std::unique_ptr<Screen>, kScreenCount> screens;

    // Last, so that it is destroyed first: its worker, joined then, delivers to the screens.
    std::unique_ptr<Calculator> calculation;
};

} // namespace wd
