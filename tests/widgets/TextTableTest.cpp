#include "widgets/TextTable.h"

#include <gtest/gtest.h>

namespace wd {
namespace {

// Restores the edition after each test, since the table is shared by the whole process.
class TextTableTest : public ::testing::Test {
protected:
    void TearDown() override { TextTable::instance().language = 1; }
    static std::wstring text(std::uint8_t language, int id) {
        TextTable::instance().language = language;
        return TextTable::instance().getText(id);
    }
};

struct Lookup {
    int id;
    const wchar_t* english;
    const wchar_t* russian;
};

class TextTableLookup : public TextTableTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(TextTableLookup, GivesTheEditionsText) {
    const Lookup& c = GetParam();
    EXPECT_EQ(text(1, c.id), c.english) << "id " << c.id;
    EXPECT_EQ(text(0, c.id), c.russian) << "id " << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextTableLookup,
    ::testing::Values(
        Lookup{6, L"2011", L"2011 г."}, Lookup{9, L"Talbot \"carpet\"", L"«Ковер» Тальбо"},
        Lookup{10, L"Diffraction \"carpet\"", L"«Ковер» дифракции"}, Lookup{12, L"Close", L"Выход"},
        Lookup{13, L"Main menu", L"Главное меню"},
        Lookup{18, L"Intensity distribution", L"Показать распределение интенсивности"},
        Lookup{23, L"Transition to the zone of Fraunhofer diffraction", L"Переход к области дифракции Фраунгофера"},
        Lookup{25, L"2D intensity distribution", L"Двумерное распределение интенсивности при дифракции на щели"},
        Lookup{34, L"2D intensity distribution", L"Двумерное распределение интенсивности"},
        Lookup{36, L"Fraunhofer", L"Дифракция"}, Lookup{37, L"diffraction", L"Фраунгофера"},
        Lookup{39, L"diffraction", L"Френеля"}, Lookup{40, L"Talbot \"carpet\"", L"«ковер» Тальбо"}));

TEST_F(TextTableTest, HoldsIdentifiersZeroToFortyInBothLanguages) {
    const TextTable& table = TextTable::instance();
    ASSERT_EQ(table.englishTexts.size(), 41u);
    ASSERT_EQ(table.russianTexts.size(), 41u);
    for (int id = 0; id <= 40; ++id) {
        EXPECT_FALSE(text(1, id).empty()) << "English text " << id << " is empty";
        EXPECT_FALSE(text(0, id).empty()) << "Russian text " << id << " is empty";
    }
    EXPECT_EQ(text(1, 9).size(), 15u);
    EXPECT_EQ(text(1, 10).size(), 20u);
}

TEST_F(TextTableTest, UnknownIdentifiersGiveTheEmptyString) {
    for (int id : {41, -1, -100, 1000}) {
        EXPECT_EQ(text(1, id), L"") << "id " << id;
        EXPECT_EQ(text(0, id), L"") << "id " << id;
    }
}

TEST_F(TextTableTest, EnglishIsAsciiAndRussianTwentyFiveIsTheLongest) {
    std::size_t longest = 0;
    for (int id = 0; id <= 40; ++id) {
        for (wchar_t c : text(1, id)) EXPECT_LT(static_cast<unsigned>(c), 128u) << "English text " << id;
        longest = std::max(longest, text(0, id).size());
        longest = std::max(longest, text(1, id).size());
    }
    EXPECT_EQ(text(0, 25).size(), 59u);
    EXPECT_EQ(longest, 59u);
    EXPECT_EQ(text(1, 26), text(1, 29));
    EXPECT_EQ(text(0, 26), text(0, 29));
}

TEST_F(TextTableTest, CourseTitleIsInCapitals) {
    for (std::uint8_t language : {0, 1})
        for (wchar_t c : text(language, 3)) EXPECT_EQ(std::towupper(c), c);
}

} // namespace
} // namespace wd
