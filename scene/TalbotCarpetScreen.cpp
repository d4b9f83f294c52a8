#include "scene/TalbotCarpetScreen.h"

#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <optional>
#include <vector>

namespace wd {

namespace {

// What the frame shows of row 0 once it exists.
struct FirstRow {
    double wavelength;
    double period;
    double gratingShare;
};

void drawSegment(double x1, double y1, double x2, double y2) {
    glBegin(GL_LINES);
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x2), static_cast<float>(y2));
    glEnd();
}

} // namespace

double talbotDistance(double period, double wavelength) { return 2.0 * period * period / wavelength; }

double gratingShare(const IntensityRow& row) { return row.grating.slitCount * row.grating.period / row.screenWidth; }

std::array<GratingBar, 17> gratingBars(double share) {
    const double left = 0.5 - share / 2;
    // One period of the 16-slit grating, and the half-width of a bar between two slits.
    const double p = share * 0.0625;
    const double a = p / 3;
    std::array<GratingBar, 17> bars{};
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i] = {left + i * p - a, left + i * p + a};
    return bars;
}

TalbotCarpetScreen::TalbotCarpetScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;
    talbotCarpetTitleLabel = add(place<Label>(W / 2, H - 5, A::Centre, A::Top), Drawn);
    talbotCarpetSubtitleLabel = add(place<Label>(W / 2, H - 35, A::Centre, A::Top), Drawn);
    talbotCarpetAxisLabel = add(place<Label>(905, 275, A::Left, A::Centre), Drawn);
    // Drawn while the carpet grows.
    talbotCarpetProgressBar = place<ProgressBar>(0, 0, A::Left, A::Bottom);
    for (std::size_t i = 0; i < talbotCarpetTicks.size(); ++i)
        talbotCarpetTicks[i] = add(place<TalbotDistanceLabel>(805, 80 + 150.0 * i, A::Left, A::Bottom), Drawn);
    // The carpet's own values, drawn once its first row exists.
    carpetTalbotSymbol = place<TalbotDistanceLabel>(600, readOutLine, A::Left, A::Bottom);
    carpetWavelengthValue = place<MeasuredValue>(10, readOutLine, A::Left, A::Bottom);
    carpetPeriodValue = place<MeasuredValue>(300, readOutLine, A::Left, A::Bottom);
    carpetTalbotLengthValue = place<MeasuredValue>(620, readOutLine, A::Left, A::Bottom);
}

void TalbotCarpetScreen::initialize() {
    const TextTable& texts = TextTable::instance();
    setLabel(*talbotCarpetTitleLabel, scene.largeFont(), TextId::TalbotCarpetTitle, white);
    setLabel(*talbotCarpetSubtitleLabel, scene.largeFont(), TextId::TalbotCarpetSubtitle, white);
    setLabel(*talbotCarpetAxisLabel, scene.mainFont(), TextId::ScreenDistance, white);
    // Turned a quarter turn counter-clockwise: it reads upwards beside the distance axis.
    talbotCarpetAxisLabel->angle = 90;
    setUpProgressBar(*talbotCarpetProgressBar);
    auto setUpSymbol = [&](TalbotDistanceLabel& symbol, double multiplier) {
        symbol.multiplier = multiplier;
        symbol.mainLabel.font = &scene.mainFont();
        symbol.mainLabel.colour = white;
        symbol.subscriptLabel.font = &scene.smallFont();
        symbol.subscriptLabel.colour = white;
    };
    for (std::size_t i = 0; i < talbotCarpetTicks.size(); ++i) setUpSymbol(*talbotCarpetTicks[i], 0.5 * i);
    setUpSymbol(*carpetTalbotSymbol, 1.0);
    setUpReadOut(*carpetTalbotLengthValue, scene.mainFont(), L" = ", 2, white);
    setUpReadOut(*carpetWavelengthValue, scene.mainFont(), texts.getText(TextId::Wavelength) + L":", 1, white);
    setUpReadOut(*carpetPeriodValue, scene.mainFont(), texts.getText(TextId::GratingPeriod) + L":", 2, white);
    store.load();
}

void TalbotCarpetScreen::rowComputed(std::unique_ptr<IntensityRow> row, int) {
    // The chain delivers its rows in order, so the row's place follows from the rows of the chain delivered before.
    const std::uint32_t place = chainRow.fetch_add(1);
    store.append(std::move(row), place);
}

