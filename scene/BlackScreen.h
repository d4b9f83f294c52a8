// The one scene of the demonstration: what its screens share, and the forwarding to the screen shown.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/CarpetFile.h"
#include "optics/IntensityRow.h"
#include "scene/Scene.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "widgets/Button.h"
#include "widgets/ControlProcessor.h"
#include "widgets/FontCell.h"
#include "widgets/PixelScale.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace wd {

class MenuScreen;
class SingleSlitScreen;
class TalbotEffectScreen;
class TalbotCarpetScreen;
class DiffractionCarpetScreen;
class AuthorsScreen;

// Keeps the fonts, the job, the rows with their lock, the carpet tables, the mode and the "Main menu"
// button, and hands input, control events, follow-ups and drawing to the screen of the current mode
// (see scene/Screen.h for what runs on which thread).
class BlackScreen : public Scene, public CalculationProcessor, public ControlProcessor {
public:
    BlackScreen();
    ~BlackScreen();

    // Scene
    // Switches the display to the design size, or where it has no such mode covers it with the window.
    void initialize() override;
    // Clears the window, the bars beside the picture black and the picture in the screen's background, and
    // draws the screen shown.
    void drawFrame() override;
    void shutdown() override;
    // Shows the design space in the window uniformly scaled to the largest size that fits, centred (see
    // fitDesign): the viewport and the scissor box are the picture's, the projection maps the design space
    // onto it, and the pixel scale, the line width and the point size follow the scale. A height of 0 is
    // taken as 1.
    void resize(std::uint32_t width, std::uint32_t height) override;
    // The release is taken back from the window into the design space: (x, y) becomes the design pixel under
    // it, whose y is then flipped by the design height; a release on a bar beside the picture reaches no
    // control.
    void mouseReleased(int button, std::uint32_t x, std::uint32_t y) override;
    void keyReleased(int pressed, std::uint32_t keyCode) override;
    // Nothing calculates on the menu and the authors screen: only input changes them.
    bool changesWithoutInput() override;

    // CalculationProcessor, on the worker thread: rows are filed by mode, a row delivered while the menu
    // is shown as a Talbot row that no screen draws. A delivery from a worker whose stop has been asked for
    // is dropped, row and follow-up alike.
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override;
    void progressChanged(double fraction) override;

    // ControlProcessor: handed by name to the screen shown.
    void controlChanged(Control& sender) override;

    // The screen of a mode, or none for a value outside Menu to Authors.
    Screen* screenOf(std::int32_t screen);
    // The controls that receive the mouse and key releases of a screen, in call order.
    std::vector<Control*> mouseRoute(std::int32_t screen);
    std::vector<Control*> keyRoute(std::int32_t screen);

    // Main thread, from a screen's event handling: mode becomes next first, then the screen left
    // stops what it started, then the next screen takes its starting steps.
    void switchTo(ScreenMode next);
    // Releases the three row fields under the lock.
    void emptyRows();
    // Stops and joins a running worker, then empties the row fields, so that the calculation started next
    // is the only one whose row can be shown: a row the old worker delivers while its stop is being asked
    // for is dropped by rowComputed, and one it filed before is emptied here, after the join.
    void stopAndEmptyRows();

    CalculationJob job;
    // How the scene starts, stops and waits for the worker and asks whether a stop is under way; tests
    // replace these to watch the scene alone.
    struct CalculationCalls {
        void (*start)(CalculationJob&) = startCalculation;
        void (*stop)(CalculationJob&) = stopCalculation;
        void (*wait)(CalculationJob&) = waitForWorker;
        bool (*stopRequested)(const CalculationJob&) = wd::stopRequested;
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
    // Where the last resize put the design space in the window.
    DesignView view;
    std::atomic<std::int32_t> mode{Menu};

    // The follow-ups that a delivered row asks for, shared with the worker.
    std::atomic<bool> shadowWanted{false};
    std::atomic<bool> shadowPending{false};
    std::atomic<bool> shadowDue{false};
    std::atomic<bool> carpetRowDue{false};

    // Every screen but the menu
    std::unique_ptr<Button> menuOnButton;

    std::unique_ptr<MenuScreen> menuScreen;
    std::unique_ptr<SingleSlitScreen> singleSlitScreen;
    std::unique_ptr<TalbotEffectScreen> talbotEffectScreen;
    std::unique_ptr<TalbotCarpetScreen> talbotCarpetScreen;
    std::unique_ptr<DiffractionCarpetScreen> diffractionCarpetScreen;
    std::unique_ptr<AuthorsScreen> authorsScreen;

private:
    // Saves the Talbot carpet, adopting the rows the file holds beyond it; the count of rows now held.
    std::uint32_t saveTalbotCarpet();

    // The screen of each mode, Menu to Authors; set by the constructor, never changed, so the worker may
    // read it.
    std::array<Screen*, Authors + 1> screens{};
};

} // namespace wd
