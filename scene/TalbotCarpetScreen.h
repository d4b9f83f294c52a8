// The Talbot carpet screen: the rows behind a grating of 16 slits up to two Talbot distances, computed row by row.
#pragma once

#include "optics/IntensityRow.h"
#include "scene/CarpetPicture.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "scene/ScreenState.h"
#include "widgets/Label.h"
#include "widgets/MeasuredValue.h"
#include "widgets/ProgressBar.h"
#include "widgets/TalbotDistanceLabel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace wd {

class BlackScreen;

// z_T = 2 d² / λ: the distance behind a grating of period d at which its image comes back.
double talbotDistance(double period, double wavelength);

// The grating drawn under the carpet, in units of the carpet's width: it takes the share G = slit count ×
// period / screen width about the middle; bar i (0 to 16) is centred on the grating's left end plus i
// periods, a third of a period to either side, so the 16 gaps between the 17 bars are the slits.
struct GratingBar {
    double x1, x2;
};
double gratingShare(const IntensityRow& row);
std::array<GratingBar, 17> gratingBars(double share);

// The line the bottom read-outs stand on: above the progress bar (0, 0, 512 x 10) by the depth of their
// descenders, so no glyph of theirs reaches the bar.
inline constexpr double readOutLine = 18.0;

class TalbotCarpetScreen final : public Screen, private RowSink {
public:
    static constexpr ScreenMode kMode = TalbotCarpet;
    explicit TalbotCarpetScreen(BlackScreen& scene);

    // The controls' texts, then the carpet its file holds.
    void initialize() override;
    // Resumes the carpet at the row after those present, unless it is complete.
    void enter() override;
    // Stops the calculation; the row in progress is lost, the rows delivered stay.
    void leave() override;
    // The next row, once the previous one has been delivered and saved.
    void startFollowUps() override;
    // The carpet, its marks, the grating under it and the bottom line of the carpet's own values.
    void draw() override;
    Colour background() const override;
    ProgressBar* progressBar() override { return talbotCarpetProgressBar.get(); }
    // A delivered row is appended to the carpet and saved; the next row is then due while one fits.
    RowSink* rowSink() override { return this; }
    CarpetStore& carpet() { return store; }
    // Set by the worker once a delivered row is saved and another fits; the next frame starts that row.
    std::atomic<bool>& nextRowDue() { return rowDue; }

    std::unique_ptr<Label> talbotCarpetTitleLabel;
    std::unique_ptr<Label> talbotCarpetAxisLabel;
    std::unique_ptr<Label> talbotCarpetSubtitleLabel;
    std::unique_ptr<ProgressBar> talbotCarpetProgressBar;
    // The distance axis: 0, 0.5, 1, 1.5 and 2 Talbot distances at the heights of their rows.
    std::array<std::unique_ptr<TalbotDistanceLabel>, 5> talbotCarpetTicks;
    std::unique_ptr<TalbotDistanceLabel> carpetTalbotSymbol;
    std::unique_ptr<MeasuredValue> carpetWavelengthValue;
    std::unique_ptr<MeasuredValue> carpetPeriodValue;
    std::unique_ptr<MeasuredValue> carpetTalbotLengthValue;

    // Pixels 0 to 800 across and 80 to 680 up.
    CarpetPicture picture{Box{0, 80, 800, 600}};

private:
    void rowDelivered(std::unique_ptr<IntensityRow> row) override;
    // Sets up the job for the row after those present and returns how many are present.
    std::uint32_t setUpNextRow();
    void drawOverlay() const;
    void drawGrating(double share) const;

    BlackScreen& scene;
    CarpetStore store{"talbot_carpet.dat", CarpetKind::Talbot};
    std::atomic<bool> rowDue{false};
};

} // namespace wd
