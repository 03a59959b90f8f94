// The game's steps of the editor's play in the editor: the request
// announces itself (Event_Editor_BeginPIE, queued) and remembers whether
// the edited map was marked modified; the save for play keeps every level
// package's modified mark; the end of play announces itself
// (Event_Editor_EndPIE, at once), stops every sound event and resets the
// level scripts (Event_Sequence_ResetAll, at once) while the play world
// still exists, then lets the engine release it, has "OBJ REFS" log what
// still holds each play package's objects and gives the edited map its
// mark back; the play viewport's commands close it or fire a test
// sequence. Installed on the editor engine when it is made. Main thread only.
#pragma once

#include "platform/editor/UnEdEngine.h"

class PlayInEditorHooks : public FPlayInEditorHooks
{
public:
    static PlayInEditorHooks& GetInstance();

    void PlayMap(UUnrealEdEngine& aEditor, const FVector* aStartLocation, const FRotator* aStartRotation,
                 std::int32_t aDestination) override;
    bool SaveForPlay(UUnrealEdEngine& aEditor, const FString& aPrefix) override;
    void EndPlayMap(UUnrealEdEngine& aEditor) override;
    // The announced begin is followed by an end (queued behind it), so the
    // play keys and the scripter go back to rest.
    void PlayNotStarted(UUnrealEdEngine& aEditor) override;
    bool PlayerExec(UUnrealEdEngine& aEditor, const FString& aCommand, FOutputDevice& aOut) override;
    FViewportClient* GetPlayViewportClient() override;

    // The selected level script's play copy ("PIE_<name>" in the play
    // world's package, made on first use) announced as
    // Event_Editor_TestSequence with aKind; nothing without a selection.
    void testSequence(UUnrealEdEngine& aEditor, std::int32_t aKind);

protected:
    // Every sound event stopped (a test records the call).
    virtual void stopAllSounds();
};

// The editor engine's play steps become the game's, and its pawn the
// offline pawn.
void InstallPlayInEditorHooks(UUnrealEdEngine& aEditor);
