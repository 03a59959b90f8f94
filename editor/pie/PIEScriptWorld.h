// What the scripter needs of the world being played in the editor: the
// actors a script names, the play copy of a sequence, and firing an event
// kind into a reference. EnginePIEScriptWorld is the program's; tests give
// their own. Main thread only.
#pragma once

#include "world/ActionSequenceRef.h"

#include <cstdint>
#include <string>

class AActor;

class PIEScriptWorld
{
public:
    virtual ~PIEScriptWorld() = default;
    // "Player" (the local offline pawn) or a live dummy's name; null when none.
    virtual AActor* findScriptActor(const std::wstring& aName) = 0;
    // The reference to the play world's copy aCopyName of aPath (made by
    // duplicating aPath when the play package has none), bound to aSource;
    // empty when there is nothing to play.
    virtual ActionSequenceHandle loadSequence(const std::wstring& aPath, const std::wstring& aCopyName,
                                              AActor* aSource) = 0;
    virtual void activateEvent(ActionSequenceRef& aRef, std::int32_t aKind) = 0;
};
