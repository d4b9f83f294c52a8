/*
 * Turns one array of English and Russian pairs into two maps keyed by identifier, and answers
 * lookups from the map the language flag selects. Both maps are filled when the shared instance is
 * first asked for, whatever the flag says, so it can be set afterwards. Each lookup reads the flag
 * anew.
 */
#include "shell/TextTable.h"

namespace wd {

namespace {

// One text in both languages. A row's place in the array is its identifier, so inserting or
// removing a row in the middle shifts every later one; the numbers beside the rows are only
// comments. Phrases split over two rows follow each language's own word order: row 36 pairs
// "Fraunhofer" with "Дифракция" and row 37 "diffraction" with "Фраунгофера", so the halves are
// translations only when taken together.
struct Entry {
    const wchar_t* english;
    const wchar_t* russian;
};

// Identifiers 0 to 40, in order.
const Entry texts[] = {
    /* 0 */ {L"Talbot effect of a grating with a finite number of slits",
             L"Эффект Тальбо на решетке из нескольких щелей"},
    /* 1 */ {L"Faculty of Physics", L"Физический факультет"},
    /* 2 */ {L"Lecture demonstrations in physics", L"Лекционные демонстрации по физике"},
    /* 3 */ {L"WAVE OPTICS", L"ВОЛНОВАЯ ОПТИКА"},
    /* 4 */ {L"Department of Optics", L"Кафедра оптики"},
    /* 5 */ {L"Department of Physics", L"Кафедра общей физики"},
    /* 6 */ {L"2011", L"2011 г."},
    /* 7 */ {L"Single slit diffraction", L"Дифракция на щели"},
    /* 8 */ {L"Talbot effect", L"Эффект Тальбо"},
    /* 9 */ {L"Talbot \"carpet\"", L"«Ковер» Тальбо"},
    /* 10 */ {L"Diffraction \"carpet\"", L"«Ковер» дифракции"},
    /* 11 */ {L"Authors", L"Авторы"},
    /* 12 */ {L"Close", L"Выход"},
    /* 13 */ {L"Main menu", L"Главное меню"},
    /* 14 */ {L"Number of Fresnel zones", L"Количество зон Френеля"},
    /* 15 */ {L"Distance to the screen", L"Расстояние до экрана"},
    /* 16 */ {L"Wavelength", L"Длина волны"},
    /* 17 */ {L"Slit width", L"Ширина щели"},
    /* 18 */ {L"Intensity distribution", L"Показать распределение интенсивности"},
    /* 19 */ {L"Slit", L"Показать щель"},
    /* 20 */ {L"Grating", L"Транспарант"},
    /* 21 */ {L"Observation screen", L"Экран наблюдения"},
    /* 22 */ {L"Number of slits", L"Количество щелей"},
    /* 23 */ {L"Transition to the zone of Fraunhofer diffraction", L"Переход к области дифракции Фраунгофера"},
    /* 24 */ {L"Grating period", L"Период решетки"},
    /* 25 */ {L"2D intensity distribution", L"Двумерное распределение интенсивности при дифракции на щели"},
    /* 26 */ {L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    /* 27 */ {L"Geometrical optics", L"Геометрическая оптика"},
    /* 28 */ {L"Fresnel diffraction", L"Дифракция Френеля"},
    /* 29 */ {L"Fraunhofer diffraction", L"Дифракция Фраунгофера"},
    /* 30 */ {L"For the lecturers of the general physics course", L"Для лекторов курса общей физики"},
    /* 31 */ {L"Programming", L"Программирование"},
    /* 32 */ {L"Physics and demonstration design", L"Физическая постановка демонстраций"},
    /* 33 */ {L"Transition to the zone of Fresnel diffraction", L"Переход к области дифракции Френеля"},
    /* 34 */ {L"2D intensity distribution", L"Двумерное распределение интенсивности"},
    /* 35 */ {L"Number of zones", L"Количество зон"},
    /* 36 */ {L"Fraunhofer", L"Дифракция"},
    /* 37 */ {L"diffraction", L"Фраунгофера"},
    /* 38 */ {L"Fresnel", L"Дифракция"},
    /* 39 */ {L"diffraction", L"Френеля"},
    /* 40 */ {L"Talbot \"carpet\"", L"«ковер» Тальбо"},
};

} // namespace

TextTable::TextTable() {
    // Counts along with the array, so the first row gets 0 and the last one 40.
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

// With language 1, identifier 8 gives "Talbot effect"; with language 0, "Эффект Тальбо".
std::wstring TextTable::getText(int identifier) const {
    const auto& texts = language != 0 ? englishTexts : russianTexts;
    // A lookup by find adds nothing to the map, as operator[] would; identifier 41 or -1 is not
    // found and gives the empty string.
    auto found = texts.find(identifier);
    return found == texts.end() ? std::wstring() : found->second;
}

} // namespace wd
