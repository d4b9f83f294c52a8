// Every on-screen text by identifier, in English and Russian; the edition flag picks the language.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace wd {

// The identifiers of the texts, from 0: what each text is, as its screen uses it.
enum class TextId : std::int32_t {
    ProgramTitle = 0,
    InstitutionLine = 1,
    SeriesLine = 2,
    CourseTitle = 3,
    LeftFacultyLine = 4,
    RightFacultyLine = 5,
    Year = 6,
    SingleSlitTitle = 7,
    TalbotEffectTitle = 8,
    TalbotCarpetButton = 9,
    DiffractionCarpetButton = 10,
    AuthorsTitle = 11,
    CloseButton = 12,
    MainMenuButton = 13,
    FresnelZoneCount = 14,
    ScreenDistance = 15,
    Wavelength = 16,
    SlitWidth = 17,
    IntensityDistribution = 18,
    ShowSlit = 19,
    GratingCaption = 20,
    ObservationScreenCaption = 21,
    SlitCount = 22,
    ToFraunhoferZone = 23,
    GratingPeriod = 24,
    DiffractionCarpetTitle = 25,
    FraunhoferRegime = 26,
    GeometricalOpticsRegime = 27,
    FresnelRegime = 28,
    FraunhoferRegimeUnused = 29,
    LecturersLine = 30,
    RightAuthorName = 31,
    LeftAuthorName = 32,
    ToFresnelZone = 33,
    TalbotCarpetTitle = 34,
    ZoneCount = 35,
    FraunhoferRegionFirstLine = 36,
    FraunhoferRegionSecondLine = 37,
    FresnelRegionFirstLine = 38,
    FresnelRegionSecondLine = 39,
    TalbotCarpetSubtitle = 40,
    // Ends the identifiers: the number of texts. A new identifier goes before it, with its line in the table
    // (widgets/TextTable.cpp).
    Count,
};

class TextTable {
public:
    // The one table of the process, filled on first use.
    static TextTable& instance();

    // A copy of the text in the edition's language, or the empty string for an unknown identifier.
    std::wstring getText(TextId identifier) const { return getText(static_cast<std::int32_t>(identifier)); }
    std::wstring getText(std::int32_t identifier) const;

    // The values of language: non-zero is English, zero Russian.
    static constexpr std::uint8_t English = 1;
    static constexpr std::uint8_t Russian = 0;

    // Set once at start-up, before any lookup.
    std::uint8_t language = English;
    std::map<std::int32_t, std::wstring> englishTexts;
    std::map<std::int32_t, std::wstring> russianTexts;

private:
    TextTable();
};

} // namespace wd
