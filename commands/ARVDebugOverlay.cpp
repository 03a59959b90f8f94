/*
 * Gathers the state of the local pawn and the display switches into a Frame, lays it out as
 * positioned text and paints it on the canvas. draw() runs the whole path: it measures the time
 * since its last run, fills the Frame through readPawn(), has lines() do the layout and draws the
 * result. lines() and locationLines() work from the Frame alone, so they need neither engine nor
 * canvas, and the /location command uses readPawn() and locationLines() without drawing. The fonts
 * and the record of the last draw are file-wide and unlocked.
 */
#include "commands/ARVDebugOverlay.h"

#include "commands/ARVGameCommands.h"
#include "entities/BWCoordinates.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnFont.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
    constexpr FLinearColor Green{0.0f, 1.0f, 0.0f, 1.0f};
    // Engine rotation units (65536 a turn) to radians.
    constexpr double RotationToRadians = std::numbers::pi / 32768.0;

    UFont* GReadOutFont = nullptr;
    UFont* GFrameTimeFont = nullptr;
    // The frame drawn last, so that a second call in one frame draws nothing
    // and the frame time spans whole frames.
    const FViewport* GLastViewport = nullptr;
    std::uint64_t GLastFrame = 0;
    // A time of zero since the epoch marks that nothing was drawn yet; draw() then reports 0 ms.
    std::chrono::steady_clock::time_point GLastDrawn;

    template <class... Values>
    std::wstring format(const wchar_t* aFormat, Values... aValues)
    {
        // swprintf() returns a negative number when the text doesn't fit in 256 characters with
        // its terminator, so an overlong line comes out empty, not shortened.
        wchar_t text[256];
        const int length = std::swprintf(text, std::size(text), aFormat, aValues...);
        return length < 0 ? std::wstring() : std::wstring(text, static_cast<std::size_t>(length));
    }

    // The base name of a map path: no folders, no extension.
    std::wstring baseName(const std::wstring& aMap)
    {
        std::wstring name = aMap.substr(aMap.find_last_of(L"/\\") == std::wstring::npos ? 0 : aMap.find_last_of(L"/\\") + 1);
        // Only the last extension goes: "Maps/a.b.umap" gives "a.b". A dot in first place stays,
        // since cutting there would leave an empty name.
        if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0)
            name.resize(dot);
        return name;
    }

    APawn* firstPlayerPawn()
    {
        // An object marked for destruction counts as absent at each step, so callers get a live
        // pawn or null.
        const ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        if (player == nullptr || player->Actor == nullptr || player->Actor->IsPendingKill())
            return nullptr;
        APawn* pawn = player->Actor->Pawn;
        return pawn != nullptr && !pawn->IsPendingKill() ? pawn : nullptr;
    }
}

// Worked through: 12345 gives 1.2345 and so cell 1; -1 becomes 0 after the shift and ends as cell
// -1; -12345 gives -1.2344, cut to -1, and ends as cell -2. Plain truncation would put both sides
// of zero into cell 0.
std::int16_t ARVDebugOverlay::cellOf(float aCoordinate)
{
    // Toward zero, with the negative side shifted so that -1 is cell -1.
    if (aCoordinate >= 0.0f)
        return static_cast<std::int16_t>(std::trunc(aCoordinate * 0.0001f));
    return static_cast<std::int16_t>(std::trunc((aCoordinate + 1.0f) * 0.0001f) - 1.0f);
}

std::vector<ARVDebugOverlay::Line> ARVDebugOverlay::lines(const Frame& aFrame)
{
    std::vector<Line> lines;
    // The frame time needs no pawn, so it is added before the early return.
    if (aFrame.mFrameTime)
        lines.push_back({format(L"%4.1f ms", aFrame.mFrameMilliseconds), aFrame.mViewportWidth - 220.0f, 120.0f,
                         FColorWhite, true});
    if (!aFrame.mHasPawn)
        return lines;
    const float x = aFrame.mViewportWidth - 90.0f;
    // With everything on, the cell line sits at 46, X, Y and Z at 66, 86 and 106, and the rotation
    // at 126, 146 and 166.
    const float top = aFrame.mFrameTime ? 46.0f : 6.0f;
    if (aFrame.mPosition)
    {
        // As an unsigned 16-bit value a negative cell prints in two's complement: cells -1 and 2
        // on the map Sample read "Sample-ffff0002".
        const auto cellX = static_cast<unsigned short>(cellOf(aFrame.mPawnLocation.X));
        const auto cellY = static_cast<unsigned short>(cellOf(aFrame.mPawnLocation.Y));
        lines.push_back({format(L"%ls-%04.4hx%04.4hx", aFrame.mMapName.c_str(), cellX, cellY), x - 180.0f, top, Green});
        lines.push_back({format(L"X: %.3f", static_cast<double>(aFrame.mServerPosition.X)), x, top + 20.0f, Green});
        lines.push_back({format(L"Y: %.3f", static_cast<double>(aFrame.mServerPosition.Y)), x, top + 40.0f, Green});
        lines.push_back({format(L"Z: %.3f", static_cast<double>(aFrame.mServerPosition.Z)), x, top + 60.0f, Green});
    }
    if (aFrame.mRotation)
    {
        const float y = top + (aFrame.mPosition ? 80.0f : 0.0f);
        // Pitch and roll keep the engine's sign here, unlike in locationLines(): a pitch of 16384
        // reads 1.571 here and -1.571 there.
        lines.push_back({format(L"P: %.3f", aFrame.mPawnRotation.Pitch * RotationToRadians), x, y, Green});
        lines.push_back({format(L"Y: %.3f", aFrame.mPawnRotation.Yaw * RotationToRadians), x, y + 20.0f, Green});
        lines.push_back({format(L"R: %.3f", aFrame.mPawnRotation.Roll * RotationToRadians), x, y + 40.0f, Green});
    }
    return lines;
}

