#include "editor/export/VisualMaterial.h"

#include "platform/server/XMLSection.h"

namespace
{
    // The first "material" of aVisual's groups (render set, geometry, group
    // order) whose identifier is aIdentifier.
    DataSectionPtr previousMaterial(const DataSection& aVisual, const std::string& aIdentifier)
    {
        for (const DataSectionPtr& renderSet : aVisual)
        {
            if (renderSet->sectionName() != "renderSet")
                continue;
            for (const DataSectionPtr& geometry : *renderSet)
            {
                if (geometry->sectionName() != "geometry")
                    continue;
                for (const DataSectionPtr& group : *geometry)
                {
                    const DataSectionPtr material =
                        group->sectionName() == "primitiveGroup" ? group->openSection("material") : nullptr;
                    if (material != nullptr && material->readString("identifier") == aIdentifier)
                        return material;
                }
            }
        }
        return nullptr;
    }
}

std::vector<std::string> VisualMaterial::resources() const
{
    return {EffectFile, DiffuseMap};
}

void VisualMaterial::writePrimitiveGroup(XMLSection& aGeometry, const DataSection* aPrevious, int aGroup) const
{
    XMLSection& group = aGeometry.newSection("primitiveGroup");
    group.setInt(aGroup);
    if (aPrevious != nullptr)
    {
        if (const DataSectionPtr material = previousMaterial(*aPrevious, Identifier))
        {
            group.copyChild(*material);
            return;
        }
    }
    XMLSection& material = group.newSection("material");
    material.writeString("identifier", Identifier);
    material.writeString("fx", EffectFile);
    XMLSection& property = material.newSection("property");
    property.setString("diffuseMap");
    property.writeString("Texture", DiffuseMap);
}
