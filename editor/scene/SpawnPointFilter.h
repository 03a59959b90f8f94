// The scene manager's spawn-point filter: three boxes that narrow the listed
// spawn points by their content-service point id, system id and annotation.
//
// Each box's value is stored by Enter in it. The id filters are active
// while their box holds any text (the typed text, not yet entered, only
// switches them on); the annotation filter while its stored text is not
// empty. Typed ids are read as the content service numbers them (unsigned
// 64-bit, ParseSpecId) or in the signed 32-bit form a spawn point shows its
// low half ("-5" is 4294967291), and compared whole: a set's point is
// matched by its point's full id, so an id beyond 32 bits never matches its
// low half. Text that is not a number stores 0. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

class AActor;
class AARVSpecSpawnPoint;

class FSpawnPointFilter
{
public:
    // What the boxes hold now.
    FString PlacebenchIdBox;
    FString SystemIdBox;
    FString AnnotationBox;

    // What the last Enter in each box stored.
    std::uint64_t PlacebenchIdFilter = 0;
    std::uint64_t SystemIdFilter = 0;
    FString AnnotationFilter;

    void EnterPlacebenchId();
    void EnterSystemId();
    void EnterAnnotation() { AnnotationFilter = AnnotationBox; }

    // Whether aActor stays listed: any actor but a spawn point does.
    bool Lists(const AActor& aActor) const;

    // The point's content-service id: its set's point id when the set
    // holds it, else the low 32 bits it keeps itself.
    static std::uint64_t FullPointId(const AARVSpecSpawnPoint& aPoint);
};

// Whether aText holds aPart, letter case aside (an empty part always).
bool ContainsIgnoringCase(const FString& aText, const FString& aPart);
