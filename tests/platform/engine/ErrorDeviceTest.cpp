/*
 * Checks how the error device formats a critical error's text and how the process ends after one.
 * The format test calls the formatter directly. The death tests raise appErrorf in a child
 * process, with PrintRecord installed as the recorder, and match the child's standard error and
 * exit code.
 */
#include "platform/engine/UnOutputDeviceError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // Writes what the device records to standard error, for the death tests.
    void PrintRecord(const wchar_t* aText, const wchar_t* aFile, int aLine)
    {
        std::string text = appToUTF8(aText);
        // The search resumes at the replacement, which holds no CR or LF, so it moves on to the
        // next line end.
        for (std::size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;)
            text.replace(at, 1, text[at] == '\r' ? "<CR>" : "<LF>");
        std::fprintf(stderr, "recorded [%s] at %s(%d)\n", text.c_str(), appToUTF8(aFile).c_str(), aLine);
    }
}

TEST(ErrorDevice, HistoryTextIsCutAndEndsInTwoLineEnds)
{
    struct Case
    {
        std::size_t messageLength;
        std::size_t textLength;
    };
    // Four characters of line ends follow the message, so 16378 + 4 = 16382 just fits and 16379
    // loses one character.
    const std::vector<Case> cases = {{0, 4}, {5, 9}, {16377, 16381}, {16378, 16382}, {16379, 16382}, {40000, 16382}};
    // Filled with '?' so that a missing terminator shows up as a longer text.
    std::vector<wchar_t> buffer(ErrorHistCapacity, L'?');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.messageLength);
        const std::wstring message(c.messageLength, L'm');
        const std::int32_t length = FOutputDeviceLinuxError::FormatHistoryText(message.c_str(), buffer.data());
        ASSERT_EQ(static_cast<std::size_t>(length), c.textLength);
        const std::wstring text(buffer.data());
        EXPECT_EQ(text.size(), c.textLength) << "terminated";
        EXPECT_EQ(text.substr(text.size() - 4), L"\r\n\r\n");
        EXPECT_EQ(text.find_first_not_of(L'm'), text.size() - 4);
    }
}

TEST(ErrorDeviceDeathTest, RecordsTheFirstErrorOnceAndEndsWithErrorLevelOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GCriticalErrorRecorder = &PrintRecord;
            appErrorf("Failed to find object %s (%d)", "Class Core.Object", 7);
        },
        ::testing::ExitedWithCode(1),
        "^recorded \\[Failed to find object Class Core.Object \\(7\\)<CR><LF><CR><LF>\\] at \\.\\\\Src\\\\UnOutputDevices\\(638\\)\n"
        "Critical: Failed to find object Class Core.Object \\(7\\)\n$");
}

TEST(ErrorDeviceDeathTest, ASecondCriticalErrorIsNotRecorded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The anchors span the child's whole output, so a "recorded" line before the message or
    // "returned" after it fails the match.
    EXPECT_EXIT(
        {
            GCriticalErrorRecorder = &PrintRecord;
            // As if another thread's critical error were on its way out.
            GIsCriticalError = true;
            appErrorf("second");
            std::fprintf(stderr, "returned\n");
        },
        ::testing::ExitedWithCode(1), "^Critical: second \\(after an earlier critical error\\)\n$");
}
