// The authors screen: their pictures and names under the menu's institution lines and pictures.
#pragma once

#include "scene/Screen.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <memory>

namespace wd {

class BlackScreen;
class MenuScreen;

class AuthorsScreen final : public Screen {
public:
    // The menu lends its pictures and institution lines, which this screen shows unchanged.
    AuthorsScreen(BlackScreen& scene, MenuScreen& menu);

    // The texts, then the two pictures of the authors.
    void initialize() override;
    void enter() override {}
    // Nothing can be calculating here, so leaving stops nothing.
    void leave() override {}
    // "Main menu" alone.
    std::vector<Control*> mouseRoute() override;
    void controlChanged(const std::wstring& name) override;
    void draw() override;
    Colour background() const override;
    bool changesWithoutInput() const override { return false; }

    std::unique_ptr<Label> authorsHeadingLabel;
    std::unique_ptr<Label> lecturersLabel;
    std::unique_ptr<Label> rightAuthorLabel;
    std::unique_ptr<Label> leftAuthorLabel;
    // The program's title in the regular font where the menu shows it in bold.
    std::unique_ptr<Label> authorsTitleLabel;
    std::unique_ptr<Image> rightAuthorImage;
    std::unique_ptr<Image> leftAuthorImage;

private:
    BlackScreen& scene;
    MenuScreen& menu;
};

} // namespace wd
