// Lets test failure messages show a Rect as its corner and size.
#pragma once

#include "widgets/Control.h"

#include <ostream>

namespace wd {

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

} // namespace wd
