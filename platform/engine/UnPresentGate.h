// Whether a viewport's frame is worth presenting.
//
// Presenting costs the rasteriser the whole window (on software GL, most
// of an idle program's time), so a viewport with a window presents a frame
// only when it would show something the screen does not: its canvas frame
// differs from the one presented last, the world's list differs (the
// caller says so), a texture's pixels changed since (UnCanvas.h's
// generation: a cached window redrawn, a glyph added, a portrait
// captured), or the screen itself was lost or asked for (Invalidate: an
// expose, a move or resize, a screenshot, a scripted session that reads
// the screen). Whatever animates changes one of these each frame, and so
// keeps presenting. Game thread.
#pragma once

#include "platform/engine/UnCanvas.h"

#include <cstdint>

class FPresentGate
{
public:
    // The next frame is presented whatever it shows.
    void Invalidate() { mInvalid = true; }
    // Whether the frame on aFrame (with the world's list unchanged or not)
    // is presented; a frame presented is the one the next is compared with.
    bool Decide(const FCanvasFrame& aFrame, bool aWorldUnchanged);

private:
    bool mInvalid = true;
    std::uint64_t mTextures = 0;
    // The canvas frame presented last; its Sources keep the versions its
    // ranges name alive, so an address seen again is the same version.
    FCanvasFrame mShown;
};
