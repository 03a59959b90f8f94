// A material of a visual mesh: what one primitive group is drawn with. The
// export reads collision geometry only, so every mesh gets the default
// material; a hand-made group of the previous visual whose material has the
// same identifier is carried over whole, siblings of its material included.
#pragma once

#include "platform/server/DataSection.h"

#include <string>
#include <utility>
#include <vector>

class BWResource;
class XMLSection;

struct VisualMaterial
{
    std::string Identifier = "empty";
    // (property name, texture path), written in this order.
    std::vector<std::pair<std::string, std::string>> Textures;
    // Set by the writer when a primitive group uses it; nothing clears it.
    bool bInUse = false;
    std::string Effect;

    // "empty" with the light-only effect and the system's default texture.
    static VisualMaterial Default();

    // Same identifier, effect and textures (the in-use mark is not compared).
    bool sameAs(const VisualMaterial& aOther) const;

    // Appends the effect, then each texture path, lower-cased with forward
    // slashes.
    void collectResources(std::vector<std::string>& aResources) const;
    // The effect to write: lower-cased with forward slashes, its first
    // "_skinned" (else "_hardskinned") marker replaced by aSuffix when that
    // variant exists under aResources. False when a marker was found but the
    // variant does not exist (the effect is then left as it was).
    bool resolveEffect(std::string& aEffect, const std::string& aSuffix, const BWResource* aResources) const;
    // Adds "primitiveGroup" = aGroup under aGeometry. When aExisting (the
    // previous visual, may be null) has a group whose material identifier is
    // this one's plus the skinning suffix, every child of that group is
    // copied; otherwise this material's own entries are written. Paths are
    // made relative to aResources' root when it is given.
    void writePrimitiveGroup(XMLSection& aGeometry, const DataSection* aExisting, int aGroup, int aSkinning,
                             bool aUseSkinnedEffects, const BWResource* aResources) const;
};
