/*
 * Holds a constant table that ties each screen mode to its printed name, a function that
 * constructs its screen, and the menu button that opens it. The table is built at compile time,
 * and the checks after it run there too, so a bad line stops the build. At run time the two
 * functions at the end only hand out views of this one array, and no screen exists until a line's
 * factory is called.
 */
#include "scene/ScreenTable.h"

#include "scene/AuthorsScreen.h"
#include "scene/ControlNames.h"
#include "scene/DiffractionCarpetScreen.h"
#include "scene/MenuScreen.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"

#include <array>
#include <string_view>

namespace wd {

namespace {

template <typename S>
std::unique_ptr<Screen> make(BlackScreen& scene) {
    return std::make_unique<S>(scene);
}

// The line of the screen of class S, under its own mode.
template <typename S>
constexpr ScreenLine line(const char* name, std::optional<MenuButton> button = std::nullopt) {
    return {S::kMode, name, make<S>, button};
}

using C = MenuColumn;

// The array takes its size from the lines written, so a forgotten line shortens the table and
// fails the size check rather than leaving an empty entry.
constexpr auto table = std::to_array<ScreenLine>({
    line<MenuScreen>("Menu"),
    line<SingleSlitScreen>("SingleSlit", MenuButton{controlName::FresnelOn, TextId::SingleSlitTitle, {0, C::Middle}}),
    line<TalbotEffectScreen>("TalbotEffect",
                             MenuButton{controlName::TalbotEffectOn, TextId::TalbotEffectTitle, {1, C::Middle}}),
    line<TalbotCarpetScreen>("TalbotCarpet",
                             MenuButton{controlName::TalbotCarpetOn, TextId::TalbotCarpetButton, {2, C::LeftOfMiddle}}),
    line<DiffractionCarpetScreen>(
        "DiffractionCarpet",
        MenuButton{controlName::DiffractionCarpetOn, TextId::DiffractionCarpetButton, {2, C::RightOfMiddle}}),
    line<AuthorsScreen>("Authors", MenuButton{controlName::Authors, TextId::AuthorsTitle, {3, C::Middle}}),
});

static_assert(table.size() == kScreenCount, "every mode before ScreenMode::Count has one line in the screen table");

// Lets screenLine use a mode's index as its position. The loop sees only lines present, so missing
// last lines are caught by the size check alone.
constexpr bool inModeOrder() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (indexOf(table[i].mode) != i) return false;
    return true;
}
static_assert(inModeOrder(), "the screen table lists every mode once, in order");

constexpr bool onlyTheMenuWithoutButton() {
    // Equal truth values are the faulty cases: a menu with a button (true, true) or another screen
    // without one (false, false).
    for (const ScreenLine& l : table)
        if (l.button.has_value() == (l.mode == ScreenMode::Menu)) return false;
    return true;
}
static_assert(onlyTheMenuWithoutButton(), "the menu opens every screen but itself");

constexpr bool buttonsOnFreePlaces() {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].button) continue;
        const MenuPlace place = table[i].button->place;
        if (place.row < 0 || place.row >= kMenuRows) return false;
        // Close stands in the middle of row 4, so a pair button in that row is refused too.
        if (menuPlacesClash(place, kClosePlace)) return false;
        // Clashing is symmetric, so comparing with later lines covers each pair once.
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[j].button && menuPlacesClash(place, table[j].button->place)) return false;
    }
    return true;
}
static_assert(buttonsOnFreePlaces(), "each menu button stands in a row of the menu on a place of its own");

constexpr bool buttonNamesOwn() {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].button) continue;
        // The view makes the comparisons below go by characters, not by pointer.
        const std::wstring_view name = table[i].button->controlName;
        if (name.empty() || name == controlName::Exit || name == controlName::MenuOn) return false;
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[j].button && name == table[j].button->controlName) return false;
    }
    return true;
}
static_assert(buttonNamesOwn(), "each menu button reports under a name of its own");

} // namespace

std::span<const ScreenLine> screenTable() { return table; }

const ScreenLine* screenLine(ScreenMode mode) {
    const std::size_t index = indexOf(mode);
    return index < table.size() ? &table[index] : nullptr;
}

} // namespace wd
