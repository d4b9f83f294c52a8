// The one scene of the demonstration: its screens, their controls, the calculation results and the frame.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/CarpetFile.h"
#include "optics/IntensityRow.h"
#include "platform/WindowSystem.h"
#include "scene/Scene.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/ControlProcessor.h"
#include "widgets/FontCell.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace wd {

class BlackScreen : public Scene, public CalculationProcessor, public ControlProcessor {
public:
    BlackScreen();

    // Scene
    void initialize() override;
    void drawFrame() override;
    void shutdown() override;
    void resize(std::uint32_t width, std::uint32_t height) override;
    void mouseReleased(int button, std::uint32_t x, std::uint32_t y) override;
    void keyReleased(int pressed, std::uint32_t keyCode) override;
    // Nothing calculates on the menu and the authors screen: only input changes them.
    bool changesWithoutInput() override { return mode != Menu && mode != Authors; }

    // CalculationProcessor, on the worker thread
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override;
    void progressChanged(double fraction) override;

    // ControlProcessor
    void controlChanged(Control& sender) override;

    // The controls that receive the mouse and key releases of a screen, in call order.
    std::vector<Control*> mouseRoute(std::int32_t screen);
    std::vector<Control*> keyRoute(std::int32_t screen);

    CalculationJob job;
    // How the scene starts, stops and waits for the worker; tests replace these to watch the scene alone.
    struct CalculationCalls {
        void (*start)(CalculationJob&) = startCalculation;
        void (*stop)(CalculationJob&) = stopCalculation;
        void (*wait)(CalculationJob&) = waitForWorker;
    } calculation;
    std::atomic<double> calculationProgress{0.0};
    // Guards the row fields, the carpet tables and their counts between the worker and the main thread.
    // Never held while the main thread waits for the worker to end.
    std::mutex rowsLock;
    std::unique_ptr<IntensityRow> singleSlitRow;
    std::unique_ptr<IntensityRow> talbotRow;
    std::unique_ptr<IntensityRow> shadowRow;
    std::unique_ptr<CarpetTable> talbotCarpetRows;
    std::unique_ptr<CarpetTable> diffractionCarpetRows;
    std::uint32_t diffractionCarpetCount = 0;
    std::uint32_t talbotCarpetCount = 0;

    FontCell mainFont;
    FontCell titleFont;
    FontCell smallFont;
    FontCell largeFont;

    double designWidth;
    double designHeight;
    std::atomic<std::int32_t> mode{Menu};

    bool showPlot = false;
    bool showSlit = false;
    std::atomic<bool> shadowWanted{false};
    std::atomic<bool> shadowPending{false};
    std::atomic<bool> shadowDue{false};
    std::atomic<bool> carpetRowDue{false};

    // Main menu
    std::unique_ptr<Label> titleLabel;
    std::unique_ptr<Label> yearLabel;
    std::unique_ptr<Button> fresnelOnButton;
    std::unique_ptr<Button> talbotEffectOnButton;
    std::unique_ptr<Button> talbotCarpetOnButton;
    std::unique_ptr<Button> diffractionCarpetOnButton;
    std::unique_ptr<Button> exitButton;
    std::unique_ptr<Button> authorsButton;
    // Authors screen
    std::unique_ptr<Label> authorsHeadingLabel;
    std::unique_ptr<Label> lecturersLabel;
    std::unique_ptr<Label> rightAuthorLabel;
    std::unique_ptr<Label> leftAuthorLabel;
    std::unique_ptr<Label> authorsTitleLabel;
    std::unique_ptr<Image> rightAuthorImage;
    std::unique_ptr<Image> leftAuthorImage;
    // Shared by the menu and the authors screen
    std::unique_ptr<Image> leftLogoImage;
    std::unique_ptr<Image> rightLogoImage;
    std::unique_ptr<Label> institutionLabel;
    std::unique_ptr<Label> leftFacultyLabel;
    std::unique_ptr<Label> rightFacultyLabel;
    std::unique_ptr<Label> seriesLabel;
    std::unique_ptr<Label> courseLabel;
    // Every screen but the menu
    std::unique_ptr<Button> menuOnButton;
    // Progress of the calculating screens
    std::unique_ptr<ProgressBar> fresnelProgressBar;
    std::unique_ptr<ProgressBar> talbotProgressBar;
    std::unique_ptr<ProgressBar> talbotCarpetProgressBar;

    bool farField = false;
    bool shadowIsFarField = false;
    bool showDistribution = false;

private:
    void handleMenu(const std::wstring& name);
    void enterSingleSlit();
    void enterTalbotEffect();
    void enterTalbotCarpet();
    void leaveToMenu();
    void emptyRows();
    void saveTalbotCarpet();

    void drawMenu();
    void drawAuthors();
    void drawSingleSlit();
    void drawTalbotEffect();
    void drawTalbotCarpet();
};

} // namespace wd
