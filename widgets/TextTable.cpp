/*
 * Keeps the on-screen texts in one constant array, English beside Russian, and hands them out by
 * identifier. Compile-time checks hold the array against TextId, so a missing, misplaced or blank
 * line stops the build. The first call of instance() copies the array into two maps, one per
 * language. From then on getText searches only the map that the language flag selects at the time
 * of the call, so strings fetched earlier do not follow a later change of the flag.
 */
#include "widgets/TextTable.h"

#include <iterator>

namespace wd {

namespace {

// One line per identifier, its English text and its Russian one.
struct Entry {
    TextId identifier;
    const wchar_t* english;
    const wchar_t* russian;
};

// The position of a line must equal the number of its identifier, so a new text goes in at the
// same place here as in TextId.
constexpr Entry texts[] = {
    {TextId::ProgramTitle, L"Talbot effect of a grating with a finite number of slits",
     L"Эффект Тальбо на решетке из нескольких щелей"},
    {TextId::InstitutionLine, L"Faculty of Physics", L"Физический факультет"},
    {TextId::SeriesLine, L"Lecture demonstrations in physics", L"Лекционные демонстрации по физике"},
    {TextId::CourseTitle, L"WAVE OPTICS", L"ВОЛНОВАЯ ОПТИКА"},
    {TextId::LeftFacultyLine, L"Department of Optics", L"Кафедра оптики"},
    {TextId::RightFacultyLine, L"Department of Physics", L"Кафедра общей физики"},
    {TextId::Year, L"2011", L"2011 г."},
    {TextId::SingleSlitTitle, L"Single slit diffraction", L"Дифракция на щели"},
    {TextId::TalbotEffectTitle, L"Talbot effect", L"Эффект Тальбо"},
    {TextId::TalbotCarpetButton, L"Talbot \"carpet\"", L"«Ковер» Тальбо"},
    {TextId::DiffractionCarpetButton, L"Diffraction \"carpet\"", L"«Ковер» дифракции"},
    {TextId::AuthorsTitle, L"Authors", L"Авторы"},
    {TextId::CloseButton, L"Close", L"Выход"},
    {TextId::MainMenuButton, L"Main menu", L"Главное меню"},
    {TextId::FresnelZoneCount, L"Number of Fresnel zones", L"Количество зон Френеля"},
    {TextId::ScreenDistance, L"Distance to the screen", L"Расстояние до экрана"},
    {TextId::Wavelength, L"Wavelength", L"Длина волны"},
    {TextId::SlitWidth, L"Slit width", L"Ширина щели"},
    {TextId::IntensityDistribution, L"Intensity distribution", L"Показать распределение интенсивности"},
    {TextId::ShowSlit, L"Slit", L"Показать щель"},
    {TextId::GratingCaption, L"Grating", L"Транспарант"},
    {TextId::ObservationScreenCaption, L"Observation screen", L"Экран наблюдения"},
    {TextId::SlitCount, L"Number of slits", L"Количество щелей"},
    {TextId::ToFraunhoferZone, L"Transition to the zone of Fraunhofer diffraction",
     L"Переход к области дифракции Фраунгофера"},
    {TextId::GratingPeriod, L"Grating period", L"Период решетки"},
    {TextId::DiffractionCarpetTitle, L"2D intensity distribution",
     L"Двумерное распределение интенсивности при дифракции на щели"},
    {TextId::FraunhoferRegime, L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    {TextId::GeometricalOpticsRegime, L"Geometrical optics", L"Геометрическая оптика"},
    {TextId::FresnelRegime, L"Fresnel diffraction", L"Дифракция Френеля"},
    {TextId::FraunhoferRegimeUnused, L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    {TextId::LecturersLine, L"For the lecturers of the general physics course", L"Для лекторов курса общей физики"},
    {TextId::RightAuthorName, L"Programming", L"Программирование"},
    {TextId::LeftAuthorName, L"Physics and demonstration design", L"Физическая постановка демонстраций"},
    {TextId::ToFresnelZone, L"Transition to the zone of Fresnel diffraction", L"Переход к области дифракции Френеля"},
    {TextId::TalbotCarpetTitle, L"2D intensity distribution", L"Двумерное распределение интенсивности"},
    {TextId::ZoneCount, L"Number of zones", L"Количество зон"},
    {TextId::FraunhoferRegionFirstLine, L"Fraunhofer", L"Дифракция"},
    {TextId::FraunhoferRegionSecondLine, L"diffraction", L"Фраунгофера"},
    {TextId::FresnelRegionFirstLine, L"Fresnel", L"Дифракция"},
    {TextId::FresnelRegionSecondLine, L"diffraction", L"Френеля"},
    {TextId::TalbotCarpetSubtitle, L"Talbot \"carpet\"", L"«ковер» Тальбо"},
};

// Needed beside the order check below, which looks only at the lines that exist: with the last
// line missing, those left would still be in order.
static_assert(std::size(texts) == static_cast<std::size_t>(TextId::Count), "one line per identifier of TextId");

// Evaluated by the compiler only, through the static_assert after it. If the lines of CourseTitle
// (3) and LeftFacultyLine (4) were swapped, texts[3] would carry identifier 4 and the result would
// be false.
constexpr bool everyLineInOrderWithBothTexts() {
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        if (static_cast<std::size_t>(texts[i].identifier) != i) return false;
        // Each pointer is tested before its first character is read, since reading through a null
        // pointer is not allowed in a constant expression.
        if (!texts[i].english || !texts[i].english[0] || !texts[i].russian || !texts[i].russian[0]) return false;
    }
    return true;
}
static_assert(everyLineInOrderWithBothTexts(),
              "the lines follow the identifiers in order, each with a text in either language");

} // namespace

TextTable::TextTable() {
    for (const Entry& entry : texts) {
        // emplace keeps the first entry of a repeated key; the order check rules out repeats, so
        // no text is dropped here.
        englishTexts.emplace(static_cast<std::int32_t>(entry.identifier), entry.english);
        russianTexts.emplace(static_cast<std::int32_t>(entry.identifier), entry.russian);
    }
}

TextTable& TextTable::instance() {
    // The table is never deleted, so its destructor does not run at exit and destructors of other
    // static objects can still look up texts. The language guarantees that the initialisation
    // happens once, even if several threads arrive together.
    static TextTable* table = new TextTable(); // lives until the process ends
    return *table;
}

std::wstring TextTable::getText(std::int32_t identifier) const {
    // Any non-zero flag selects English, not just the value 1. This local name hides the array of
    // the same name above.
    const auto& texts = language != Russian ? englishTexts : russianTexts;
    // find leaves the map unchanged, where operator[] would insert an empty text and could not be
    // used in a const method. An identifier such as -1 or 41 therefore ends at end() and yields
    // the empty string.
    auto found = texts.find(identifier);
    return found == texts.end() ? std::wstring() : found->second;
}

} // namespace wd
