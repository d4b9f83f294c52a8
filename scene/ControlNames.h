// The names the scene's controls report under, shared by the screens that handle them and their tests.
#pragma once

namespace wd::controlName {

// Every screen but the menu: back to the menu.
inline constexpr const wchar_t* MenuOn = L"MenuOn";

// The menu's buttons.
inline constexpr const wchar_t* FresnelOn = L"FresnelOn";
inline constexpr const wchar_t* TalbotEffectOn = L"TalbotEffectOn";
inline constexpr const wchar_t* TalbotCarpetOn = L"TalbotCarpetOn";
inline constexpr const wchar_t* DiffractionCarpetOn = L"DiffractionCarpetOn";
inline constexpr const wchar_t* Authors = L"Authors";
inline constexpr const wchar_t* Exit = L"Exit";

// The single-slit screen.
inline constexpr const wchar_t* FresnelScreenDistance = L"FresnelScreenDistance";
inline constexpr const wchar_t* FresnelWavelength = L"FresnelWavelength";
inline constexpr const wchar_t* FresnelSlitWidth = L"FresnelSlitWidth";
inline constexpr const wchar_t* PlotSwitcher = L"PlotSwitcher";
inline constexpr const wchar_t* SlitSwitcher = L"SlitSwitcher";

// The Talbot effect screen.
inline constexpr const wchar_t* TalbotScreenDistance = L"TalbotScreenDistance";
inline constexpr const wchar_t* TalbotWavelength = L"TalbotWavelength";
inline constexpr const wchar_t* TalbotGratingPeriod = L"TalbotGratingPeriod";
inline constexpr const wchar_t* GratingDiffraction = L"GratingDiffraction";
inline constexpr const wchar_t* DistributionCheckbox = L"DistributionCheckbox";

} // namespace wd::controlName
