/*
 * Feeds literal lines to the editor's command line readers and its exec command layer and checks
 * what comes out. The first tests ask which words of a line count as a switch, as the editor word
 * and as the map. The others follow an exec line on its way: the tokenizer splits it into words,
 * then a registry picks the handler whose name matches the leading words and passes it the rest.
 */
#include "platform/editor/UnEdCommandLine.h"
#include "platform/editor/UnEdExec.h"

#include <gtest/gtest.h>

TEST(EditorCommandLine, BatchSwitchesNeedTheirSignAndAWholeWord)
{
    struct Case
    {
        const wchar_t* line;
        bool present;
    };
    // The sign has to stand right before the name, but what comes before the sign does not matter:
    // x-SORTLAYERS and --SORTLAYERS both count. The word must end after the name, so -SORTLAYERSX
    // does not.
    const Case cases[] = {
        {L"EDITOR Maps/Sample -SORTLAYERS", true},
        {L"EDITOR /sortlayers", true},
        {L"-SortLayers\tBASEDIR=x", true},
        {L"EDITOR -SORTLAYERSX", false},
        {L"EDITOR SORTLAYERS", false},
        {L"EDITOR --SORTLAYERS", true},
        {L"EDITOR x-SORTLAYERS", true},
        {L"", false},
        {L"EDITOR -SORT", false},
        // An earlier unsigned occurrence does not hide a signed one.
        {L"SORTLAYERS -SORTLAYERS", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.line));
        EXPECT_EQ(appHasEditorSwitch(c.line, L"SORTLAYERS"), c.present);
    }
    EXPECT_FALSE(appHasEditorSwitch(L"-X", L""));
}

TEST(EditorCommandLine, EditorAsFirstWordAndTheMapAfterIt)
{
    EXPECT_TRUE(appIsEditorCommandLine(L"  editor Maps/Sample"));
    EXPECT_FALSE(appIsEditorCommandLine(L"Maps/Sample EDITOR"));
    EXPECT_FALSE(appIsEditorCommandLine(L""));
    EXPECT_EQ(appEditorMapWord(L"EDITOR Maps/Sample -BUILDLIGHTING"), L"Maps/Sample");
    EXPECT_EQ(appEditorMapWord(L"EDITOR"), L"");
    EXPECT_EQ(appEditorMapWord(L"GAME Maps/Sample"), L"");
}

TEST(EditorExec, WordsSplitAtBlanksAndQuotesKeepThem)
{
    std::vector<FString> words;
    FString error;
    ASSERT_TRUE(appTokenizeExec(L"  MAP\tWELD \"a b\" c\"d e\"", words, error));
    EXPECT_EQ(words, (std::vector<FString>{L"MAP", L"WELD", L"a b", L"c", L"d e"}));
    ASSERT_TRUE(appTokenizeExec(L"\"\"", words, error));
    EXPECT_EQ(words, (std::vector<FString>{L""}));

    // The position counts from 1: MAP and the blank take 1 to 4, so the quote is character 5. A
    // failed call also empties the words left by the call before.
    EXPECT_FALSE(appTokenizeExec(L"MAP \"open", words, error));
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(error, L"a quote opened at character 5 is not closed");
    EXPECT_FALSE(appTokenizeExec(FString(FExecLimits::MaxLineLength + 1, L'x'), words, error));
    FString many;
    // Runs MaxWords + 1 times, so the line is one word over the limit.
    for (std::size_t i = 0; i <= FExecLimits::MaxWords; ++i)
        many += L"w ";
    EXPECT_FALSE(appTokenizeExec(many, words, error));
}

namespace
{
    class FRecordingDevice final : public FOutputDevice
    {
    public:
        void Log(const FString& aText) override { mLines.push_back(aText); }
        std::vector<FString> mLines;
    };
}

TEST(EditorExec, CommandsMatchTheirLeadingWordsWithoutCaseLongestFirst)
{
    FEditorExecRegistry registry;
    std::vector<std::pair<FString, std::vector<FString>>> calls;
    const auto record = [&calls](const FString& aName) {
        return [&calls, aName](const std::vector<FString>& aArguments, FOutputDevice&) {
            calls.emplace_back(aName, aArguments);
            return aName != L"fails";
        };
    };
    registry.Register(L"MAP", record(L"map"));
    registry.Register(L"map weld", record(L"weld"));
    registry.Register(L"CREATE SPAWNPOINTSET", record(L"fails"));
    FRecordingDevice out;
    EXPECT_EQ(registry.Execute(L"Map Weld now", out), EExecResult::Done);
    // No MAP SPLIT is registered, so the shorter MAP takes the line and gets split as an argument.
    EXPECT_EQ(registry.Execute(L"MAP split", out), EExecResult::Done);
    EXPECT_EQ(registry.Execute(L"create spawnpointset", out), EExecResult::Failed);
    EXPECT_EQ(registry.Execute(L"CREATE", out), EExecResult::Unknown);
    EXPECT_EQ(registry.Execute(L"MAP \"x", out), EExecResult::Failed);
    EXPECT_EQ(calls, (std::vector<std::pair<FString, std::vector<FString>>>{
                         {L"weld", {L"now"}}, {L"map", {L"split"}}, {L"fails", {}}}));
    // The recording handlers write nothing to the device, so this one line comes from the registry
    // itself.
    ASSERT_EQ(out.mLines.size(), 1u);
    EXPECT_TRUE(registry.IsRegistered(L"MAP WELD"));
    EXPECT_FALSE(registry.IsRegistered(L"MAP SPLIT_TO_10x10"));
}
