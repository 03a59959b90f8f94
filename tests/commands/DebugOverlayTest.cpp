// The read-outs of the display switches: which lines, where, in which colour.
#include "commands/ARVDebugOverlay.h"

#include "common/DRXString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // All switches are left off for the test to set. The pawn's X of -1 and Y of 10000 fall into
    // cells -1 and 1, and the rotation holds a quarter turn and minus half a turn, where 65536 is
    // a full turn.
    ARVDebugOverlay::Frame PawnFrame()
    {
        ARVDebugOverlay::Frame frame;
        frame.mViewportWidth = 1280.0f;
        frame.mHasPawn = true;
        frame.mMapName = L"Sample";
        frame.mPawnLocation = FVector{-1.0f, 10000.0f, 50.0f};
        frame.mServerPosition = FVector{100.0f, 0.5f, -0.01f};
        frame.mPawnRotation = FRotator{16384, -32768, 0};
        frame.mFrameMilliseconds = 16.66;
        return frame;
    }

    // Folds text, position and colour into one string, so a whole screen compares as a list.
    // Positions are cut to whole pixels, and whatever is not green is called white.
    std::vector<std::string> Placed(const std::vector<ARVDebugOverlay::Line>& aLines)
    {
        std::vector<std::string> placed;
        for (const auto& line : aLines)
            placed.push_back(DRX::narrow(line.mText) + " @" + std::to_string(static_cast<int>(line.mX)) + "," +
                             std::to_string(static_cast<int>(line.mY)) + (line.mColor.G == 1.0f && line.mColor.R == 0.0f ? " green" : " white"));
        return placed;
    }
}

TEST(DebugOverlay, CellsCountFromZeroOnBothSides)
{
    // The cell is the coordinate divided by 10000 and rounded down. Rounding toward zero would put
    // -1 into cell 0 together with +1, and -10001 into cell -1.
    const std::vector<std::pair<float, std::int16_t>> cells = {
        {0.0f, 0}, {9999.5f, 0}, {10000.0f, 1}, {-1.0f, -1}, {-10000.0f, -1}, {-10001.0f, -2}};
    for (const auto& [coordinate, cell] : cells)
        EXPECT_EQ(ARVDebugOverlay::cellOf(coordinate), cell) << coordinate;
}

TEST(DebugOverlay, EachSwitchAddsItsLinesBelowTheOnesBefore)
{
    ARVDebugOverlay::Frame frame = PawnFrame();
    EXPECT_TRUE(ARVDebugOverlay::lines(frame).empty()) << "every switch off";

    frame.mPosition = true;
    // The cells -1 and 1 print as four hex digits each, ffff and 0001. The three numbers are the
    // server's position, not the pawn's location. With a width of 1280 the columns lie 270 and 90
    // pixels from the right edge, and lines are 20 apart.
    EXPECT_EQ(Placed(ARVDebugOverlay::lines(frame)),
              (std::vector<std::string>{"Sample-ffff0001 @1010,6 green", "X: 100.000 @1190,26 green",
                                        "Y: 0.500 @1190,46 green", "Z: -0.010 @1190,66 green"}));

    frame.mFrameTime = true;
    frame.mRotation = true;
    // With the frame time on, the green list starts at 46 instead of 6. The frame time keeps its
    // own place and is rounded from 16.66 to 16.7.
    EXPECT_EQ(Placed(ARVDebugOverlay::lines(frame)),
              (std::vector<std::string>{"16.7 ms @1060,120 white", "Sample-ffff0001 @1010,46 green",
                                        "X: 100.000 @1190,66 green", "Y: 0.500 @1190,86 green",
                                        "Z: -0.010 @1190,106 green", "P: 1.571 @1190,126 green",
                                        "Y: -3.142 @1190,146 green", "R: 0.000 @1190,166 green"}));

    frame.mPosition = false;
    frame.mFrameTime = false;
    EXPECT_EQ(Placed(ARVDebugOverlay::lines(frame)).front(), "P: 1.571 @1190,6 green");

    // Without a pawn only the frame time remains.
    frame.mFrameTime = true;
    frame.mPosition = true;
    frame.mHasPawn = false;
    EXPECT_EQ(Placed(ARVDebugOverlay::lines(frame)), std::vector<std::string>{"16.7 ms @1060,120 white"});
}
