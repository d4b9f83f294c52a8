/*
 * Checks typing and deleting in a short text with a caret and a length limit. Each case sets up
 * text, caret and limit, applies one edit and compares both the text and the caret afterwards, so
 * an edit that is refused has to leave the two untouched. The edits work on these plain fields, so
 * no font is set and nothing is drawn. A cursor of -1 stands for a text without a caret, on which
 * no edit has an effect.
 */
#include "widgets/ListOfSymbols.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

enum class Edit { Insert9, Backspace, Delete };

struct EditCase {
    const wchar_t* text;
    int cursor;
    // Bounds insertion only: a text already longer than this is kept as it is, not cut.
    int maxLength;
    Edit edit;
    const wchar_t* expectedText;
    int expectedCursor;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    // Indexed by the value of Edit, so the order must follow the enumerators.
    const char* names[] = {"insert 9", "backspace", "delete"};
    *os << names[int(c.edit)] << " at cursor " << c.cursor << " of a text of " << std::wstring(c.text).size()
        << " characters, limit " << c.maxLength;
}

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, ChangesTextAndCursorAsTheOperationSays) {
    const EditCase c = GetParam();
    ListOfSymbols symbols(0.0, 0.0, Anchor::Left, Anchor::Bottom);
    symbols.text = c.text;
    symbols.cursor = c.cursor;
    symbols.maxLength = c.maxLength;
    switch (c.edit) {
    case Edit::Insert9:
        symbols.insertSymbol(L'9');
        break;
    case Edit::Backspace:
        symbols.deleteBeforeCursor();
        break;
    case Edit::Delete:
        symbols.deleteAtCursor();
        break;
    }
    EXPECT_EQ(symbols.text, std::wstring(c.expectedText));
    EXPECT_EQ(symbols.cursor, c.expectedCursor);
}

// Insertion puts the symbol at the caret and moves the caret past it: 9 at cursor 1 of "12" gives
// "192" and cursor 2. A text of five symbols may still grow to the limit of six; at six or seven
// the symbol is dropped.
INSTANTIATE_TEST_SUITE_P(InsertAtEveryPlaceAndAtTheLimit, Editing,
                         ::testing::Values(EditCase{L"12", 0, 6, Edit::Insert9, L"912", 1},
                                           EditCase{L"12", 1, 6, Edit::Insert9, L"192", 2},
                                           EditCase{L"12", 2, 6, Edit::Insert9, L"129", 3},
                                           EditCase{L"", 0, 6, Edit::Insert9, L"9", 1},
                                           EditCase{L"12345", 5, 6, Edit::Insert9, L"123459", 6},
                                           EditCase{L"123456", 3, 6, Edit::Insert9, L"123456", 3},
                                           EditCase{L"1234567", 0, 6, Edit::Insert9, L"1234567", 0},
                                           EditCase{L"12", -1, 6, Edit::Insert9, L"12", -1}));

// Backspace removes the symbol left of the caret and steps back: cursor 2 in "123" removes the 2
// at index 1, leaving "13" and cursor 1. At cursor 0 there is nothing to remove.
INSTANTIATE_TEST_SUITE_P(BackspaceAtBothEnds, Editing,
                         ::testing::Values(EditCase{L"123", 2, 6, Edit::Backspace, L"13", 1},
                                           EditCase{L"123", 3, 6, Edit::Backspace, L"12", 2},
                                           EditCase{L"123", 0, 6, Edit::Backspace, L"123", 0},
                                           EditCase{L"", 0, 6, Edit::Backspace, L"", 0},
                                           EditCase{L"123", -1, 6, Edit::Backspace, L"123", -1}));

// Delete removes the symbol right of the caret, which stays put: cursor 1 in "123" also leaves
// "13", but with cursor 1 unchanged. At the end of the text nothing happens.
INSTANTIATE_TEST_SUITE_P(DeleteAtBothEnds, Editing,
                         ::testing::Values(EditCase{L"123", 1, 6, Edit::Delete, L"13", 1},
                                           EditCase{L"123", 0, 6, Edit::Delete, L"23", 0},
                                           EditCase{L"123", 3, 6, Edit::Delete, L"123", 3},
                                           EditCase{L"", 0, 6, Edit::Delete, L"", 0},
                                           EditCase{L"123", -1, 6, Edit::Delete, L"123", -1}));

// An owner that shortened the text under the caret: nothing is edited out of range.
INSTANTIATE_TEST_SUITE_P(CaretBeyondTheText, Editing,
                         ::testing::Values(EditCase{L"12", 4, 6, Edit::Insert9, L"12", 4},
                                           EditCase{L"12", 4, 6, Edit::Backspace, L"12", 4},
                                           EditCase{L"12", 4, 6, Edit::Delete, L"12", 4}));

} // namespace
} // namespace wd
