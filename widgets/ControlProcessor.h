// Receiver of the events of the controls a user activates.
#pragma once

namespace wd {

class Control;

class ControlProcessor {
public:
    // Called on the main thread once the sender has updated its own state.
    virtual void controlChanged(Control& sender) = 0;

protected:
    ~ControlProcessor() = default;
};

} // namespace wd
