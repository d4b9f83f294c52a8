/*
 * Checks the table of on-screen texts in its English and Russian editions: chosen entries word for
 * word, then properties of the whole table such as non-empty entries, lengths and the answer to an
 * unknown identifier. The table is one object for the process and the edition is a field of it, so
 * the fixture's text helper sets the language before it looks up an identifier. The parameterised
 * fixture feeds Lookup rows to that helper, and teardown puts English back for the next test.
 */
#include "widgets/TextTable.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wd {
namespace {

// Restores the edition after each test, since the table is shared by the whole process.
class TextTableTest : public ::testing::Test {
protected:
    void TearDown() override { TextTable::instance().language = TextTable::English; }
    static std::wstring text(std::uint8_t language, TextId id) { return text(language, static_cast<int>(id)); }
    // Sets the edition on the shared table and leaves it set, so a result depends on this call's
    // language and not on an earlier one. The result is a separate string, which keeps its text
    // when the next call switches the edition. Taking an int lets a test ask for identifiers
    // outside the table, such as -1.
    static std::wstring text(std::uint8_t language, int id) {
        TextTable::instance().language = language;
        return TextTable::instance().getText(id);
    }
};

struct Lookup {
    TextId id;
    const wchar_t* english;
    const wchar_t* russian;

    // The identifier and the English text in ASCII, its quotation marks left out: a name any shell quotes whole.
    friend void PrintTo(const Lookup& c, std::ostream* os) {
        *os << "text " << static_cast<int>(c.id) << ", ";
        for (const wchar_t* w = c.english; *w != L'\0'; ++w) {
            if (*w == L'"') continue;
            *os << (*w < 0x80 ? static_cast<char>(*w) : '?');
        }
    }
};

class TextTableLookup : public TextTableTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(TextTableLookup, GivesTheEditionsText) {
    const Lookup& c = GetParam();
    EXPECT_EQ(text(TextTable::English, c.id), c.english) << "id " << static_cast<int>(c.id);
    EXPECT_EQ(text(TextTable::Russian, c.id), c.russian) << "id " << static_cast<int>(c.id);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextTableLookup,
    ::testing::Values(
        Lookup{TextId::Year, L"2011", L"2011 г."},
        Lookup{TextId::TalbotCarpetButton, L"Talbot \"carpet\"", L"«Ковер» Тальбо"},
        Lookup{TextId::DiffractionCarpetButton, L"Diffraction \"carpet\"", L"«Ковер» дифракции"},
        Lookup{TextId::CloseButton, L"Close", L"Выход"}, Lookup{TextId::MainMenuButton, L"Main menu", L"Главное меню"},
        Lookup{TextId::IntensityDistribution, L"Intensity distribution", L"Показать распределение интенсивности"},
        Lookup{TextId::ToFraunhoferZone, L"Transition to the zone of Fraunhofer diffraction",
               L"Переход к области дифракции Фраунгофера"},
        Lookup{TextId::DiffractionCarpetTitle, L"2D intensity distribution",
               L"Двумерное распределение интенсивности при дифракции на щели"},
        Lookup{TextId::TalbotCarpetTitle, L"2D intensity distribution", L"Двумерное распределение интенсивности"},
        Lookup{TextId::FraunhoferRegionFirstLine, L"Fraunhofer", L"Дифракция"},
        Lookup{TextId::FraunhoferRegionSecondLine, L"diffraction", L"Фраунгофера"},
        Lookup{TextId::FresnelRegionSecondLine, L"diffraction", L"Френеля"},
        Lookup{TextId::TalbotCarpetSubtitle, L"Talbot \"carpet\"", L"«ковер» Тальбо"}));

// Every identifier before TextId::Count: 0 to 40 for the demonstration's texts, and those of any screen added.
constexpr int kTexts = static_cast<int>(TextId::Count);

TEST_F(TextTableTest, HoldsEveryIdentifierFromZeroInBothLanguages) {
    const TextTable& table = TextTable::instance();
    ASSERT_GE(kTexts, 41);
    // Both sizes must equal Count, so a text added to one language and not to the other stops the
    // test before the loop.
    ASSERT_EQ(table.englishTexts.size(), static_cast<std::size_t>(kTexts));
    ASSERT_EQ(table.russianTexts.size(), static_cast<std::size_t>(kTexts));
    for (int id = 0; id < kTexts; ++id) {
        EXPECT_FALSE(text(TextTable::English, id).empty()) << "English text " << id << " is empty";
        EXPECT_FALSE(text(TextTable::Russian, id).empty()) << "Russian text " << id << " is empty";
    }
    // The quotation marks count as characters: 6 for Talbot, 1 space and 8 for the quoted word
    // make 15; 11 + 1 + 8 make 20.
    EXPECT_EQ(text(TextTable::English, TextId::TalbotCarpetButton).size(), 15u);
    EXPECT_EQ(text(TextTable::English, TextId::DiffractionCarpetButton).size(), 20u);
}

TEST_F(TextTableTest, UnknownIdentifiersGiveTheEmptyString) {
    // The first past the table is 41 for the demonstration's texts.
    for (int id : {kTexts, -1, -100, 1000}) {
        EXPECT_EQ(text(TextTable::English, id), L"") << "id " << id;
        EXPECT_EQ(text(TextTable::Russian, id), L"") << "id " << id;
    }
}

TEST_F(TextTableTest, EnglishIsAsciiAndTheRussianDiffractionCarpetTitleIsTheLongest) {
    std::size_t longest = 0;
    for (int id = 0; id < kTexts; ++id) {
        // The cast turns a negative wchar_t, where that type is signed, into a huge value, which
        // fails the check too.
        for (wchar_t c : text(TextTable::English, id))
            EXPECT_LT(static_cast<unsigned>(c), 128u) << "English text " << id;
        longest = std::max(longest, text(TextTable::Russian, id).size());
        longest = std::max(longest, text(TextTable::English, id).size());
    }
    // The words have 9, 13, 13, 3, 9, 2 and 4 letters, 53 together, and 6 spaces bring the length
    // to 59.
    EXPECT_EQ(text(TextTable::Russian, TextId::DiffractionCarpetTitle).size(), 59u);
    // A second text of 59 characters would still pass; one of 60 in either language would fail.
    EXPECT_EQ(longest, 59u);
    EXPECT_EQ(text(TextTable::English, TextId::FraunhoferRegime),
              text(TextTable::English, TextId::FraunhoferRegimeUnused));
    EXPECT_EQ(text(TextTable::Russian, TextId::FraunhoferRegime),
              text(TextTable::Russian, TextId::FraunhoferRegimeUnused));
}

// towupper returns digits, spaces and punctuation unchanged, so they pass along with the capitals.
TEST_F(TextTableTest, CourseTitleIsInCapitals) {
    for (std::uint8_t language : {TextTable::Russian, TextTable::English})
        for (wchar_t c : text(language, TextId::CourseTitle)) EXPECT_EQ(std::towupper(c), c);
}

} // namespace
} // namespace wd
