// The main menu: the title and the buttons that open the screens, over the letterhead.
#pragma once

#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/Label.h"

#include <memory>

namespace wd {

class BlackScreen;

class MenuScreen final : public Screen {
public:
    static constexpr ScreenMode kMode = Menu;
    explicit MenuScreen(BlackScreen& scene);

    // The texts, then the six buttons.
    void initialize() override;
    void enter() override {}
    // Each button opens its screen; "Exit" asks the window to close.
    void controlChanged(const std::wstring& name) override;
    Colour background() const override;
    bool showsLetterhead() const override { return true; }

private:
    friend struct ScreenView<MenuScreen>;

    std::unique_ptr<Label> titleLabel;
    std::unique_ptr<Label> yearLabel;
    std::unique_ptr<Button> fresnelOnButton;
    std::unique_ptr<Button> talbotEffectOnButton;
    std::unique_ptr<Button> talbotCarpetOnButton;
    std::unique_ptr<Button> diffractionCarpetOnButton;
    std::unique_ptr<Button> exitButton;
    std::unique_ptr<Button> authorsButton;

    BlackScreen& scene;
};

} // namespace wd
