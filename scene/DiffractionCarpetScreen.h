// The diffraction carpet screen: the rows behind one slit at growing distances, as loaded from their file.
#pragma once

#include "optics/FresnelZones.h"
#include "scene/CarpetPicture.h"
#include "scene/CarpetStore.h"
#include "scene/KeptPixels.h"
#include "scene/Screen.h"
#include "scene/ScreenMode.h"
#include "scene/ZoneMarks.h"
#include "widgets/Label.h"
#include "widgets/MeasuredValue.h"
#include "widgets/ProgressBar.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wd {

class BlackScreen;

class DiffractionCarpetScreen final : public Screen {
public:
    static constexpr ScreenMode kMode = ScreenMode::DiffractionCarpet;
    explicit DiffractionCarpetScreen(BlackScreen& scene);

    // The controls' texts, then the carpet its file holds.
    void initialize() override;
    // Shows the carpet loaded at start-up; nothing is computed.
    void enter() override {}
    // Stops the calculation, as leaving every demonstration does.
    void leave() override;
    // Lets go of the textures of the picture and of the kept pixels.
    void end() override;
    // The carpet row by row with its marks over each, the region and zone labels, the incident light and,
    // once a row exists, the distance marks and the carpet's own values.
    void draw() override;
    Colour background() const override;

private:
    friend struct ScreenView<DiffractionCarpetScreen>;

    std::unique_ptr<Label> diffractionCarpetTitleLabel;
    std::unique_ptr<Label> diffractionCarpetAxisLabel;
    std::unique_ptr<Label> zoneCountLabel;
    // "1", "2", "3" beside the first rows reaching that many zones.
    std::array<std::unique_ptr<Label>, 3> zoneNumberLabels;
    // Two lines each, turned to read upwards: at the start of Fraunhofer diffraction and 300 pixels below it.
    std::array<std::unique_ptr<Label>, 2> fraunhoferRegionLabels;
    std::array<std::unique_ptr<Label>, 2> fresnelRegionLabels;
    // Nothing computes here, so it stays empty.
    std::unique_ptr<ProgressBar> diffractionCarpetProgressBar;
    // The distance axis: 1, 5, 10, 15 and 20 m; 10, 50, 100, 150 and 200 µm under a carpet of the earlier scale
    // (isEarlierScaleDiffractionRow), whose rows lie 100000 times closer to their slit.
    std::array<std::unique_ptr<MeasuredValue>, 5> distanceTicks;
    std::unique_ptr<MeasuredValue> diffractionWavelengthValue;
    std::unique_ptr<MeasuredValue> diffractionSlitWidthValue;

    // Pixels 100 to 900 across and 80 to 680 up.
    CarpetPicture picture{Box{100, 80, 800, 600}};
    // The carpet and its marks as last drawn, with what they were drawn from: the rows taken in, the scale and the
    // picture's form (KeptPixels itself checks the viewport; nothing else is drawn under them).
    KeptPixels keptCarpet;
    struct KeptCarpetSource {
        std::vector<const IntensityRow*> rows;
        double scale = 0.0;
        bool fromTexture = true;
        bool operator==(const KeptCarpetSource&) const = default;
    };
    KeptCarpetSource keptCarpetSource;

    void drawMarksOverRow(std::uint32_t row, const ZoneMarks& marks) const;
    // The carpet with its marks, from the pixels kept of the last frame that drew it where neither its rows nor
    // the view changed since, else drawn and kept anew.
    void showCarpetAndMarks(const CarpetTable& rows, std::uint32_t count, const ZoneMarks& marks);
    // The rows from the image at their depths, then the drawings of the marks that marksDrawnAfter keeps, each
    // reaching the pixels that the marks after its row reach.
    void drawCarpetAndMarks(const CarpetTable& rows, std::uint32_t count, const ZoneMarks& marks) const;
    void drawZoneLine(std::uint32_t row) const;
    void drawIncidentLight() const;

    BlackScreen& scene;
    CarpetStore store{"diffraction_carpet.dat", CarpetKind::Diffraction};

    // The marks drawn over the carpet after every row, from the slit edges of row 0.
    MarkLines lines;
};

} // namespace wd
