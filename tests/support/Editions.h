// The program's two editions by their programs' names, as the parameter of the tests that run each.
#pragma once

#include <ostream>

namespace wd::test {

struct Edition {
    const char* program; // "wavedemo_en" or "wavedemo_ru"

    friend void PrintTo(const Edition& e, std::ostream* os) { *os << e.program; }
};

inline const Edition bothEditions[] = {{"wavedemo_en"}, {"wavedemo_ru"}};

} // namespace wd::test
