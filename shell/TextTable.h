// Every on-screen text by identifier, in English and Russian; the edition flag picks the language.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace wd {

class TextTable {
public:
    // The one table of the process, filled on first use.
    static TextTable& instance();

    // A copy of the text in the edition's language, or the empty string for an unknown identifier.
    std::wstring getText(int identifier) const;

    // Non-zero: English; zero: Russian. Set once at start-up, before any lookup.
    std::uint8_t language = 1;
    std::map<std::int32_t, std::wstring> englishTexts;
    std::map<std::int32_t, std::wstring> russianTexts;

private:
    TextTable();
};

} // namespace wd
