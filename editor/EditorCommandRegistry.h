// The editor frame's event table: command id -> handler. Every menu entry,
// tool and context-menu entry sends its id here; the subject folders bind
// the ids they serve from their registration functions. An id without a
// handler is shown disabled and does nothing; a handler may add an update
// function that says whether its entry is enabled and pressed (checked).
// Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <functional>
#include <map>

class FEditorUI;
class UUnrealEdEngine;

// What a handler is run with.
struct FEditorCommandContext
{
    std::int32_t Id = 0;
    UUnrealEdEngine& Editor;
    FEditorUI& UI;
    // Where the viewport was clicked to open the context menu.
    FVector ClickLocation;
};

struct FEditorCommandState
{
    bool Enabled = false;
    bool Checked = false;
    // What the entry says instead of its own label (Undo names what it
    // takes back); empty: its own.
    FString Label;
};

class FEditorCommandRegistry
{
public:
    using FExecute = std::function<void(FEditorCommandContext& aContext)>;
    // Called with the state Enabled = true, Checked = false; may change both.
    using FUpdate = std::function<void(const UUnrealEdEngine& aEditor, FEditorCommandState& aState)>;

    // A later binding of the same id replaces the earlier one.
    void Bind(std::int32_t aId, FExecute aExecute, FUpdate aUpdate = {});
    // Ids aFirst ... aLast to one handler (the context's Id says which).
    void BindRange(std::int32_t aFirst, std::int32_t aLast, const FExecute& aExecute, const FUpdate& aUpdate = {});
    bool HasHandler(std::int32_t aId) const { return mHandlers.count(aId) > 0; }
    // The id's handler, so that a later binding can run it in its turn;
    // empty when there is none.
    FExecute GetHandler(std::int32_t aId) const
    {
        const auto found = mHandlers.find(aId);
        return found != mHandlers.end() ? found->second.Execute : FExecute();
    }
    FEditorCommandState GetState(std::int32_t aId, const UUnrealEdEngine& aEditor) const;
    // False (nothing run) for an id without a handler or a disabled one.
    bool Execute(FEditorCommandContext& aContext) const;

private:
    struct FHandler
    {
        FExecute Execute;
        FUpdate Update;
    };
    std::map<std::int32_t, FHandler> mHandlers;
};
