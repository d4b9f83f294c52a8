#include "scene/BlackScreen.h"
#include "shell/TextTable.h"
#include "widgets/Fonts.h"

#include <GL/gl.h>

namespace wd {

namespace {

void setLabel(Label& label, FontCell& font, int textId, Colour colour) {
    label.font = &font;
    label.text = TextTable::instance().getText(textId);
    label.colour = colour;
}

constexpr Colour black{0.0, 0.0, 0.0};

} // namespace

void BlackScreen::initialize() {
    windowSystem().changeDisplayMode(1024, 768);

    createFont(mainFont, "arial.ttf", 24, 16.0);
    createFont(smallFont, "arial.ttf", 12, 16.0);
    createFont(largeFont, "arial.ttf", 30, 16.0);
    createFont(titleFont, "arial_bold.ttf", 40, 16.0);

    leftLogoImage->loadPicture(L"physics_1.bmp");
    rightLogoImage->loadPicture(L"physics_2.bmp");

    setLabel(*titleLabel, titleFont, 0, black);
    setLabel(*institutionLabel, mainFont, 1, black);
    setLabel(*seriesLabel, mainFont, 2, black);
    setLabel(*courseLabel, mainFont, 3, black);
    setLabel(*leftFacultyLabel, mainFont, 4, black);
    setLabel(*rightFacultyLabel, mainFont, 5, black);
    setLabel(*yearLabel, mainFont, 6, black);

    struct MenuButton {
        Button* button;
        int textId;
        const wchar_t* name;
    };
    const MenuButton buttons[] = {
        {fresnelOnButton.get(), 7, L"FresnelOn"},
        {talbotEffectOnButton.get(), 8, L"TalbotEffectOn"},
        {talbotCarpetOnButton.get(), 9, L"TalbotCarpetOn"},
        {diffractionCarpetOnButton.get(), 10, L"DiffractionCarpetOn"},
        {authorsButton.get(), 11, L"Authors"},
        {exitButton.get(), 12, L"Exit"},
        {menuOnButton.get(), 13, L"MenuOn"},
    };
    for (const MenuButton& entry : buttons) {
        Button& button = *entry.button;
        button.caption.font = &mainFont;
        button.setColours(0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 0.6, 0.6, 0.9);
        button.setText(TextTable::instance().getText(entry.textId));
        button.name = entry.name;
        button.margin = 10.0;
        button.processor = this;
    }

    for (ProgressBar* bar : {fresnelProgressBar.get(), talbotProgressBar.get(), talbotCarpetProgressBar.get()}) {
        bar->width = 512;
        bar->height = 10;
        bar->colour = {0.5, 0.5, 0.5};
        bar->value = 0.0;
    }

    setLabel(*authorsHeadingLabel, mainFont, 11, black);
    setLabel(*rightAuthorLabel, mainFont, 31, black);
    setLabel(*leftAuthorLabel, mainFont, 32, black);
    setLabel(*lecturersLabel, mainFont, 30, black);
    setLabel(*authorsTitleLabel, mainFont, 0, black);
    leftAuthorImage->loadPicture(L"physics_3.bmp");
    rightAuthorImage->loadPicture(L"physics_4.bmp");

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    resize(static_cast<std::uint32_t>(designWidth), static_cast<std::uint32_t>(designHeight));

    {
        std::lock_guard<std::mutex> lock(rowsLock);
        loadCarpet("talbot_carpet.dat", talbotCarpetCount, *talbotCarpetRows);
        loadCarpet("diffraction_carpet.dat", diffractionCarpetCount, *diffractionCarpetRows);
    }
}

} // namespace wd
