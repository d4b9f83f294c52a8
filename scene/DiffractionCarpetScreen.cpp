// Index of this file:
// [SECTION] Constants and line helpers
// [SECTION] Set-up and events
// [SECTION] The overlay of marks
// [SECTION] Frames

#include "scene/DiffractionCarpetScreen.h"

#include "optics/DisplayScale.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace wd {

//-----------------------------------------------------------------------------
// [SECTION] Constants and line helpers
//-----------------------------------------------------------------------------

namespace {

// The distances of the axis, 1 to 20 m, and the heights of their marks.
constexpr std::array<double, 5> markedDistances{1, 5, 10, 15, 20};
// A carpet of the earlier scale lies 100000 times closer to its slit, from 10 µm to 200 µm, and its axis says so.
double axisScale(std::uint32_t count, const CarpetTable& rows) {
    return count > 0 && isEarlierScaleDiffractionRow(0, *rows[0]) ? 1.0 / distanceDisplayScale : 1.0;
}
double markHeight(double distance) { return static_cast<float>(80.0 + 600.0 * (distance - 1.0) / 19.0); }

// The pixel height of a carpet row.
double heightOf(std::uint32_t row) { return row + 80.0; }

// Line ends in one call, or one vertex call per end as the straightforward form does.
void drawLines(const std::vector<float>& ends, PointSubmission submission) {
    if (submission != PointSubmission::OneByOne) {
        drawLineArray(ends);
        return;
    }
    glBegin(GL_LINES);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) glVertex2f(ends[i], ends[i + 1]);
    glEnd();
}

// Line ends with a colour for each end, handed over in one call; current line width.
void drawColouredLineArray(const std::vector<float>& ends, const std::vector<float>& colours) {
    if (ends.size() < 4) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, ends.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void setInk(const MarkInk& ink) { setColour(ink.colour, ink.alpha); }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Set-up and events
//-----------------------------------------------------------------------------

DiffractionCarpetScreen::DiffractionCarpetScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;
    diffractionCarpetTitleLabel = add(place<Label>(W / 2, H - 20, A::Centre, A::Top), Drawn);
    diffractionCarpetAxisLabel = add(place<Label>(880, 80, A::Centre, A::Top), Drawn);
    zoneCountLabel = add(place<Label>(5, 80, A::Left, A::Top), Drawn);
    // The region and zone labels and the distance marks are placed by every frame.
    for (auto& label : zoneNumberLabels) label = place<Label>(0, 0, A::Left, A::Bottom);
    for (auto& label : fraunhoferRegionLabels) label = place<Label>(0, 0, A::Left, A::Centre);
    for (auto& label : fresnelRegionLabels) label = place<Label>(0, 0, A::Left, A::Centre);
    diffractionCarpetProgressBar = add(place<ProgressBar>(0, 0, A::Left, A::Bottom), Drawn);
    for (std::size_t i = 0; i < distanceTicks.size(); ++i)
        distanceTicks[i] = place<MeasuredValue>(905, 80 + 150.0 * i, A::Left, A::Bottom);
    diffractionWavelengthValue = place<MeasuredValue>(10, 10, A::Left, A::Bottom);
    diffractionSlitWidthValue = place<MeasuredValue>(W / 2, 10, A::Centre, A::Bottom);
}

void DiffractionCarpetScreen::initialize() {
    const TextTable& texts = TextTable::instance();
    setLabel(*diffractionCarpetTitleLabel, scene.largeFont(), TextId::DiffractionCarpetTitle, white);
    setLabel(*zoneCountLabel, scene.mainFont(), TextId::ZoneCount, zoneRed);
    setLabel(*diffractionCarpetAxisLabel, scene.mainFont(), TextId::ScreenDistance, white);
    setLabel(*fraunhoferRegionLabels[0], scene.mainFont(), TextId::FraunhoferRegionFirstLine, zoneRed);
    setLabel(*fraunhoferRegionLabels[1], scene.mainFont(), TextId::FraunhoferRegionSecondLine, zoneRed);
    setLabel(*fresnelRegionLabels[0], scene.mainFont(), TextId::FresnelRegionFirstLine, zoneRed);
    setLabel(*fresnelRegionLabels[1], scene.mainFont(), TextId::FresnelRegionSecondLine, zoneRed);
    const wchar_t* const zoneNames[] = {L"1", L"2", L"3"};
    for (std::size_t m = 0; m < zoneNumberLabels.size(); ++m) {
        zoneNumberLabels[m]->font = &scene.mainFont();
        zoneNumberLabels[m]->text = zoneNames[m];
        zoneNumberLabels[m]->colour = zoneRed;
    }
    setUpProgressBar(*diffractionCarpetProgressBar);
    for (std::size_t i = 0; i < distanceTicks.size(); ++i) {
        setUpReadOut(*distanceTicks[i], scene.mainFont(), L"", 0, white);
        distanceTicks[i]->value = 0.5 * i;
    }
    setUpReadOut(*diffractionWavelengthValue, scene.mainFont(), texts.getText(TextId::Wavelength) + L":", 1, white);
    setUpReadOut(*diffractionSlitWidthValue, scene.mainFont(), texts.getText(TextId::SlitWidth) + L":", 1, white);
    if (store.load().earlierScale)
        std::fprintf(stderr,
                     "wavedemo: diffraction_carpet.dat holds the diffraction carpet of the program's earlier scale, "
                     "a slit of 10 µm seen from 10 µm to 200 µm, and is shown at those lengths; wavecarpet "
                     "diffraction diffraction_carpet.dat computes the carpet from 1 m to 20 m\n");
}

