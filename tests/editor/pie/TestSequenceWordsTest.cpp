/*
 * Checks how test-sequence words turn into event kind numbers, and that the script runner's event
 * names reach the same numbers.
 */
#include "editor/pie/PIEScriptRunner.h"
#include "editor/pie/TestSequenceWords.h"

#include <gtest/gtest.h>

TEST(TestSequenceWords, WordsAndNumbersNameTheirKindIgnoringCase)
{
    // Numbers count from 1 on top of a base: "Designer 9" is 6000 + 9 - 1 = 6008 and "Arcway 14"
    // is 6100 + 14 - 1 = 6113. A number out of range or too long for an integer gives no kind
    // rather than a neighbouring one.
    const std::pair<const wchar_t*, std::optional<std::int32_t>> cases[] = {
        {L"hitcrit", 2003},
        {L"  BEGIN ", 1000},
        {L"MakeDead", 5004},
        {L"Designer 1", 6000},
        {L"designer 9", 6008},
        {L"Designer 0", std::nullopt},
        {L"Designer", std::nullopt},
        {L"Designer x", std::nullopt},
        {L"Designer 99999999999999", std::nullopt},
        {L"Arcway 1", 6100},
        {L"Arcway 14", 6113},
        {L"Arcway 15", std::nullopt},
        {L"Arcway -2", std::nullopt},
        {L"", std::nullopt},
        {L"DIALOG_OPEN", std::nullopt},
        {L"HitCritical", std::nullopt},
    };
    for (const auto& [words, kind] : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(words)));
        EXPECT_EQ(TestSequenceKind(words), kind);
    }
}

TEST(TestSequenceWords, ScriptNamesAndTestWordsShareTheirKinds)
{
    EXPECT_EQ(PIEScriptRunner::eventKindFromName(L"EFFECT_HIT_CRIT"), TestSequenceKind(L"HitCrit"));
    EXPECT_EQ(PIEScriptRunner::eventKindFromName(L"DESIGNER_5"), TestSequenceKind(L"Designer 5"));
    EXPECT_EQ(PIEScriptRunner::eventKindFromName(L"DIALOG_SCREEN8_CLOSE"), 7207);
    // An unmatched script name gives -1, where an unmatched word gives nullopt.
    EXPECT_EQ(PIEScriptRunner::eventKindFromName(L"effect_init"), -1);
}
