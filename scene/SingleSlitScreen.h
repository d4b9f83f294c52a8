// The single-slit diffraction screen: the intensity behind one slit as a band, its curve and the slit's edges.
#pragma once

#include "scene/Screen.h"
#include "widgets/ProgressBar.h"

#include <memory>

namespace wd {

class BlackScreen;

class SingleSlitScreen final : public Screen {
public:
    explicit SingleSlitScreen(BlackScreen& scene);

    void initialize() override;
    // The starting set-up, no old rows, switches off, and the first calculation.
    void enter() override;
    // Stops the calculation.
    void leave() override;
    std::vector<Control*> mouseRoute() override;
    void controlChanged(const std::wstring& name) override;
    // The band of singleSlitRow, with its curve and the slit's edges when they are switched on.
    void draw() override;
    Colour background() const override;
    ProgressBar* progressBar() override { return fresnelProgressBar.get(); }

    std::unique_ptr<ProgressBar> fresnelProgressBar;

    // What the next frame draws over the band: the intensity curve, the slit's edges.
    bool showPlot = false;
    bool showSlit = false;

private:
    BlackScreen& scene;
};

} // namespace wd
