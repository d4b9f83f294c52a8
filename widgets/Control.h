// The base of every widget: anchor point, name, event receiver and the operations the scene calls.
#pragma once

#include "widgets/ControlProcessor.h"

#include <cstdint>
#include <string>

namespace wd {

// One enumeration for both anchor fields; vertically centred is Centre (1), not 0.
enum class Anchor : std::int32_t { Left = 0, Centre = 1, Right = 2, Top = 3, Bottom = 4 };

// Lower-left corner and size, in pixels of the drawing space (y up).
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The rectangle of size width x height whose edge named by the anchors lies at (x, y).
Rect anchoredRect(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor, double width, double height);

// Inclusive on all four edges, so a click exactly on an edge or corner counts as inside.
bool contains(const Rect& rect, double x, double y);

class Control {
public:
    Control(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    virtual void setPosition(double x, double y);
    virtual Rect bounds() = 0;
    virtual void draw() = 0;
    // Widgets react only to button 1 (the left button).
    virtual void mouseReleased(int button, double x, double y);
    // Widgets react only when pressed is 0 (a release).
    virtual void keyReleased(int pressed, int keyCode);
    // One character the keyboard produced, as its key went down.
    virtual void textTyped(wchar_t character);

    // Before a left-button release at (x, y) is handed to the controls of a screen, every one of them hears
    // noteShown, then every one hears endEditingUnlessAt, and only then does the release reach them: a
    // control remembers what it shows, a number box being edited that the release misses commits, and the
    // release then acts on what the screen showed where it was made.
    virtual void noteShown();
    virtual void endEditingUnlessAt(double x, double y);

    double x;
    double y;
    Anchor horizontalAnchor;
    Anchor verticalAnchor;
    ControlProcessor* processor = nullptr; // not owned
    std::wstring name = L"untitled";

protected:
    // Controls are never destroyed through a Control, so the destructor stays non-virtual.
    ~Control() = default;
};

} // namespace wd
