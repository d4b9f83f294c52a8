// The main menu: the title, the institution's lines and pictures, and the buttons that open the screens.
#pragma once

#include "scene/Screen.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <memory>

namespace wd {

class BlackScreen;

class MenuScreen final : public Screen {
public:
    explicit MenuScreen(BlackScreen& scene);

    // The pictures, the texts, then the six buttons.
    void initialize() override;
    void enter() override {}
    // The six buttons.
    std::vector<Control*> mouseRoute() override;
    // Each button opens its screen; "Exit" asks the window to close.
    void controlChanged(const std::wstring& name) override;
    void draw() override;
    Colour background() const override;
    bool changesWithoutInput() const override { return false; }

    std::unique_ptr<Label> titleLabel;
    std::unique_ptr<Label> yearLabel;
    std::unique_ptr<Button> fresnelOnButton;
    std::unique_ptr<Button> talbotEffectOnButton;
    std::unique_ptr<Button> talbotCarpetOnButton;
    std::unique_ptr<Button> diffractionCarpetOnButton;
    std::unique_ptr<Button> exitButton;
    std::unique_ptr<Button> authorsButton;
    // Also shown, unchanged, by the authors screen.
    std::unique_ptr<Image> leftLogoImage;
    std::unique_ptr<Image> rightLogoImage;
    std::unique_ptr<Label> institutionLabel;
    std::unique_ptr<Label> leftFacultyLabel;
    std::unique_ptr<Label> rightFacultyLabel;
    std::unique_ptr<Label> seriesLabel;
    std::unique_ptr<Label> courseLabel;

private:
    BlackScreen& scene;
};

} // namespace wd
