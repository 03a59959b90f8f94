/*
 * Turns a decal into coloured world lines: a rectangle and three nested ellipses, built from one
 * centre and two half-extent vectors along the axes of Orientation.
 */
#include "platform/engine/UnDecalComponent.h"

#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"


void UDecalComponent::GetDynamicLines(std::vector<FWorldLine>& aLines) const
{
    if (Owner == nullptr)
        return;
    FVector forward;
    FVector right;
    FVector up;
    FSceneView::GetAxes(Orientation, forward, right, up);
    // Lifted off the surface it lies on, against the projection.
    const FVector centre = GetLocalToWorld().GetOrigin() - forward * 2.0f;
    // Half extents run from the centre, so the default Width of 100 reaches 50 units to each side.
    const FVector halfWidth = right * (Width * 0.5f);
    const FVector halfHeight = up * (Height * 0.5f);
    FLinearColor colour{1.0f, 0.85f, 0.2f, 1.0f};
    if (DecalMaterial != nullptr)
        DecalMaterial->GetVectorParameterValue(FName(L"Color"), colour);
    const FVector corners[] = {centre - halfWidth - halfHeight, centre + halfWidth - halfHeight,
                               centre + halfWidth + halfHeight, centre - halfWidth + halfHeight};
    // The modulo closes the loop: the last edge runs from corner 3 back to corner 0.
    for (int corner = 0; corner < 4; ++corner)
        aLines.push_back({corners[corner], corners[(corner + 1) % 4], colour});
    // At the default size the half axes are 50, 47.5 and 45 units.
    for (const float shrink : {1.0f, 0.95f, 0.9f})
        appAddWorldEllipse(aLines, centre, halfWidth * shrink, halfHeight * shrink, colour, 40);
}

void UDecalComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, DecalMaterial);
}
