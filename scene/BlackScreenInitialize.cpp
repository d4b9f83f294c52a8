/*
 * Takes the scene from constructed to ready for its first frame. The display mode and the fonts
 * come first, then the controls get their texts, colours and pictures, then OpenGL gets its
 * lasting state and the view its size. The carpets stored in files are read last, under the lock
 * that guards the rows.
 */
#include "scene/BlackScreen.h"
#include "widgets/Fonts.h"
#include "widgets/TextTable.h"

#include <GL/gl.h>

namespace wd {

namespace {

// The label keeps the address of the font cell, so the cell must stay in place for as long as the
// label is drawn. The text is looked up once, here.
void setLabel(Label& label, FontCell& font, TextId textId, Colour colour) {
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

    setLabel(*titleLabel, titleFont, TextId::ProgramTitle, black);
    setLabel(*institutionLabel, mainFont, TextId::InstitutionLine, black);
    setLabel(*seriesLabel, mainFont, TextId::SeriesLine, black);
    setLabel(*courseLabel, mainFont, TextId::CourseTitle, black);
    setLabel(*leftFacultyLabel, mainFont, TextId::LeftFacultyLine, black);
    setLabel(*rightFacultyLabel, mainFont, TextId::RightFacultyLine, black);
    setLabel(*yearLabel, mainFont, TextId::Year, black);

    struct MenuButton {
        Button* button;
        TextId textId;
        const wchar_t* name;
    };
    const MenuButton buttons[] = {
        {fresnelOnButton.get(), TextId::SingleSlitTitle, L"FresnelOn"},
        {talbotEffectOnButton.get(), TextId::TalbotEffectTitle, L"TalbotEffectOn"},
        {talbotCarpetOnButton.get(), TextId::TalbotCarpetButton, L"TalbotCarpetOn"},
        {diffractionCarpetOnButton.get(), TextId::DiffractionCarpetButton, L"DiffractionCarpetOn"},
        {authorsButton.get(), TextId::AuthorsTitle, L"Authors"},
        {exitButton.get(), TextId::CloseButton, L"Exit"},
        {menuOnButton.get(), TextId::MainMenuButton, L"MenuOn"},
    };
    // Each button reports to this scene, and its name tells the reports apart. A caption may
    // therefore change freely, but a name only together with the code that compares it.
    for (const MenuButton& entry : buttons) {
        Button& button = *entry.button;
        button.caption.font = &mainFont;
        button.setColours(0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 0.6, 0.6, 0.9);
        button.setText(TextTable::instance().getText(entry.textId));
        button.name = entry.name;
        button.margin = 10.0;
        button.processor = this;
    }

    // Each bar is half as wide as the 1024 of the design and starts empty.
    for (ProgressBar* bar : {fresnelProgressBar.get(), talbotProgressBar.get(), talbotCarpetProgressBar.get()}) {
        bar->width = 512;
        bar->height = 10;
        bar->colour = {0.5, 0.5, 0.5};
        bar->value = 0.0;
    }

    setLabel(*authorsHeadingLabel, mainFont, TextId::AuthorsTitle, black);
    setLabel(*rightAuthorLabel, mainFont, TextId::RightAuthorName, black);
    setLabel(*leftAuthorLabel, mainFont, TextId::LeftAuthorName, black);
    setLabel(*lecturersLabel, mainFont, TextId::LecturersLine, black);
    setLabel(*authorsTitleLabel, mainFont, TextId::ProgramTitle, black);
    leftAuthorImage->loadPicture(L"physics_3.bmp");
    rightAuthorImage->loadPicture(L"physics_4.bmp");

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so of two things drawn in the same plane the later one covers the
    // earlier.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Called directly so that viewport and projection are set before the first frame, without
    // waiting for the window to report a size.
    resize(static_cast<std::uint32_t>(designWidth), static_cast<std::uint32_t>(designHeight));

    {
        // One lock spans both loads, so that whoever takes it sees either both carpets read or
        // neither.
        std::lock_guard<std::mutex> lock(rowsLock);
        loadCarpet("talbot_carpet.dat", CarpetKind::Talbot, talbotCarpetCount, *talbotCarpetRows);
        loadCarpet("diffraction_carpet.dat", CarpetKind::Diffraction, diffractionCarpetCount, *diffractionCarpetRows);
    }
}

} // namespace wd
