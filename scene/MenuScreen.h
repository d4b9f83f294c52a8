// The main menu: the title and the buttons that open the screens, over the letterhead.
#pragma once

#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/Label.h"

#include <memory>
#include <vector>

namespace wd {

class BlackScreen;

class MenuScreen final : public Screen {
public:
    static constexpr ScreenMode kMode = ScreenMode::Menu;
    // A button for every screen of the screen table that the menu opens, at its place, then "Close".
    explicit MenuScreen(BlackScreen& scene);

    // The texts, then the buttons in the order of the table, "Close" last.
    void initialize() override;
    void enter() override {}
    // Each button opens its screen; "Exit" asks the window to close.
    void controlChanged(const std::wstring& name) override;
    Colour background() const override;
    bool showsLetterhead() const override { return true; }

private:
    friend struct ScreenView<MenuScreen>;

    // A button that opens a screen, and the screen it opens.
    struct ScreenButton {
        ScreenMode opens;
        std::unique_ptr<Button> button;
    };

    std::unique_ptr<Label> titleLabel;
    std::unique_ptr<Label> yearLabel;
    // In the order of the screen table.
    std::vector<ScreenButton> screenButtons;
    std::unique_ptr<Button> exitButton;

    BlackScreen& scene;
};

} // namespace wd
