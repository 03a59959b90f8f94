// ARVDebugOverlay: the read-outs that the display switches turn on, drawn
// on the engine canvas once a frame after the scene: the frame time
// (/showfps), the map cell and server position of the local pawn
// (/showposition) and its rotation (/showrotation).
//
// The viewport calls draw after the scene and before its client draws the
// interface (installed at start-up with FViewport::SetOverlay), so that the
// interface's windows cover the read-outs; a game viewport client may call it
// itself, and a second call in the same frame draws nothing. Each text is
// drawn first in black one pixel right of and below its place, then in its
// colour. Without fonts (before the interface made them) nothing is drawn.
// Main thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <string>
#include <vector>

class FCanvas;
class FViewport;
class UFont;

class ARVDebugOverlay
{
public:
    // What one frame's read-outs are made of.
    struct Frame
    {
        float mViewportWidth = 0.0f;
        bool mPosition = false;
        bool mFrameTime = false;
        bool mRotation = false;
        // Whether the first local player's controller has a pawn; the
        // position and rotation need one.
        bool mHasPawn = false;
        std::wstring mMapName;
        FVector mPawnLocation;    // engine units
        FVector mServerPosition;  // the server's frame, feet on the ground
        FRotator mPawnRotation;
        double mFrameMilliseconds = 0.0;
    };

    struct Line
    {
        std::wstring mText;
        float mX = 0.0f;
        float mY = 0.0f;
        FLinearColor mColor;
        bool mFrameTimeFont = false;
    };

    // The lines of aFrame, in drawing order.
    static std::vector<Line> lines(const Frame& aFrame);

    // The first local player's pawn and map into aFrame; false, leaving
    // it as it was, without a pawn.
    static bool readPawn(Frame& aFrame);
    // The "/location" lines of a frame with a pawn.
    static std::vector<std::wstring> locationLines(const Frame& aFrame);

    // The map cell (10000 engine units a side) of a coordinate.
    static std::int16_t cellOf(float aCoordinate);

    // The fonts of the position and rotation lines and of the frame-time
    // line; they stay the caller's (rooted). Null draws nothing.
    static void setFonts(UFont* aReadOutFont, UFont* aFrameTimeFont);

    // Draws this frame's read-outs of the switches onto aCanvas.
    static void draw(FViewport& aViewport, FCanvas& aCanvas);
};
