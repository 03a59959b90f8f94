/*
 * Routes viewport clicks to whichever pick owns the editor's pick mode. Each MinimapActorPick
 * looks the mode up again on every call and passes itself as owner, so cancelling or destroying
 * one leaves another's pick running. The stored callback marks a pick as under way; each path that
 * ends a pick empties it first, so it runs at most once.
 */
#include "editor/minimap/MinimapActorPick.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdHitProxy.h"
#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnEdModeTools.h"
#include "platform/editor/UnEdViewportClient.h"

#include <memory>
#include <utility>

namespace
{
    class FMinimapActorPickMode final : public FEdMode
    {
    public:
        explicit FMinimapActorPickMode(UUnrealEdEngine& aEditor)
            : FEdMode(MinimapActorPick::ModeId, L"Minimap actor pick"), mEditor(aEditor)
        {
        }

        void start(const MinimapActorPick* aOwner, MinimapActorPick::FEnded aEnded)
        {
            // When a pick is already under way, mPrevious is left alone: it still holds the mode
            // to return to after the new pick.
            if (mEnded)
                std::exchange(mEnded, nullptr)(nullptr);
            else if (mEditor.ModeTools.GetCurrentModeID() != GetID())
                mPrevious = mEditor.ModeTools.GetCurrentModeID();
            mOwner = aOwner;
            mEnded = std::move(aEnded);
            mEditor.ModeTools.ActivateMode(GetID());
        }

        // Back to the previous mode, then the pick is told.
        void finish(const AActor* aActor)
        {
            // Taken out before the mode changes, because leaving this mode runs Exit(), which
            // would otherwise report the pick as ended without an actor.
            MinimapActorPick::FEnded ended = std::exchange(mEnded, nullptr);
            mOwner = nullptr;
            // The default mode steps in when the previous one cannot be entered.
            if (!mEditor.ModeTools.ActivateMode(mPrevious))
                mEditor.ModeTools.ActivateMode(EM_Default);
            // Told last, so the callback finds the mode already switched back and can start
            // another pick.
            if (ended)
                ended(aActor);
        }

        void forget(const MinimapActorPick* aOwner)
        {
            if (mOwner != aOwner)
                return;
            // Cleared first, so that finish() restores the mode but has nobody to call.
            mEnded = nullptr;
            finish(nullptr);
        }

        bool isPickingFor(const MinimapActorPick* aOwner) const { return mOwner == aOwner && mEnded; }

        void Exit() override
        {
            // Left for another mode while picking: the pick ends empty.
            mOwner = nullptr;
            if (mEnded)
                std::exchange(mEnded, nullptr)(nullptr);
        }

        bool HandleClick(FEditorViewportClient&, HHitProxy* aProxy, const FViewportClick& aClick) override
        {
            if (!mEnded || aClick.Button != FEditorViewportClient::Button_Left)
                return false;
            if (auto* hit = dynamic_cast<HActor*>(aProxy); hit != nullptr && hit->Actor != nullptr)
                finish(hit->Actor);
            // A left click on empty space also counts as handled, and the callback stays in place
            // for the next click.
            return true;
        }

    private:
        UUnrealEdEngine& mEditor;
        const MinimapActorPick* mOwner = nullptr;
        MinimapActorPick::FEnded mEnded;
        std::int32_t mPrevious = EM_Default;
    };

    std::unique_ptr<FEdMode> MakePickMode(UUnrealEdEngine& aEditor)
    {
        return std::make_unique<FMinimapActorPickMode>(aEditor);
    }

    // Every editor that can open a layer dialog has the mode.
    const bool Registered = (FEditorModeTools::RegisterMode(&MakePickMode), true);

    FMinimapActorPickMode* PickMode(const UUnrealEdEngine& aEditor)
    {
        static_cast<void>(Registered);
        // Null when the editor has no mode under this id or it is of another type; callers check
        // for that.
        return dynamic_cast<FMinimapActorPickMode*>(aEditor.ModeTools.FindMode(MinimapActorPick::ModeId));
    }
}

MinimapActorPick::~MinimapActorPick()
{
    if (FMinimapActorPickMode* mode = PickMode(mEditor))
        mode->forget(this);
}

bool MinimapActorPick::start(FEnded aEnded)
{
    FMinimapActorPickMode* mode = PickMode(mEditor);
    // aEnded is not called in this case; the false result is the only sign.
    if (mode == nullptr)
        return false;
    mode->start(this, std::move(aEnded));
    return true;
}

void MinimapActorPick::cancel()
{
    if (FMinimapActorPickMode* mode = PickMode(mEditor); mode != nullptr && mode->isPickingFor(this))
        mode->finish(nullptr);
}

bool MinimapActorPick::isPicking() const
{
    const FMinimapActorPickMode* mode = PickMode(mEditor);
    return mode != nullptr && mode->isPickingFor(this);
}
