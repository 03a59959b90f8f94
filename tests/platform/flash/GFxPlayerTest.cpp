// The Flash player's stand-in: movies from their files, scripted commands,
// recorded calls.
#include "platform/flash/GFxPlayer.h"
#include "tests/HostileFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Turns each callback into one line, "path: command(argument)", in order of arrival, so one
    // comparison covers sender, content and sequence.
    struct Commands : GFxCommandHandler
    {
        std::vector<std::string> mSeen;
        void Callback(GFxMovieView* aMovie, const char* aCommand, const char* aArgument) override
        {
            mSeen.push_back(aMovie->GetPath() + ": " + aCommand + "(" + aArgument + ")");
        }
    };

    // Binary mode keeps a "\r\n" in the text as written. The stream is a temporary, closed at the
    // end of its statement, so the file is complete before the path is returned. Reusing a name
    // replaces the earlier content.
    std::string WriteMovie(const std::string& aName, const std::string& aText)
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / aName;
        std::ofstream(path, std::ios::binary) << aText;
        return path.string();
    }
}

TEST(GFxPlayer, AMovieSendsOneScriptedCommandPerAdvance)
{
    // After the size header come a line ending in "\r\n", a blank line and a command whose
    // argument contains a space. The commands expected below have the "\r" dropped, the blank line
    // skipped and the split made at the first space only.
    const std::string path = WriteMovie("arv_flash_script.arvmovie", "ARVMOVIE 400 300\nopenwindow\r\n\ndisplaytext Hello there\n");
    GFxEngine engine;
    Commands commands;
    engine.SetCommandHandler(&commands);
    GFxMovieView* movie = engine.OpenMovie(path, true, true);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetViewport().Width, 400);
    EXPECT_EQ(movie->GetViewport().Height, 300);

    engine.SetEnabled(false);
    engine.Advance(0.1f);
    EXPECT_TRUE(commands.mSeen.empty()) << "a disabled engine plays nothing";
    engine.SetEnabled(true);
    // Three advances meet two commands, so at least one advance has to pass without sending
    // anything.
    for (int frame = 0; frame < 3; ++frame)
        engine.Advance(0.1f);
    EXPECT_EQ(commands.mSeen, (std::vector<std::string>{path + ": openwindow()", path + ": displaytext(Hello there)"}));

    movie->SendCommand("closewindow", "");
    EXPECT_EQ(commands.mSeen.back(), path + ": closewindow()");
    movie->HandleEvent({GFxEvent::KeyDown, 0, 0, 0, 65});
    ASSERT_EQ(movie->GetEvents().size(), 1u);
    EXPECT_EQ(movie->GetEvents()[0].Code, 65u);

    engine.DrawMovie(movie, 1, 2, 3, 4);
    engine.CloseMovie(movie);
    EXPECT_EQ(engine.GetOpenMovieCount(), 0u);
    const std::vector<std::string>& calls = engine.GetCalls();
    EXPECT_EQ(calls.front(), "open " + path);
    EXPECT_EQ(calls[calls.size() - 2], "draw " + path + " 1 2 3 4");
    EXPECT_EQ(calls.back(), "close " + path);
}

TEST(GFxPlayer, FilesThatAreNoMoviesDoNotOpen)
{
    GFxEngine engine;
    EXPECT_EQ(engine.OpenMovie("/nonexistent/arv.arvmovie", true, true), nullptr);
    // In turn: no header, a different leading word, a zero width, a height out of range, and sizes
    // that are not numbers.
    for (const char* text : {"", "SWF 1 1\n", "ARVMOVIE 0 10\n", "ARVMOVIE 10 99999\n", "ARVMOVIE x y\n"})
        EXPECT_EQ(engine.OpenMovie(WriteMovie("arv_flash_bad.arvmovie", text), true, true), nullptr) << text;
    // Regression: a FIFO in place of a movie blocked the game.
    const std::string hostile = WriteMovie("arv_flash_hostile.arvmovie", "");
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        // Asserted, so that a kind that could not be created is not mistaken for a refused movie.
        ASSERT_TRUE(ArvTest::MakeHostileFile(hostile, kind));
        EXPECT_EQ(engine.OpenMovie(hostile, true, true), nullptr) << ArvTest::Describe(kind);
    }
    std::filesystem::remove(hostile);
    EXPECT_EQ(engine.GetOpenMovieCount(), 0u);
}

// Fault pinned down: every frame's advance was kept, about 52 bytes a frame
// for as long as the game ran.
TEST(GFxPlayer, TheRecordOfCallsStaysBounded)
{
    GFxEngine engine;
    // Nearly 28 minutes of play at 60 frames a second. No movie is open: the advances alone fill
    // the record.
    for (int frame = 0; frame < 100'000; ++frame)
        engine.Advance(1.0f / 60.0f);
    EXPECT_LE(engine.GetCalls().size(), GFxEngine::MaxRecordedCalls);
    EXPECT_EQ(engine.GetCalls().back(), "advance");
}
