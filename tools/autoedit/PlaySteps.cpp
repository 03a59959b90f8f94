/*
 * Builds four steps that play in the editor and appends them in the order they must run: start,
 * walk, turn, end. A step that returns EStep::Waiting is called again, so what it has already done
 * lives in state its function carries. The walk and the turn come from one builder and differ only
 * in the key held and the test for done. The pawn is looked up afresh on each call instead of
 * being kept.
 */
#include "tools/autoedit/PlaySteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

#include <cstdio>
#include <memory>

namespace Autoedit
{
    namespace
    {
        // A walk of a metre counts: the run speed gives several in the
        // seconds a loaded machine may take.
        constexpr float WalkedDistance = 100.0f;

        // Null as soon as one link is missing: the engine, the first local player, its Actor or
        // that Actor's Pawn.
        APawn* PlayPawn()
        {
            const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
            return local != nullptr && local->Actor != nullptr ? local->Actor->Pawn : nullptr;
        }

        // Holds aKey in the level viewport until aDone says the pawn did
        // what the key asks; the key is let go either way.
        FStep HeldKey(const std::string& aName, int aKey, std::function<bool(const APawn&, const FVector&, std::int32_t)> aDone)
        {
            struct FState
            {
                bool bHeld = false;
                FVector From;
                std::int32_t Yaw = 0;
            };
            // The state sits behind a shared pointer, so copies of this function still share one
            // record of whether the key is down.
            return {aName,
                    [aName, aKey, aDone, state = std::make_shared<FState>()](WxEditorFrame& aFrame, std::string& aWhy) {
                        const APawn* pawn = PlayPawn();
                        if (pawn == nullptr)
                            return Check(false, aWhy, "play has no pawn");
                        if (!state->bHeld)
                        {
                            // The start is recorded before the key goes down, so aDone compares
                            // with a pawn this key has not moved yet. The viewport takes the focus
                            // first because key input goes to the focused window.
                            state->bHeld = true;
                            state->From = pawn->Location;
                            state->Yaw = pawn->Rotation.Yaw;
                            aFrame.GetLevelViewport()->SetFocus();
                            Input().KeyDown(aKey);
                            return EStep::Waiting;
                        }
                        aWhy = "the pawn stayed at " + Where(pawn->Location) + ", facing " +
                               std::to_string(pawn->Rotation.Yaw);
                        if (!aDone(*pawn, state->From, state->Yaw))
                            return EStep::Waiting;
                        Input().KeyUp(aKey);
                        std::printf("arv-autoedit: %s: from %s to %s\n", aName.c_str(), Where(state->From).c_str(),
                                    Where(pawn->Location).c_str());
                        return EStep::Done;
                    },
                    false};
        }
    }

    void AppendPlaySteps(std::vector<FStep>& aSteps)
    {
        // Waits for the pawn as well as for play itself, because the next step fails at once
        // without one.
        FStep play = MenuEntry("play_started", IDM_PLAY_IN_EDITOR, [](WxEditorFrame& aFrame) {
            return aFrame.GetEditor().IsPlaying() && PlayPawn() != nullptr;
        });
        play.bShot = false;
        aSteps.push_back(std::move(play));
        // Compares squares, which saves a root, and leaves out Z, so a fall is no walk. A move of
        // 80 by 70 gives 11300, above 10000, and passes.
        aSteps.push_back(HeldKey("play_walked", 'W', [](const APawn& aPawn, const FVector& aFrom, std::int32_t) {
            const FVector walked = aPawn.Location - aFrom;
            return walked.X * walked.X + walked.Y * walked.Y > WalkedDistance * WalkedDistance;
        }));
        aSteps.push_back(HeldKey("play_turned", 'D', [](const APawn& aPawn, const FVector&, std::int32_t aYaw) {
            return aPawn.Rotation.Yaw != aYaw;
        }));
        // Escape is sent on the first call only; later calls just watch for play to end.
        aSteps.push_back({"play_ended",
                          [ended = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                              if (!ended)
                              {
                                  ended = true;
                                  Input().Key(WXK_ESCAPE);
                                  return EStep::Waiting;
                              }
                              aWhy = "Escape did not end play";
                              return aFrame.GetEditor().IsPlaying() ? EStep::Waiting : EStep::Done;
                          },
                          false});
    }
}
