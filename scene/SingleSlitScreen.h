// The single-slit diffraction screen: the intensity behind one slit as a band, its curve and the slit's edges.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/FresnelZones.h"
#include "scene/RowSlot.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/CheckBox.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/TextTable.h"

#include <map>
#include <memory>
#include <string>

namespace wd {

class BlackScreen;

// The regime a zone number falls in: below 0.3 Fraunhofer diffraction, above 20 geometrical optics, Fresnel
// diffraction from 0.3 to 20 inclusive.
TextId regimeOf(double zoneNumber);

class SingleSlitScreen final : public Screen, private CalculationProcessor {
public:
    static constexpr ScreenMode kMode = ScreenMode::SingleSlit;
    explicit SingleSlitScreen(BlackScreen& scene);

    // Texts, the three sliders at their starting values, the two check boxes, the bar.
    void initialize() override;
    // The starting values, no old rows, both switches off, and the first calculation.
    void enter() override;
    // Stops the calculation.
    void leave() override;
    // Every name first sets the job up from the three sliders. A slider starts the calculation afresh; a
    // check box only changes what the next frame draws.
    void controlChanged(const std::wstring& name) override;
    // The band of the row, with its curve and the slit's edges when they are switched on, then the zone
    // number and the regime of the sliders' set-up.
    void draw() override;
    Colour background() const override;
    void emptyRows() override { shownRow.clear(); }
    // The frame after a start waits for its row, rowWait at most.
    void awaitRows() override;

private:
    friend struct ScreenView<SingleSlitScreen>;

    // Worker thread: the row goes to the slot, the progress to the bar.
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override;
    void progressChanged(double fraction) override;
    void setUpJob();
    void setStartingValues();
    // Once no calculation runs: the job's calculation, with no row of an earlier one left; the next frame waits for
    // its row.
    void startWithNoOldRows();

    BlackScreen& scene;
    // The texts the frame writes, looked up once by initialize.
    std::wstring zonesCaption;
    std::map<TextId, std::wstring> regimeTexts;
    // The set-up of the sliders, copied to the calculator at each start.
    CalculationJob job;
    RowSlot shownRow;
    std::chrono::steady_clock::duration rowWait = kRowWaitBound;

    std::unique_ptr<Label> fresnelTitleLabel;
    std::unique_ptr<Label> fresnelZonesLabel;
    std::unique_ptr<Label> fresnelRegimeLabel;
    std::unique_ptr<EnhancedScrollbar> fresnelScreenDistance;
    std::unique_ptr<EnhancedScrollbar> fresnelWavelength;
    std::unique_ptr<EnhancedScrollbar> fresnelSlitWidth;
    std::unique_ptr<ProgressBar> fresnelProgressBar;
    std::unique_ptr<CheckBox> plotSwitcher;
    std::unique_ptr<CheckBox> slitSwitcher;

    // What the next frame draws over the band: the intensity curve, the slit's edges.
    bool showPlot = false;
    bool showSlit = false;
};

} // namespace wd
