/*
 * Checks the text of a log line and its conversion to 8-bit bytes, without writing a log file.
 * Times are handed in directly, so each expected line can be written out in full. A CLOG remembers
 * the stamp of its previous line, which is why the steps of a case share one writer and have to
 * run in order.
 */
#include "support/scratch_folder_fixture.h"
#include "base/utf8_text.h"

namespace zeltar::test {
namespace {

// One line to format: its time, its tag (null or empty for none) and the complete text expected.
struct LineStep {
    LocalTime time;
    const char* tag;
    const char* expected;
};

struct LineCase {
    const char* name;
    std::vector<LineStep> steps;  // written one after the other by one writer
};

// The stamp is ((hour + minute) * 60 + second) * 1000 + ms; each line's
// elapsed piece is the previous stamp minus its own.
const LineCase kLineCases[] = {
    {"first line carries the negative of its own stamp",
     {{Time(7, 31, 13, 5, 9, 42), nullptr, "[ 7-31 13: 5: 9. 42],[-1089042],m"}}},
    {"a later line carries the previous stamp minus its own",
     {{Time(7, 31, 13, 5, 8, 990), nullptr, "[ 7-31 13: 5: 8.990],[-1088990],m"},
      {Time(7, 31, 13, 5, 9, 42), nullptr, "[ 7-31 13: 5: 9. 42],[-52],m"}}},
    {"the same millisecond drops the piece and forgets the previous stamp",
     {{Time(1, 2, 3, 4, 5, 6), nullptr, "[ 1- 2  3: 4: 5.  6],[-425006],m"},
      {Time(1, 2, 3, 4, 5, 6), nullptr, "[ 1- 2  3: 4: 5.  6],m"},
      {Time(1, 2, 3, 4, 5, 7), nullptr, "[ 1- 2  3: 4: 5.  7],[-425007],m"}}},
    {"hour and minute are added, so the next hour can look earlier",
     {{Time(7, 31, 13, 59, 59, 990), nullptr, "[ 7-31 13:59:59.990],[-4379990],m"},
      {Time(7, 31, 14, 0, 0, 10), nullptr, "[ 7-31 14: 0: 0. 10],[3539980],m"}}},
    {"fields are padded with spaces", {{Time(12, 5, 9, 7, 3, 4), nullptr, "[12- 5  9: 7: 3.  4],[-963004],m"}}},
    {"an empty tag writes no tag piece", {{Time(1, 1, 0, 0, 0, 1), "", "[ 1- 1  0: 0: 0.  1],[-1],m"}}},
    {"a tag stands in brackets right before the message",
     {{Time(1, 1, 0, 0, 0, 1), "abc", "[ 1- 1  0: 0: 0.  1],[-1],[abc]m"}}},
    {"midnight is stamp 0, so the first line has no elapsed piece",
     {{Time(1, 1, 0, 0, 0, 0), "t", "[ 1- 1  0: 0: 0.  0],[t]m"}}},
};

// Walks through the cases step by step. For 13:59:59.990 the stamp is (13 + 59) * 60 + 59 seconds
// and 990 ms, or 4379990; for 14:00:00.010 it is 840010, so the second line shows 3539980. A
// difference of 0 drops the piece.
TEST(LogLineFormat, LinesFollowTheLayoutAndTheElapsedRule) {
    FakeSystemServices system;
    for (const LineCase& c : kLineCases) {
        // A fresh writer for every case starts with a previous stamp of 0, which makes the first
        // line show its own stamp negated.
        CLOG log(system);
        for (const LineStep& step : c.steps) {
            EXPECT_EQ(FormatLineAt(log, step.tag, step.time, "%s", "m"), step.expected) << c.name;
        }
    }
}

TEST(LogLineFormat, TheFormatTakesItsArguments) {
    FakeSystemServices system;
    CLOG log(system);
    // Midnight gives stamp 0, equal to the new writer's previous stamp, so no elapsed piece stands
    // in front of the formatted message.
    EXPECT_EQ(FormatLineAt(log, nullptr, Time(1, 1, 0, 0, 0, 0), "block %d of %d failed (%s)", 3, 120, "x"),
              "[ 1- 1  0: 0: 0.  0],block 3 of 120 failed (x)");
}

TEST(LogBytes, TextBecomesEightBitWithOneByteForEveryCharacter) {
    // A character that does not fit becomes one question mark however many bytes it had: the three
    // bytes of U+20AC give a single one, as does the lone \xC3 at the end of a text. The literal
    // with \xFF is split because the b after it would otherwise be read as another hex digit.
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"plain text", "plain text"},
        {"caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF"},          // U+00E9 and U+00FF keep their byte
        {"5 \xE2\x82\xAC", "5 ?"},                         // U+20AC is above U+00FF
        {"\xF0\x9F\x98\x80!", "?!"},                       // four-byte characters too
        {"a\xFF" "b\xC3", "a?b?"},                         // bytes that are not UTF-8
        {"100%s", "100%s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToLatin1(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
}  // namespace zeltar::test
