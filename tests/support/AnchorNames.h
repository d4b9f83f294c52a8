// The anchors by their names, for test names and failure messages.
#pragma once

#include "widgets/Control.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace wd {

// "left", "centre", "right", "top" or "bottom", or "anchor" and its number for a value outside them.
inline std::string anchorName(Anchor anchor) {
    switch (anchor) {
    case Anchor::Left:
        return "left";
    case Anchor::Centre:
        return "centre";
    case Anchor::Right:
        return "right";
    case Anchor::Top:
        return "top";
    case Anchor::Bottom:
        return "bottom";
    }
    return "anchor " + std::to_string(static_cast<std::int32_t>(anchor));
}

// How the tests and GoogleTest print an anchor.
inline std::ostream& operator<<(std::ostream& os, Anchor anchor) { return os << anchorName(anchor); }

} // namespace wd
