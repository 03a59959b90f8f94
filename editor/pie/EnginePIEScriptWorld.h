// The scripter's world in the program: actors of the engine's object list,
// sequences of the sequence manager, events fired through it.
#pragma once

#include "editor/pie/PIEScriptWorld.h"

class EnginePIEScriptWorld : public PIEScriptWorld
{
public:
    static EnginePIEScriptWorld& GetInstance();

    AActor* findScriptActor(const std::wstring& aName) override;
    ActionSequenceHandle loadSequence(const std::wstring& aPath, const std::wstring& aCopyName,
                                      AActor* aSource) override;
    void activateEvent(ActionSequenceRef& aRef, std::int32_t aKind) override;
};