void DiffractionCarpetScreen::leave() { scene.calculator().stop(); }

void DiffractionCarpetScreen::end() {
    picture.release();
    keptCarpet.release();
}

//-----------------------------------------------------------------------------
// [SECTION] The overlay of marks
//-----------------------------------------------------------------------------

void DiffractionCarpetScreen::drawMarksOverRow(std::uint32_t row, const ZoneMarks& marks) const {
    const bool zoneRow = std::find(marks.zoneRow.begin(), marks.zoneRow.end(), row) != marks.zoneRow.end();
    if (picture.submission != PointSubmission::OneByOne && !zoneRow) {
        setLineWidth(2);
        drawColouredLineArray(lines.edgesAndAxis, lines.edgesAndAxisColours);
        setLineWidth(1);
        setInk(kGreyLineInk);
        drawLineArray(lines.rightEdgeAndDistances);
        return;
    }
    // The slit edges, the lines of the zones reached at this row, then the right edge, the axis and the
    // distances.
    setLineWidth(2);
    setInk(kSlitEdgeInk);
    drawLines(lines.slitEdges, picture.submission);
    for (const auto& zoneRow : marks.zoneRow)
        if (zoneRow == row) drawZoneLine(row);
    setLineWidth(1);
    setInk(kGreyLineInk);
    drawLines(lines.rightEdge, picture.submission);
    setLineWidth(2);
    setInk(kAxisInk);
    drawLines(lines.axis, picture.submission);
    setLineWidth(1);
    setInk(kGreyLineInk);
    drawLines(lines.distanceLines, picture.submission);
}

void DiffractionCarpetScreen::drawCarpetAndMarks(const CarpetTable& rows, std::uint32_t count,
                                                 const ZoneMarks& marks) const {
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glEnable(GL_DEPTH_TEST);
    // Every pixel the marks can reach at the far depth, whatever was drawn there before: the marks reach it as
    // they do row by row. The zone lines, 10 wide, reach furthest beyond the box.
    const Box& box = picture.box();
    const auto x0 = static_cast<float>(box.x - 16), x1 = static_cast<float>(box.x + box.width + 16);
    const auto y0 = static_cast<float>(box.y - 16), y1 = static_cast<float>(box.y + box.height + 16);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDepthRange(1.0, 1.0);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    picture.drawAtRowDepths(rows, count);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (std::uint32_t row : marksDrawnAfter(count, marks)) {
        glDepthRange(reachDepth(row), reachDepth(row));
        drawMarksOverRow(row, marks);
    }
    glPopAttrib();
}

void DiffractionCarpetScreen::showCarpetAndMarks(const CarpetTable& rows, std::uint32_t count, const ZoneMarks& marks) {
    KeptCarpetSource source;
    source.rows.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) source.rows.push_back(rows[i].get());
    source.scale = pixelScale();
    source.fromTexture = picture.fromTexture;
    if (keptCarpet.kept() && source == keptCarpetSource && keptCarpet.putBack()) return;
    drawCarpetAndMarks(rows, count, marks);
    // The same reach as the far depth that drawCarpetAndMarks sets.
    const Box& box = picture.box();
    keptCarpet.keep(box.x - 16, box.y - 16, box.x + box.width + 16, box.y + box.height + 16);
    keptCarpetSource = std::move(source);
}

