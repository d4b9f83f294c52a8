// What the scene's tests and benchmarks see inside each screen: the controls, settings and rows they set or read, and
// nothing else of the screen.
#pragma once

#include "scene/AuthorsScreen.h"
#include "scene/CarpetPicture.h"
#include "scene/CarpetStore.h"
#include "scene/DiffractionCarpetScreen.h"
#include "scene/MenuScreen.h"
#include "scene/RowSlot.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace wd {

namespace test {
// The controls of an array, as the screen keeps them.
template <typename T, std::size_t N>
std::array<T*, N> controlsOf(const std::array<std::unique_ptr<T>, N>& controls) {
    // The braces start each pointer as null. N comes from the argument, so the result has as many
    // entries as the screen's array, in the same order; an empty owner gives a null entry at its
    // index. Ownership stays with the screen, so the pointers last only as long as its controls.
    std::array<T*, N> shown{};
    for (std::size_t i = 0; i < N; ++i) shown[i] = controls[i].get();
    return shown;
}
} // namespace test

// This view and those below own nothing: they hold pointers and references into a living screen,
// and must not be used after it is gone. Copying a view gives a second view of the same screen,
// not a copy of its state.
template <>
struct ScreenView<MenuScreen> {
    explicit ScreenView(MenuScreen& s)
        : titleLabel(s.titleLabel.get()), yearLabel(s.yearLabel.get()), exitButton(s.exitButton.get()) {
        // Copies the screen each button opens and a plain pointer to the button, once, at
        // construction. A button the screen adds or replaces later does not show up here; a new
        // view is needed to see it. The element type is qualified because the view has a
        // ScreenButton of its own.
        for (const MenuScreen::ScreenButton& b : s.screenButtons) screenButtons.push_back({b.opens, b.button.get()});
    }
    // In each view the const after the star fixes which control is pointed at, not the control
    // itself, so a test can still change it through the pointer.
    Label* const titleLabel;
    Label* const yearLabel;
    Button* const exitButton;
    // The buttons that open the screens, in the order of the screen table, with the screen each opens.
    struct ScreenButton {
        ScreenMode opens;
        Button* button;
    };
    std::vector<ScreenButton> screenButtons;
};

// Only plain pointers taken at construction: changes to a control show through them, but a control
// the screen replaced would leave the old pointer dangling.
template <>
struct ScreenView<AuthorsScreen> {
    explicit ScreenView(AuthorsScreen& s)
        : authorsHeadingLabel(s.authorsHeadingLabel.get()),
          lecturersLabel(s.lecturersLabel.get()),
          rightAuthorLabel(s.rightAuthorLabel.get()),
          leftAuthorLabel(s.leftAuthorLabel.get()),
          authorsTitleLabel(s.authorsTitleLabel.get()),
          rightAuthorImage(s.rightAuthorImage.get()),
          leftAuthorImage(s.leftAuthorImage.get()) {}
    Label* const authorsHeadingLabel;
    Label* const lecturersLabel;
    Label* const rightAuthorLabel;
    Label* const leftAuthorLabel;
    Label* const authorsTitleLabel;
    Image* const rightAuthorImage;
    Image* const leftAuthorImage;
};

template <>
struct ScreenView<SingleSlitScreen> {
    // Controls are taken as pointers, while the flags, the row and the wait are bound as
    // references to the screen's own members. What a test writes there the screen reads, and what
    // the screen changes later the test sees without making a new view.
    explicit ScreenView(SingleSlitScreen& s)
        : fresnelTitleLabel(s.fresnelTitleLabel.get()),
          fresnelZonesLabel(s.fresnelZonesLabel.get()),
          fresnelRegimeLabel(s.fresnelRegimeLabel.get()),
          fresnelScreenDistance(s.fresnelScreenDistance.get()),
          fresnelWavelength(s.fresnelWavelength.get()),
          fresnelSlitWidth(s.fresnelSlitWidth.get()),
          fresnelProgressBar(s.fresnelProgressBar.get()),
          plotSwitcher(s.plotSwitcher.get()),
          slitSwitcher(s.slitSwitcher.get()),
          showPlot(s.showPlot),
          showSlit(s.showSlit),
          row(s.shownRow),
          rowWait(s.rowWait) {}
    Label* const fresnelTitleLabel;
    Label* const fresnelZonesLabel;
    Label* const fresnelRegimeLabel;
    EnhancedScrollbar* const fresnelScreenDistance;
    EnhancedScrollbar* const fresnelWavelength;
    EnhancedScrollbar* const fresnelSlitWidth;
    ProgressBar* const fresnelProgressBar;
    CheckBox* const plotSwitcher;
    CheckBox* const slitSwitcher;
    // A reference, not a copy: a copied flag would keep the value from construction and miss a
    // later change by the screen.
    bool& showPlot;
    bool& showSlit;
    // The row shown, and how long the frame after a start waits for it.
    RowSlot& row;
    // Assigning to this changes the wait of the viewed screen itself, and the value stays after
    // the view is gone.
    std::chrono::steady_clock::duration& rowWait;
};

