// The Talbot effect screen: the pattern behind a grating on the observation screen, below its shadow.
#pragma once

#include "scene/RowSlot.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <atomic>
#include <memory>
#include <string>

namespace wd {

class BlackScreen;

// The Talbot effect screen's follow-up: each of its calculations is followed by the geometric shadow of the
// same set-up. wanted: the next diffraction row asks for its shadow; due: it has been delivered and the next
// frame starts the shadow; pending: the shadow is being computed, so the next row delivered is the shadow.
// The main thread sets and clears them; the worker thread takes pending and turns wanted into due.
struct ShadowFollowUp {
    std::atomic<bool> wanted{false};
    std::atomic<bool> pending{false};
    std::atomic<bool> due{false};

    // Main thread: nothing asked for, due or being computed.
    void forget() {
        wanted = false;
        pending = false;
        due = false;
    }
    // Worker thread, after a diffraction row is filed: the shadow it asked for becomes due.
    void diffractionRowDelivered() {
        if (wanted.exchange(false)) due = true;
    }
};

// Two settings: the near field (the start) and the far field at 100 Talbot distances (grating diffraction).
// "GratingDiffraction" switches between them, any use of the distance slider returns to the near field at
// the distance chosen, and the wavelength and period sliders keep the setting. Every calculation started
// here is followed by the geometric shadow of the same set-up, started by the frame once the diffraction
// row has been delivered.
class TalbotEffectScreen final : public Screen, private RowSink {
public:
    static constexpr ScreenMode kMode = TalbotEffect;
    explicit TalbotEffectScreen(BlackScreen& scene);

    // Labels, check box, button, the three sliders with the distance linked to z_T, the bar.
    void initialize() override;
    // The near field at one Talbot distance with the starting wavelength and period, no old rows, the check
    // box cleared, and the first calculation with its shadow.
    void enter() override;
    // Forgets the shadow follow-up, stops the calculation, and forgets what its worker asked for meanwhile.
    void leave() override;
    // Every name first sets the job up for the current setting; see the class comment.
    void controlChanged(const std::wstring& name) override;
    // The frame after a start waits for the diffraction row, then starts its shadow and waits for that, rowWait at
    // most each.
    void awaitRows() override;
    std::chrono::steady_clock::duration rowWait = kRowWaitBound;
    // The shadow of a delivered diffraction row.
    void startFollowUps() override;
    // The observation band of the diffraction row, the grating band of the shadow above it once both exist, the curve,
    // the axis mark and the slit count.
    void draw() override;
    Colour background() const override;
    ProgressBar* progressBar() override { return talbotProgressBar.get(); }
    // A row while the shadow is pending is the shadow; any other is the diffraction row, whose shadow then
    // becomes due if it was wanted.
    RowSink* rowSink() override { return this; }
    void emptyRows() override;
    // The diffraction row on the observation screen, the shadow on the grating, and the shadow's follow-up.
    RowSlot& diffractionRow() { return observedRow; }
    RowSlot& shadowRow() { return gratingShadowRow; }
    ShadowFollowUp& shadow() { return followUp; }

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

private:
    void rowDelivered(std::unique_ptr<IntensityRow> row) override;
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
    RowSlot observedRow;
    RowSlot gratingShadowRow;
    ShadowFollowUp followUp;
};

} // namespace wd
