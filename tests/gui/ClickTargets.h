// Every point where the GUI tests click, by what lies there; also included by tests/gui/ScreenProbes.h.
#pragma once

namespace wd::gui {

// Where the GUI tests click, in the drawing space (origin lower left): x, y.
// The menu's buttons, and the shared "Main menu" button of the other screens.
inline constexpr int singleSlitButton[] = {512, 380};
inline constexpr int talbotEffectButton[] = {512, 310};
inline constexpr int talbotCarpetButton[] = {400, 236};
inline constexpr int diffractionCarpetButton[] = {620, 236};
inline constexpr int authorsButton[] = {512, 170};
inline constexpr int closeButton[] = {512, 100};
inline constexpr int mainMenuButton[] = {1000, 18};
// The single-slit screen: the wavelength bar's right arrow, the wavelength's value box, the two check boxes.
inline constexpr int singleSlitWavelengthRightArrow[] = {298, 450};
inline constexpr int singleSlitWavelengthBox[] = {180, 500};
inline constexpr int intensityDistributionBox[] = {410, 110};
inline constexpr int slitBox[] = {410, 60};
// The Talbot effect screen: the grating-diffraction button and the middle of the distance bar.
inline constexpr int gratingDiffractionButton[] = {200, 40};
inline constexpr int talbotDistanceBarMiddle[] = {188, 600};

} // namespace wd::gui