void DiffractionCarpetScreen::drawZoneLine(std::uint32_t row) const {
    const Box& box = picture.box();
    const double y = box.y + box.height * row / static_cast<double>(kCarpetCapacity);
    setLineWidth(10);
    setInk(kZoneLineInk);
    drawDashedLine(box.x, y, box.x + box.width, y);
}

void DiffractionCarpetScreen::drawIncidentLight() const {
    setLineWidth(2);
    setColour(white, 1.0f);
    for (float x : {400.0f, 600.0f}) {
        glPushMatrix();
        glTranslatef(x, 40.0f, 0.0f);
        glBegin(GL_LINES);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, 30.0f);
        glEnd();
        glBegin(GL_TRIANGLES);
        glVertex2f(-5.0f, 20.0f);
        glVertex2f(5.0f, 20.0f);
        glVertex2f(0.0f, 30.0f);
        glEnd();
        glPopMatrix();
    }
    setLineWidth(1);
}

//-----------------------------------------------------------------------------
// [SECTION] Frames
//-----------------------------------------------------------------------------

void DiffractionCarpetScreen::draw() {
    ZoneMarks marks;
    // What the bottom line shows of row 0, once a row exists.
    struct FirstRow {
        double wavelength;
        double slitWidth;
        double axisScale; // the carpet's distances to those of the axis from 1 to 20 m
    };
    std::optional<FirstRow> first;
    // The rows below the count never change, so they are drawn with no lock held.
    store.readPresent([&](const CarpetTable& rows, std::uint32_t rowCount) {
        picture.update(rows, rowCount);
        const std::uint32_t count = picture.rowsHeld();
        std::vector<double> zoneNumbers;
        zoneNumbers.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            zoneNumbers.push_back(fresnelZoneNumber(rows[i]->distance, rows[i]->slitWidth, rows[i]->wavelength));
        marks = findZoneMarks(zoneNumbers);
        if (count > 0) {
            first = FirstRow{rows[0]->wavelength, rows[0]->grating.slitWidth, axisScale(count, rows)};
            lines = markLines(picture.box(), 0.5 * (rows[0]->slitWidth / rows[0]->screenWidth));
        }
        // Row by row, each with the marks over it, so later rows lie over the marks where they meet: from the
        // image with the rows told apart by depth where the frame's depth buffer is fine enough for that.
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        if (picture.submission == PointSubmission::Image && depthBits >= 16) {
            showCarpetAndMarks(rows, count, marks);
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                picture.draw(rows, i, i + 1);
                drawMarksOverRow(i, marks);
            }
        }
    });

    // Each label only where the carpet has its zone: the region labels from the row where Fraunhofer
    // diffraction begins, the Fresnel pair only with rows before it.
    if (marks.fraunhoferRow) {
        const double fraunhoferHeight = heightOf(*marks.fraunhoferRow);
        const bool fresnelRows = *marks.fraunhoferRow > 0;
        for (std::size_t line = 0; line < 2; ++line) {
            const double x = 30.0 + 30.0 * line;
            fraunhoferRegionLabels[line]->setPosition(x, fraunhoferHeight);
            fresnelRegionLabels[line]->setPosition(x, fraunhoferHeight - 300.0);
            fraunhoferRegionLabels[line]->angle = 90;
            fresnelRegionLabels[line]->angle = 90;
            fraunhoferRegionLabels[line]->draw();
            if (fresnelRows) fresnelRegionLabels[line]->draw();
        }
    }
    for (std::size_t m = 0; m < zoneNumberLabels.size(); ++m) {
        if (!marks.zoneRow[m]) continue;
        zoneNumberLabels[m]->setPosition(80, heightOf(*marks.zoneRow[m]));
        zoneNumberLabels[m]->draw();
    }

    drawIncidentLight();

    if (first) {
        for (std::size_t i = 0; i < distanceTicks.size(); ++i) {
            distanceTicks[i]->setPosition(905, markHeight(markedDistances[i]));
            distanceTicks[i]->value = first->axisScale * markedDistances[i];
            distanceTicks[i]->draw();
        }
        diffractionWavelengthValue->value = first->wavelength;
        // The rows hold the set-up shown: the slit width is read out as it is.
        diffractionSlitWidthValue->value = first->slitWidth;
        diffractionWavelengthValue->draw();
        diffractionSlitWidthValue->draw();
    }
}

Colour DiffractionCarpetScreen::background() const { return black; }

} // namespace wd
