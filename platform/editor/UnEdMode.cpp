/*
 * Forwards a mode's keys and widget drags to its current tool; without one, both report the input
 * as unused. Entering again goes back to the first tool.
 */
#include "platform/editor/UnEdMode.h"

void FEdMode::Enter()
{
    if (!mTools.empty())
        mCurrentTool = mTools.front().get();
}

bool FEdMode::InputViewportKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent)
{
    return mCurrentTool != nullptr && mCurrentTool->InputKey(aClient, aKey, aEvent);
}

bool FEdMode::InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                         const FVector& aScale)
{
    return mCurrentTool != nullptr && mCurrentTool->InputDelta(aClient, aDrag, aRotation, aScale);
}
