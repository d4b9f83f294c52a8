// One screen of the scene: its controls, its events, its follow-ups and its part of each frame.
#pragma once

#include "widgets/Colour.h"

#include <string>
#include <vector>

namespace wd {

class Control;
class ProgressBar;

// BlackScreen owns one screen per mode and forwards to the screen of the current mode; a screen keeps a
// reference to the scene for what the screens share (fonts, job, calculator, rows and their lock,
// carpet tables, follow-up flags, the "Main menu" button). A screen creates its own controls in its
// constructor, with the scene as their processor: the scene hands every report to the screen shown.
//
// Threads. Every operation but progressBar runs on the main thread and is called by BlackScreen alone.
// The worker thread never calls into a screen except progressBar, and never touches a screen's own
// fields, so a screen's flags and controls need no guarding. What the worker does touch is the scene's:
// it reads mode; under rowsLock it replaces the row fields and appends to the Talbot carpet table;
// it writes the atomic flags shadowWanted, shadowPending, shadowDue, carpetRowDue and
// calculationProgress; and it writes the value of the progress bar that progressBar names.
// A screen therefore reads the row fields, the carpet tables and their counts only while it holds
// rowsLock, and never holds rowsLock while it waits for the worker (calculator().stop, calculator().wait,
// or calculator().start, which stops a running worker first): the worker may be waiting for the lock.
class Screen {
public:
    // Once, from the scene's initialize, after the fonts exist: gives the screen's controls their fonts,
    // texts, names, colours and pictures. Screens are initialised in the order of their modes, from the
    // menu to the authors screen; the shared "Main menu" button is set up right after the menu.
    virtual void initialize() {}

    // The screen has just become the shown one: mode already holds it. Its starting steps, in order.
    virtual void enter() = 0;
    // The screen has just stopped being shown: mode already holds the next screen, so a row delivered
    // meanwhile is filed for that one. Stops what this screen started; the worker may still be running.
    virtual void leave() {}

    // The controls that a left-button release reaches while this screen is shown, in call order, and
    // those that a key release reaches. Read once per release, before the first control hears it.
    virtual std::vector<Control*> mouseRoute() = 0;
    virtual std::vector<Control*> keyRoute() { return {}; }

    // A control reported while this screen is shown; name is the sender's control name. Compare it with
    // every name the screen handles, in order; other names change nothing. Leaving is
    // scene.switchTo(Menu), which calls leave() before it returns.
    virtual void controlChanged(const std::wstring& name) = 0;

    // At the start of every frame while the screen is shown, before draw: the calculations that a
    // delivered row asked for (a shadow, the next carpet row).
    virtual void startFollowUps() {}
    // Draws the screen's part of the frame; the scene has already cleared to background() and loaded
    // the identity modelview matrix.
    virtual void draw() = 0;
    virtual Colour background() const = 0;
    // Whether the screen's picture can change while no message arrives (rows and progress of a
    // calculation); one that cannot is drawn again only after a message where the main loop paces.
    virtual bool changesWithoutInput() const { return true; }

    // Worker thread: the bar that progressChanged fills while this screen is shown, or none. It must
    // name the same bar on every call (a control created with the screen) and do nothing else.
    virtual ProgressBar* progressBar() { return nullptr; }

protected:
    // Screens are destroyed only as their own classes.
    ~Screen() = default;
};

} // namespace wd
