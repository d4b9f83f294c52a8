// Makes the global C++ locale write "," as its decimal point while it lives, and restores the previous one.
#pragma once

#include <locale>

namespace wd::test {

template <class Char>
class CommaPoint : public std::numpunct<Char> {
protected:
    Char do_decimal_point() const override { return Char(','); }
    Char do_thousands_sep() const override { return Char('.'); }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
public:
    CommaLocale()
        : previous(std::locale::global(
              std::locale(std::locale(std::locale::classic(), new CommaPoint<char>), new CommaPoint<wchar_t>))) {}
    ~CommaLocale() { std::locale::global(previous); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    std::locale previous;
};

} // namespace wd::test
