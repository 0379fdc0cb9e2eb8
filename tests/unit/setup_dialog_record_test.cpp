/*
 * Tests the fixed-size settings record. InitNewRecord writes the four-character version and four
 * default flags and zeroes every other byte, padding and reserved bytes included. RecordText reads
 * a fixed text field without going past its last byte. The code tables map each sort key, display
 * column and size unit code to the text the Defaults page lists.
 */
#include "configuration/setup_dialog_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rc_strings.h"

namespace {

TEST(SetupDialogRecord, NewRecordHoldsTheDefaultsAndZeroElsewhere) {
    RcStrings strings;
    SetupDialog record;
    // Filling the record with 0xAB first means any byte InitNewRecord leaves untouched differs
    // from the zeroed expectation, so the whole-record memcmp below catches it.
    std::memset(&record, 0xAB, sizeof record);
    InitNewRecord(record, strings);

    EXPECT_EQ(std::string(record.version, 4), KOVA_VERSION);
    EXPECT_EQ(record.currentTab, 1);
    EXPECT_EQ(record.currentTextPage, 1);
    EXPECT_EQ(record.pickFontEveryTime, 1);
    EXPECT_EQ(record.useDefaultPrinter, 1);

    SetupDialog expected;
    std::memset(&expected, 0, sizeof expected);
    std::memcpy(expected.version, KOVA_VERSION, 4);
    expected.currentTab = 1;
    expected.currentTextPage = 1;
    expected.pickFontEveryTime = 1;
    expected.useDefaultPrinter = 1;
    // The comparison covers the whole record, so an unset reserved or padding byte fails just as a
    // wrong field does.
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

TEST(SetupDialogRecord, VersionTakesTheFirstFourCharactersWithoutTerminator) {
    RcStrings strings;
    // String 26 supplies the version. Overriding it with a ten-character text shows that only its
    // first four characters, 12.3, are copied, and no terminator spills into reserved1.
    strings.Override(26, "12.3z-long");
    SetupDialog record;
    InitNewRecord(record, strings);
    EXPECT_EQ(std::string(record.version, 4), "12.3");
    EXPECT_EQ(record.reserved1[0], 0);
}

// A text field reads up to its terminator; one without (a damaged stored value) is cut where a
// terminator would have to stand, so no reader runs past the field.
TEST(SetupDialogRecord, RecordTextEndsAtTheTerminatorOrBeforeTheFieldsLastByte) {
    SetupDialog record{};
    EXPECT_EQ(RecordText(record.fontName), "");
    std::strcpy(record.fontName, "Arial");
    // The bytes after Arial's terminator are filled with 'x' to show that the read stops at the
    // first zero, not at the end of the field.
    std::memset(record.fontName + 6, 'x', 10);
    EXPECT_EQ(RecordText(record.fontName), "Arial");

    std::memset(record.printerName, 'p', sizeof record.printerName);
    // The byte right after printerName is made non-zero so that a read running past the field
    // would show. The result keeps kRecordTextSize - 1 characters, because the last byte is where
    // a terminator has to stand.
    record.pickPrinterEveryTime = 'q';
    EXPECT_EQ(RecordText(record.printerName), std::string(kRecordTextSize - 1, 'p'));

    std::memset(record.installationDirectory, 'd', sizeof record.installationDirectory);
    // The same limit holds for installationDirectory, whose size is kMaxPath: kMaxPath - 1
    // characters come back, and the next field's 'e' is never read.
    record.padding6[0] = 'e';
    EXPECT_EQ(RecordText(record.installationDirectory), std::string(kMaxPath - 1, 'd'));
}

// Each code table names the list entry the Defaults page shows for the code.
TEST(SetupDialogRecord, CodeTablesNameTheListEntries) {
    RcStrings strings;
    const char* sortKeys[] = {"",     "Creation Date",          "Modification Date",   "Name",
                              "Size", "contained folder count", "contained file count"};
    // These two loops start at code 1, so the empty first entry of each table is not checked. The
    // size unit table is checked from code 0, which reads (Auto).
    for (size_t code = 1; code < kSortKeyStrings.size(); ++code)
        EXPECT_EQ(strings.Text(kSortKeyStrings[code]), sortKeys[code]) << code;
    const char* columns[] = {"",
                             "Creation Date",
                             "Modification Date",
                             "Size",
                             "Sort Parameter",
                             "contained folder count",
                             "contained file count"};
    for (size_t code = 1; code < kDisplayColumnStrings.size(); ++code)
        EXPECT_EQ(strings.Text(kDisplayColumnStrings[code]), columns[code]) << code;
    // kDisplayColumnSize must index the entry that reads Size, so the named constant and the table
    // position agree.
    EXPECT_EQ(strings.Text(kDisplayColumnStrings[kDisplayColumnSize]), "Size");
    const char* units[] = {"(Auto)", "bytes", "K", "Megabytes"};
    for (size_t code = 0; code < kSizeUnitStrings.size(); ++code)
        EXPECT_EQ(strings.Text(kSizeUnitStrings[code]), units[code]) << code;
}

}  // namespace
