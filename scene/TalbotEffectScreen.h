// The Talbot effect screen: the pattern behind a grating on the observation screen, below its shadow.
#pragma once

#include "scene/Screen.h"
#include "widgets/ProgressBar.h"

#include <memory>

namespace wd {

class BlackScreen;

class TalbotEffectScreen final : public Screen {
public:
    explicit TalbotEffectScreen(BlackScreen& scene);

    void initialize() override;
    // The near field at one Talbot distance, no old rows, and the first calculation with its shadow.
    void enter() override;
    // Forgets the shadow follow-up, then stops the calculation.
    void leave() override;
    std::vector<Control*> mouseRoute() override;
    void controlChanged(const std::wstring& name) override;
    // The shadow of a delivered diffraction row.
    void startFollowUps() override;
    // The observation band of talbotRow, the grating band of shadowRow above it once both exist.
    void draw() override;
    Colour background() const override;
    ProgressBar* progressBar() override { return talbotProgressBar.get(); }

    std::unique_ptr<ProgressBar> talbotProgressBar;

    // The grating-diffraction (far-field) setting is on.
    bool farField = false;
    // The shadow being computed or shown was started in the far field: drawn as one central line.
    bool shadowIsFarField = false;
    // The intensity curve is drawn over the observation band.
    bool showDistribution = false;

private:
    BlackScreen& scene;
};

} // namespace wd
