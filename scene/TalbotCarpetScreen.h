// The Talbot carpet screen: the rows behind a grating of 16 slits up to two Talbot distances, computed row by row.
#pragma once

#include "scene/Screen.h"
#include "widgets/ProgressBar.h"

#include <cstdint>
#include <memory>

namespace wd {

class BlackScreen;

class TalbotCarpetScreen final : public Screen {
public:
    explicit TalbotCarpetScreen(BlackScreen& scene);

    void initialize() override;
    // Resumes the carpet at the row after those present, unless it is complete.
    void enter() override;
    // Stops the calculation; the row in progress is lost, the rows delivered stay.
    void leave() override;
    std::vector<Control*> mouseRoute() override;
    void controlChanged(const std::wstring& name) override;
    // The next row, once the previous one has been delivered.
    void startFollowUps() override;
    void draw() override;
    Colour background() const override;
    ProgressBar* progressBar() override { return talbotCarpetProgressBar.get(); }

    std::unique_ptr<ProgressBar> talbotCarpetProgressBar;

private:
    // Sets up the job for the row after those present and returns how many are present.
    std::uint32_t setUpNextRow();

    BlackScreen& scene;
};

} // namespace wd
