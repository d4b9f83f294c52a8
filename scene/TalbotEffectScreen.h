// The Talbot effect screen: the pattern behind a grating on the observation screen, below its shadow.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "scene/RowSlot.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <memory>
#include <string>

namespace wd {

class BlackScreen;

// Two settings: the near field (the start) and the far field at 100 Talbot distances (grating diffraction).
// "GratingDiffraction" switches between them, any use of the distance slider returns to the near field at
// the distance chosen, and the wavelength and period sliders keep the setting. Every calculation started
// here is followed by the geometric shadow of the same set-up, started by the frame once the diffraction
// row has been delivered. The follow-up is the main thread's alone: the worker only hands each row over, and a row
// says itself whether it is the diffraction pattern or the shadow.
class TalbotEffectScreen final : public Screen, private CalculationProcessor {
public:
    static constexpr ScreenMode kMode = ScreenMode::TalbotEffect;
    explicit TalbotEffectScreen(BlackScreen& scene);

    // Labels, check box, button, the three sliders with the distance linked to z_T, the bar.
    void initialize() override;
    // The near field at one Talbot distance with the starting wavelength and period, no old rows, the check
    // box cleared, and the first calculation with its shadow.
    void enter() override;
    // Forgets the shadow follow-up and stops the calculation.
    void leave() override;
    // Every name first sets the job up for the current setting; see the class comment.
    void controlChanged(const std::wstring& name) override;
    // The frame after a start waits for the diffraction row, then starts its shadow and waits for that, rowWait at
    // most each.
    void awaitRows() override;
    // The shadow of a delivered diffraction row.
    void startFollowUps() override;
    // The observation band of the diffraction row, the grating band of the shadow above it once both exist, the curve,
    // the axis mark and the slit count.
    void draw() override;
    Colour background() const override;
    void emptyRows() override;

private:
    friend struct ScreenView<TalbotEffectScreen>;

    // Worker thread: a shadow row goes to the grating, a diffraction row to the observation screen; the progress to the
    // bar.
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override;
    void progressChanged(double fraction) override;
    void setUpJob();
    // Clears the check box as a click would, which clears showDistribution.
    void reportTheCheckBox();
    // The current job's calculation, followed by its shadow, with nothing of an earlier one left.
    void startAfresh();
    // The same once no worker runs any more.
    void startWithNoOldRows();

    BlackScreen& scene;
    // The texts the screen writes, looked up once by initialize.
    std::wstring slitCountCaption;
    std::wstring toFraunhoferCaption;
    std::wstring toFresnelCaption;
    // The set-up of the sliders and the setting, copied to the calculator at each start.
    CalculationJob job;
    // The diffraction row on the observation screen and the shadow on the grating.
    RowSlot observedRow;
    RowSlot gratingShadowRow;
    // The calculation started last is to be followed by its shadow once its diffraction row is there.
    bool shadowWanted = false;
    std::chrono::steady_clock::duration rowWait = kRowWaitBound;

    std::unique_ptr<Label> talbotTitleLabel;
    std::unique_ptr<Label> gratingLabel;
    std::unique_ptr<Label> observationScreenLabel;
    std::unique_ptr<Label> slitCountLabel;
    std::unique_ptr<EnhancedScrollbar> talbotWavelength;
    std::unique_ptr<EnhancedScrollbar> talbotGratingPeriod;
    std::unique_ptr<EnhancedScrollbar> talbotScreenDistance;
    std::unique_ptr<ProgressBar> talbotProgressBar;
    std::unique_ptr<Button> gratingDiffractionButton;
    std::unique_ptr<CheckBox> distributionCheckbox;

    // The grating-diffraction (far-field) setting is on.
    bool farField = false;
    // The shadow being computed or shown was started in the far field: drawn as one central line.
    bool shadowIsFarField = false;
    // The intensity curve is drawn over the observation band.
    bool showDistribution = false;
};

} // namespace wd
