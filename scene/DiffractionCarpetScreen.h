// The diffraction carpet screen: the rows behind one slit at growing distances, as loaded from their file.
#pragma once

#include "scene/Screen.h"

namespace wd {

class BlackScreen;

class DiffractionCarpetScreen final : public Screen {
public:
    explicit DiffractionCarpetScreen(BlackScreen& scene);

    // Shows the carpet loaded at start-up; nothing is computed.
    void enter() override {}
    // Stops the calculation, as leaving every demonstration does.
    void leave() override;
    std::vector<Control*> mouseRoute() override;
    void controlChanged(const std::wstring& name) override;
    void draw() override;
    Colour background() const override;
    bool changesWithoutInput() const override { return false; }

private:
    BlackScreen& scene;
};

} // namespace wd