void TalbotCarpetScreen::startFollowUps() {
    // A save took rows over from the file (wavecarpet preparing it, another instance of the program) beyond the
    // chain's place: the chain would only compute rows the carpet holds, and no save would be asked for until it
    // caught up, so the file's later rows would wait for it too.
    if (chainRow.load() >= store.count()) return;
    scene.calculator().stop();
    enter();
}

void TalbotCarpetScreen::enter() {
    // One chain of every row still missing, in order, so that the worker goes on to the next row at once.
    std::vector<CalculationJob> missing;
    chainRow = store.count();
    for (std::uint32_t row = chainRow; row < store.capacity(); ++row) {
        CalculationJob& job = missing.emplace_back();
        setUpCarpetRowJob(job, row);
    }
    if (!missing.empty()) scene.calculator().startChain(std::move(missing), this);
}

void TalbotCarpetScreen::leave() {
    // The row in progress is lost; the rows delivered are saved by the store's own thread.
    scene.calculator().stop();
    store.saveSoon();
}

void TalbotCarpetScreen::end() {
    store.close();
    picture.release();
}

void TalbotCarpetScreen::waitForSaves() { store.waitForSaves(); }

void TalbotCarpetScreen::drawOverlay() const {
    const Box& box = picture.box();
    const double right = box.x + box.width;
    const double middle = box.x + box.width * 0.5;
    const double top = box.y + box.height;
    setLineWidth(1);
    setColour(overlayGrey, 0.5f);
    drawSegment(right, box.y, right, top);
    setLineWidth(2);
    setColour(axisRed, 0.7f);
    drawDashedLine(middle, box.y, middle, top);
    // Half, one, one and a half and two Talbot distances.
    setLineWidth(1);
    setColour(overlayGrey, 0.5f);
    for (double v : {0.25, 0.5, 0.75, 1.0})
        drawDashedLine(box.x, box.y + box.height * v, right, box.y + box.height * v);
}

void TalbotCarpetScreen::drawGrating(double share) const {
    const Box& box = picture.box();
    auto x = [&](double u) { return box.x + box.width * u; };
    const double edge = box.y;
    const double tick = box.height * 0.01;
    setLineWidth(3);
    setColour(white, 1.0f);
    // The opaque screen that holds the grating, on both sides of it.
    drawSegment(x(0), edge, x(0.5 - share / 2), edge);
    drawSegment(x(0.5 + share / 2), edge, x(1), edge);
    const std::array<GratingBar, 17> bars = gratingBars(share);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        drawSegment(x(bars[i].x1), edge, x(bars[i].x2), edge);
        // Ticks at the slit edges: none outside the first and the last slit.
        if (i != 0) drawSegment(x(bars[i].x1), edge - tick, x(bars[i].x1), edge + tick);
        if (i != bars.size() - 1) drawSegment(x(bars[i].x2), edge - tick, x(bars[i].x2), edge + tick);
    }
    setLineWidth(1);
}

void TalbotCarpetScreen::draw() {
    std::optional<FirstRow> first;
    std::uint32_t present = 0;
    store.readPresent([&](const CarpetTable& rows, std::uint32_t count) {
        present = count;
        picture.update(rows, count);
        picture.draw(rows, 0, picture.rowsHeld());
        if (picture.rowsHeld() > 0)
            first = FirstRow{rows[0]->wavelength, rows[0]->grating.period, gratingShare(*rows[0])};
    });
    drawOverlay();
    if (first) drawGrating(first->gratingShare);

    if (first) {
        carpetWavelengthValue->value = first->wavelength;
        // The rows hold the set-up shown: its values are read out as they are.
        carpetPeriodValue->value = first->period;
        carpetWavelengthValue->draw();
        carpetPeriodValue->draw();
        carpetTalbotSymbol->draw();
        // The carpet's own Talbot distance.
        carpetTalbotLengthValue->value = talbotDistance(first->period, first->wavelength);
        carpetTalbotLengthValue->draw();
    }
    // Nothing once the carpet is complete.
    if (present < store.capacity()) {
        talbotCarpetProgressBar->value = static_cast<double>(present) / store.capacity();
        talbotCarpetProgressBar->draw();
    }
}

Colour TalbotCarpetScreen::background() const { return black; }

} // namespace wd