bool ARVDebugOverlay::readPawn(Frame& aFrame)
{
    const APawn* pawn = firstPlayerPawn();
    if (pawn == nullptr)
        return false;
    aFrame.mHasPawn = true;
    aFrame.mPawnLocation = pawn->Location;
    aFrame.mServerPosition = UnrealToBWPosition(pawn->Location, pawn);
    aFrame.mPawnRotation = pawn->Rotation;
    // With an engine of another type, or none, the cast gives null and the map name stays empty;
    // the cell text then starts with the dash.
    if (const auto* engine = dynamic_cast<const UGameEngine*>(GEngine))
        aFrame.mMapName = baseName(std::wstring(engine->GetCurrentMap()));
    return true;
}

std::vector<std::wstring> ARVDebugOverlay::locationLines(const Frame& aFrame)
{
    // Radians per engine rotation unit, as the server's yaw, pitch and roll
    // are given (pitch and roll turn the other way).
    constexpr double Radians = 9.58738e-5;
    const auto cellX = static_cast<unsigned short>(cellOf(aFrame.mPawnLocation.X));
    const auto cellY = static_cast<unsigned short>(cellOf(aFrame.mPawnLocation.Y));
    const FVector& server = aFrame.mServerPosition;
    const FVector& engine = aFrame.mPawnLocation;
    const FRotator& turn = aFrame.mPawnRotation;
    return {
        format(L"Current Map Name: %ls-%04.4hx%04.4hx", aFrame.mMapName.c_str(), cellX, cellY),
        format(L"BigWorld Position: %.3f, %.3f, %.3f", static_cast<double>(server.X), static_cast<double>(server.Y),
               static_cast<double>(server.Z)),
        format(L"BigWorld Yaw, Pitch, Roll: %.3f, %.3f, %.3f", turn.Yaw * Radians, -turn.Pitch * Radians,
               -turn.Roll * Radians),
        format(L"Unreal Position: %.1f, %.1f, %.1f", static_cast<double>(engine.X), static_cast<double>(engine.Y),
               static_cast<double>(engine.Z)),
        format(L"Unreal Yaw, Pitch, Roll: %.1f, %.1f, %.1f", static_cast<double>(turn.Yaw),
               static_cast<double>(turn.Pitch), static_cast<double>(turn.Roll)),
    };
}

void ARVDebugOverlay::setFonts(UFont* aReadOutFont, UFont* aFrameTimeFont)
{
    GReadOutFont = aReadOutFont;
    GFrameTimeFont = aFrameTimeFont;
}

void ARVDebugOverlay::draw(FViewport& aViewport, FCanvas& aCanvas)
{
    // The viewport is compared as well as the number, because two viewports may have drawn equally
    // many frames.
    if (GLastViewport == &aViewport && GLastFrame == aViewport.GetFramesDrawn())
        return;
    GLastViewport = &aViewport;
    GLastFrame = aViewport.GetFramesDrawn();
    const auto now = std::chrono::steady_clock::now();
    const bool measured = GLastDrawn.time_since_epoch().count() != 0;
    const double milliseconds = measured ? std::chrono::duration<double, std::milli>(now - GLastDrawn).count() : 0.0;
    // Stored even when every switch is off, so that the first read-out after /showfps spans one
    // frame and not the whole time it was hidden.
    GLastDrawn = now;

    Frame frame;
    frame.mViewportWidth = static_cast<float>(aViewport.GetSizeX());
    frame.mPosition = ARVGameCommands::isPositionDisplayOn();
    frame.mFrameTime = ARVGameCommands::isFrameTimeDisplayOn();
    frame.mRotation = ARVGameCommands::isRotationDisplayOn();
    frame.mFrameMilliseconds = milliseconds;
    if (!frame.mPosition && !frame.mFrameTime && !frame.mRotation)
        return;
    // The result can be ignored: without a pawn mHasPawn stays false, and lines() stops after the
    // frame time.
    readPawn(frame);
    for (const Line& line : lines(frame))
    {
        UFont* font = line.mFrameTimeFont ? GFrameTimeFont : GReadOutFont;
        if (font == nullptr)
            continue;
        appDrawString(aCanvas, *font, line.mX + 1.0f, line.mY + 1.0f, line.mText, FColorBlack);
        appDrawString(aCanvas, *font, line.mX, line.mY, line.mText, line.mColor);
    }
}
