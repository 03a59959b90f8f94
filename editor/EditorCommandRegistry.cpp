/*
 * Maps command ids to handlers, and lets a command run only when its current state is enabled.
 */
#include "editor/EditorCommandRegistry.h"

void FEditorCommandRegistry::Bind(std::int32_t aId, FExecute aExecute, FUpdate aUpdate)
{
    // An empty function changes nothing: an earlier handler stays, and Execute never meets an
    // empty one.
    if (aExecute == nullptr)
        return;
    mHandlers[aId] = {std::move(aExecute), std::move(aUpdate)};
}

void FEditorCommandRegistry::BindRange(std::int32_t aFirst, std::int32_t aLast, const FExecute& aExecute,
                                       const FUpdate& aUpdate)
{
    // Both ends are included; a last id below the first binds nothing.
    for (std::int32_t id = aFirst; id <= aLast; ++id)
        Bind(id, aExecute, aUpdate);
}

FEditorCommandState FEditorCommandRegistry::GetState(std::int32_t aId, const UUnrealEdEngine& aEditor) const
{
    FEditorCommandState state;
    const auto found = mHandlers.find(aId);
    if (found == mHandlers.end())
        return state;
    // Enabled is set before the update runs, so a handler without an update function is always
    // enabled.
    state.Enabled = true;
    if (found->second.Update != nullptr)
        found->second.Update(aEditor, state);
    return state;
}

bool FEditorCommandRegistry::Execute(FEditorCommandContext& aContext) const
{
    const auto found = mHandlers.find(aContext.Id);
    // The state is asked anew at each run, so a menu entry drawn earlier cannot start a command
    // disabled since.
    if (found == mHandlers.end() || !GetState(aContext.Id, aContext.Editor).Enabled)
        return false;
    found->second.Execute(aContext);
    return true;
}
