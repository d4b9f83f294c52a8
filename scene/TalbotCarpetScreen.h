// The Talbot carpet screen: the rows behind a grating of 16 slits up to two Talbot distances, computed row by row.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/IntensityRow.h"
#include "scene/CarpetPicture.h"
#include "scene/CarpetStore.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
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

class TalbotCarpetScreen final : public Screen, private CalculationProcessor {
public:
    static constexpr ScreenMode kMode = ScreenMode::TalbotCarpet;
    explicit TalbotCarpetScreen(BlackScreen& scene);

    // The controls' texts, then the carpet its file holds.
    void initialize() override;
    // Resumes the carpet at the row after those present, unless it is complete: one chain of every missing row.
    void enter() override;
    // Stops the calculation and has the rows delivered saved; the row in progress is lost.
    void leave() override;
    // Rows taken over from the file ahead of the chain: the chain starts again at the first row still missing.
    void startFollowUps() override;
    // The last save of the rows delivered; the carpet asks for no save after it.
    void end() override;
    void waitForSaves() override;
    // The carpet, its marks, the grating under it, the bottom line of the carpet's own values and, while the carpet
    // is not complete, the progress bar filled to the share of the rows present.
    void draw() override;
    Colour background() const override;

private:
    friend struct ScreenView<TalbotCarpetScreen>;

    // Worker thread: a delivered row is appended to the carpet, which saves it about once a second and once it is
    // complete. The bar shows the carpet's rows, not the progress of the row under way, so no progress step is heard
    // and none has the carpet drawn again.
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override;
    void progressChanged(double) override {}
    bool showsProgress() const override { return false; }
    void drawOverlay() const;
    void drawGrating(double share) const;

    BlackScreen& scene;
    CarpetStore store{"talbot_carpet.dat", CarpetKind::Talbot};
    // The place of the chain's next row: set by the main thread before the chain starts, counted on by the worker
    // before it files a row, so that it is never below the rows present unless rows were taken over from the file.
    std::atomic<std::uint32_t> chainRow{0};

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
};

} // namespace wd
