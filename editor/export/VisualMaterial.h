// A material of a visual mesh: what one primitive group is drawn with. The
// export reads collision geometry only, so every mesh has the one default
// material; a hand-made material of the previous visual with the same
// identifier is carried over unchanged.
#pragma once

#include "platform/server/DataSection.h"

#include <string>
#include <vector>

class XMLSection;

struct VisualMaterial
{
    std::string Identifier = "empty";
    std::string EffectFile = "shaders/std_effects/lightonly.fx";
    std::string DiffuseMap = "helpers/maps/system/default.bmp";
    // Set by the writer when a primitive group uses it.
    bool bInUse = false;

    // The resource paths it draws with, effect first.
    std::vector<std::string> resources() const;
    // Adds "primitiveGroup" = aGroup under aGeometry with its "material":
    // the first material of aPrevious's groups with this identifier when
    // there is one, this material's own entries otherwise.
    void writePrimitiveGroup(XMLSection& aGeometry, const DataSection* aPrevious, int aGroup) const;
};
