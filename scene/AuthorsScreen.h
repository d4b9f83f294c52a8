// The authors screen: their pictures and names over the letterhead.
#pragma once

#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <memory>

namespace wd {

class BlackScreen;

class AuthorsScreen final : public Screen {
public:
    static constexpr ScreenMode kMode = ScreenMode::Authors;
    explicit AuthorsScreen(BlackScreen& scene);

    // The texts, then the two pictures of the authors.
    void initialize() override;
    void enter() override {}
    // Nothing can be calculating here, so leaving stops nothing.
    void leave() override {}
    Colour background() const override;
    bool showsLetterhead() const override { return true; }

private:
    friend struct ScreenView<AuthorsScreen>;

    std::unique_ptr<Label> authorsHeadingLabel;
    std::unique_ptr<Label> lecturersLabel;
    std::unique_ptr<Label> rightAuthorLabel;
    std::unique_ptr<Label> leftAuthorLabel;
    // The program's title in the regular font where the menu shows it in bold.
    std::unique_ptr<Label> authorsTitleLabel;
    std::unique_ptr<Image> rightAuthorImage;
    std::unique_ptr<Image> leftAuthorImage;

    BlackScreen& scene;
};

} // namespace wd
