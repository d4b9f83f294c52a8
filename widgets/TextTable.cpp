#include "widgets/TextTable.h"

namespace wd {

namespace {

struct Entry {
    const wchar_t* english;
    const wchar_t* russian;
};

// Identifiers 0 to 40, in the order of TextId.
const Entry texts[] = {
    /* ProgramTitle */ {L"Talbot effect of a grating with a finite number of slits",
                        L"Эффект Тальбо на решетке из нескольких щелей"},
    /* InstitutionLine */ {L"Faculty of Physics", L"Физический факультет"},
    /* SeriesLine */ {L"Lecture demonstrations in physics", L"Лекционные демонстрации по физике"},
    /* CourseTitle */ {L"WAVE OPTICS", L"ВОЛНОВАЯ ОПТИКА"},
    /* LeftFacultyLine */ {L"Department of Optics", L"Кафедра оптики"},
    /* RightFacultyLine */ {L"Department of Physics", L"Кафедра общей физики"},
    /* Year */ {L"2011", L"2011 г."},
    /* SingleSlitTitle */ {L"Single slit diffraction", L"Дифракция на щели"},
    /* TalbotEffectTitle */ {L"Talbot effect", L"Эффект Тальбо"},
    /* TalbotCarpetButton */ {L"Talbot \"carpet\"", L"«Ковер» Тальбо"},
    /* DiffractionCarpetButton */ {L"Diffraction \"carpet\"", L"«Ковер» дифракции"},
    /* AuthorsTitle */ {L"Authors", L"Авторы"},
    /* CloseButton */ {L"Close", L"Выход"},
    /* MainMenuButton */ {L"Main menu", L"Главное меню"},
    /* FresnelZoneCount */ {L"Number of Fresnel zones", L"Количество зон Френеля"},
    /* ScreenDistance */ {L"Distance to the screen", L"Расстояние до экрана"},
    /* Wavelength */ {L"Wavelength", L"Длина волны"},
    /* SlitWidth */ {L"Slit width", L"Ширина щели"},
    /* IntensityDistribution */ {L"Intensity distribution", L"Показать распределение интенсивности"},
    /* ShowSlit */ {L"Slit", L"Показать щель"},
    /* GratingCaption */ {L"Grating", L"Транспарант"},
    /* ObservationScreenCaption */ {L"Observation screen", L"Экран наблюдения"},
    /* SlitCount */ {L"Number of slits", L"Количество щелей"},
    /* ToFraunhoferZone */
    {L"Transition to the zone of Fraunhofer diffraction", L"Переход к области дифракции Фраунгофера"},
    /* GratingPeriod */ {L"Grating period", L"Период решетки"},
    /* DiffractionCarpetTitle */
    {L"2D intensity distribution", L"Двумерное распределение интенсивности при дифракции на щели"},
    /* FraunhoferRegime */ {L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    /* GeometricalOpticsRegime */ {L"Geometrical optics", L"Геометрическая оптика"},
    /* FresnelRegime */ {L"Fresnel diffraction", L"Дифракция Френеля"},
    /* FraunhoferRegimeUnused */ {L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    /* LecturersLine */ {L"For the lecturers of the general physics course", L"Для лекторов курса общей физики"},
    /* RightAuthorName */ {L"Programming", L"Программирование"},
    /* LeftAuthorName */ {L"Physics and demonstration design", L"Физическая постановка демонстраций"},
    /* ToFresnelZone */ {L"Transition to the zone of Fresnel diffraction", L"Переход к области дифракции Френеля"},
    /* TalbotCarpetTitle */ {L"2D intensity distribution", L"Двумерное распределение интенсивности"},
    /* ZoneCount */ {L"Number of zones", L"Количество зон"},
    /* FraunhoferRegionFirstLine */ {L"Fraunhofer", L"Дифракция"},
    /* FraunhoferRegionSecondLine */ {L"diffraction", L"Фраунгофера"},
    /* FresnelRegionFirstLine */ {L"Fresnel", L"Дифракция"},
    /* FresnelRegionSecondLine */ {L"diffraction", L"Френеля"},
    /* TalbotCarpetSubtitle */ {L"Talbot \"carpet\"", L"«ковер» Тальбо"},
};

} // namespace

TextTable::TextTable() {
    std::int32_t identifier = 0;
    for (const Entry& entry : texts) {
        englishTexts.emplace(identifier, entry.english);
        russianTexts.emplace(identifier, entry.russian);
        ++identifier;
    }
}

TextTable& TextTable::instance() {
    static TextTable* table = new TextTable(); // lives until the process ends
    return *table;
}

std::wstring TextTable::getText(std::int32_t identifier) const {
    const auto& texts = language != Russian ? englishTexts : russianTexts;
    auto found = texts.find(identifier);
    return found == texts.end() ? std::wstring() : found->second;
}

} // namespace wd
