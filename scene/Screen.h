// One screen of the scene: its controls, its events, its follow-ups and its part of each frame.
#pragma once

#include "widgets/Colour.h"

#include <memory>
#include <string>
#include <vector>

namespace wd {

class Control;

// What tests and benchmarks see inside a screen of class S: defined beside them (tests/support/ScreenViews.h), and the
// one friend a screen names, so that its controls and what it keeps stay its own.
template <typename S>
struct ScreenView;

// BlackScreen owns one screen per mode, made from the screen table (scene/ScreenTable.h), and forwards to the screen of
// the current mode; a screen keeps a reference to the scene for what the screens share (fonts, design size, calculator,
// letterhead) and owns everything else it shows: its controls, its calculation job and what the worker delivers to it.
// A screen creates its own controls in its constructor, with the scene as their processor: the scene hands every report
// to the screen shown. A screen reaches no other screen.
//
// Threads, and the one rule of the row handover. Every operation of a screen runs on the main thread and is called by
// BlackScreen alone. A screen that computes is the receiver (CalculationProcessor) of each chain it starts, and the
// worker delivers that chain's rows and progress to it and to no other screen, whichever screen is shown by then; the
// calculator drops whatever a stopped or superseded chain would still deliver. On the worker thread a receiver only
// hands the row over (RowSlot::put, CarpetStore::append) and sets its own progress bar. A row, once made, is a value
// nobody changes (std::shared_ptr<const IntensityRow>; a carpet's rows below its count never change either). So the
// main thread takes a slot's or a carpet's lock only to copy the row's pointer or the count (RowSlot::get,
// CarpetStore::count and readPresent), draws with no lock held, and never waits for the worker inside one
// (calculator().stop, wait, or start, which stops a running worker first): the stop waits for a delivery under way.
//
// Controls. A screen registers each of its controls once, with where it belongs (add): drawn by every frame
// after the screen's own pictures, reached by left-button releases, reached by key releases, each list in the
// order of registration. A control drawn only on some frames, or placed anew by each, is registered without
// Drawn and drawn by draw(). The shared "Main menu" button is the scene's: it routes, draws and handles it on
// every screen but the menu.
class Screen {
public:
    virtual ~Screen() = default;

    // Once, from the scene's initialize, after the fonts exist: gives the screen's controls their fonts,
    // texts, names, colours and pictures. Screens are initialised in the order of the screen table, the
    // menu first; the shared "Main menu" button is set up right after the menu.
    virtual void initialize() {}

    // The screen has just become the shown one: mode already holds it. Its starting steps, in order.
    virtual void enter() = 0;
    // The screen has just stopped being shown: mode already holds the next screen. Stops what this screen started
    // (what its chain still delivers meanwhile reaches this screen alone, or nothing).
    virtual void leave() {}

    // The controls that a left-button release reaches while this screen is shown, in call order, and
    // those that a key release reaches. Read once per release, before the first control hears it.
    const std::vector<Control*>& mouseRoute() const { return mouseControls; }
    const std::vector<Control*>& keyRoute() const { return keyControls; }

    // A control reported while this screen is shown; name is the sender's control name. Compare it with
    // every name the screen handles, in order; other names change nothing. "Main menu" is heard here too,
    // before the scene leaves the screen (leave() follows).
    virtual void controlChanged(const std::wstring&) {}

    // At the start of every frame while the screen is shown, first: waits a short bound at most for the rows that
    // the calculations started since the last frame are about to deliver (RowSlot::awaitExpected).
    virtual void awaitRows() {}
    // At the start of every frame while the screen is shown, before draw: the calculations that a
    // delivered row asked for (a shadow).
    virtual void startFollowUps() {}
    // Draws the screen's own pictures and the controls it draws itself; the scene has already cleared to
    // background(), loaded the identity modelview matrix and drawn the letterhead if the screen shows it.
    virtual void draw() {}
    // The controls registered as drawn, in order: after draw, on every frame.
    void drawControls() const;
    // Whether the emblems and institution lines of the scene's letterhead are shown under this screen.
    virtual bool showsLetterhead() const { return false; }
    virtual Colour background() const = 0;

    // Main thread, from the scene's shutdown, the rendering context still current, the calculation stopped: the
    // program ends; the last save of what the screen keeps is asked for, made off the main thread, and no save after
    // it; the driver's objects the screen keeps are let go.
    virtual void end() {}
    // Main thread, after end and once the window has left the display: returns when the last saves end asked for are
    // made or have been given up.
    virtual void waitForSaves() {}
    // Main thread, from the scene's emptyRows: forgets the rows of earlier calculations that the screen shows
    // (not its carpet).
    virtual void emptyRows() {}

protected:
    // Where a registered control belongs; combined with |.
    enum Place : unsigned { Drawn = 1u, MouseRoute = 2u, KeyRoute = 4u };
    // Registers the control where it belongs and hands it back, so that it is placed, kept and registered in
    // one statement.
    template <typename T>
    std::unique_ptr<T> add(std::unique_ptr<T> control, unsigned where) {
        addControl(*control, where);
        return control;
    }

private:
    void addControl(Control& control, unsigned where);

    std::vector<Control*> drawnControls;
    std::vector<Control*> mouseControls;
    std::vector<Control*> keyControls;
};

} // namespace wd