template <>
struct ScreenView<TalbotEffectScreen> {
    // Two names differ from the screen's: diffractionRow is its observedRow and shadowRow its
    // gratingShadowRow. Swapping them would still compile, since both are bound to RowSlot
    // references.
    explicit ScreenView(TalbotEffectScreen& s)
        : talbotTitleLabel(s.talbotTitleLabel.get()),
          gratingLabel(s.gratingLabel.get()),
          observationScreenLabel(s.observationScreenLabel.get()),
          slitCountLabel(s.slitCountLabel.get()),
          talbotWavelength(s.talbotWavelength.get()),
          talbotGratingPeriod(s.talbotGratingPeriod.get()),
          talbotScreenDistance(s.talbotScreenDistance.get()),
          talbotProgressBar(s.talbotProgressBar.get()),
          gratingDiffractionButton(s.gratingDiffractionButton.get()),
          distributionCheckbox(s.distributionCheckbox.get()),
          farField(s.farField),
          shadowIsFarField(s.shadowIsFarField),
          showDistribution(s.showDistribution),
          diffractionRow(s.observedRow),
          shadowRow(s.gratingShadowRow),
          shadowWanted(s.shadowWanted),
          rowWait(s.rowWait) {}
    Label* const talbotTitleLabel;
    Label* const gratingLabel;
    Label* const observationScreenLabel;
    Label* const slitCountLabel;
    EnhancedScrollbar* const talbotWavelength;
    EnhancedScrollbar* const talbotGratingPeriod;
    EnhancedScrollbar* const talbotScreenDistance;
    ProgressBar* const talbotProgressBar;
    Button* const gratingDiffractionButton;
    CheckBox* const distributionCheckbox;
    // The three flags are bound separately to the screen's members; setting one here writes that
    // member alone and runs no code of the screen.
    bool& farField;
    bool& shadowIsFarField;
    bool& showDistribution;
    // The diffraction row on the observation screen, the shadow on the grating, whether the latest calculation's
    // shadow is still to be started, and how long the frame after a start waits for each row.
    RowSlot& diffractionRow;
    RowSlot& shadowRow;
    bool& shadowWanted;
    // One duration serves both rows, so a test cannot give the diffraction row and the shadow
    // different waits through this view.
    std::chrono::steady_clock::duration& rowWait;
};

template <>
struct ScreenView<TalbotCarpetScreen> {
    // The ticks go through controlsOf because the screen keeps them in an array of owners; carpet
    // is the screen's store under another name.
    explicit ScreenView(TalbotCarpetScreen& s)
        : talbotCarpetTitleLabel(s.talbotCarpetTitleLabel.get()),
          talbotCarpetAxisLabel(s.talbotCarpetAxisLabel.get()),
          talbotCarpetSubtitleLabel(s.talbotCarpetSubtitleLabel.get()),
          talbotCarpetTicks(test::controlsOf(s.talbotCarpetTicks)),
          carpetTalbotSymbol(s.carpetTalbotSymbol.get()),
          carpetWavelengthValue(s.carpetWavelengthValue.get()),
          carpetPeriodValue(s.carpetPeriodValue.get()),
          carpetTalbotLengthValue(s.carpetTalbotLengthValue.get()),
          picture(s.picture),
          carpet(s.store) {}
    Label* const talbotCarpetTitleLabel;
    Label* const talbotCarpetAxisLabel;
    Label* const talbotCarpetSubtitleLabel;
    // The size must equal that of the screen's array: with six ticks there, controlsOf would
    // return an array of six, which does not convert to this one, and the build would stop here.
    const std::array<TalbotDistanceLabel*, 5> talbotCarpetTicks;
    TalbotDistanceLabel* const carpetTalbotSymbol;
    MeasuredValue* const carpetWavelengthValue;
    MeasuredValue* const carpetPeriodValue;
    MeasuredValue* const carpetTalbotLengthValue;
    CarpetPicture& picture;
    // Refers to the screen's own store, so whatever a test does to it acts on the carpet this
    // screen uses.
    CarpetStore& carpet;
};

template <>
struct ScreenView<DiffractionCarpetScreen> {
    // Four arrays pass through controlsOf, each with its own element type and length deduced from
    // the screen's member.
    explicit ScreenView(DiffractionCarpetScreen& s)
        : diffractionCarpetTitleLabel(s.diffractionCarpetTitleLabel.get()),
          diffractionCarpetAxisLabel(s.diffractionCarpetAxisLabel.get()),
          zoneCountLabel(s.zoneCountLabel.get()),
          zoneNumberLabels(test::controlsOf(s.zoneNumberLabels)),
          fraunhoferRegionLabels(test::controlsOf(s.fraunhoferRegionLabels)),
          fresnelRegionLabels(test::controlsOf(s.fresnelRegionLabels)),
          diffractionCarpetProgressBar(s.diffractionCarpetProgressBar.get()),
          distanceTicks(test::controlsOf(s.distanceTicks)),
          diffractionWavelengthValue(s.diffractionWavelengthValue.get()),
          diffractionSlitWidthValue(s.diffractionSlitWidthValue.get()),
          picture(s.picture),
          carpet(s.store) {}
    Label* const diffractionCarpetTitleLabel;
    Label* const diffractionCarpetAxisLabel;
    Label* const zoneCountLabel;
    // Indices match the screen's array, so entry 0 here is the control at index 0 there.
    const std::array<Label*, 3> zoneNumberLabels;
    const std::array<Label*, 2> fraunhoferRegionLabels;
    const std::array<Label*, 2> fresnelRegionLabels;
    ProgressBar* const diffractionCarpetProgressBar;
    const std::array<MeasuredValue*, 5> distanceTicks;
    MeasuredValue* const diffractionWavelengthValue;
    MeasuredValue* const diffractionSlitWidthValue;
    CarpetPicture& picture;
    CarpetStore& carpet;
};

namespace test {
// The view of the scene's screen of class S.
template <typename S, typename Scene>
ScreenView<S> viewOf(Scene& scene) {
    // S is named by the caller and Scene deduced, as in viewOf<MenuScreen>(scene). The word
    // template is needed because the scene's type is a parameter; without it the < would be read
    // as a comparison. The view's constructor takes a non-const reference, so screen must return
    // the scene's own object, not a temporary.
    return ScreenView<S>(scene.template screen<S>());
}
} // namespace test

} // namespace wd
