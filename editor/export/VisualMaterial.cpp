/*
 * Turns a material description into the XML entries of a visual's primitive group and into a list
 * of the resource paths it needs. Writing a group first looks in the previous visual for one whose
 * material has the same suffixed identifier and copies its content. Failing that, the effect is
 * resolved to a skinned or plain variant and written afresh with the textures. The material's own
 * paths are lower-cased with forward slashes before they are looked up or made relative to the
 * resource root.
 */
#include "editor/export/VisualMaterial.h"

#include "editor/export/ExportPieces.h"
#include "platform/server/BWResource.h"
#include "platform/server/XMLSection.h"

#include <algorithm>
#include <filesystem>

namespace
{
    // The first "primitiveGroup" of aVisual (render set, geometry, group
    // order) whose material's identifier is aIdentifier.
    DataSectionPtr previousGroup(const DataSection& aVisual, const std::string& aIdentifier)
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
                    if (group->sectionName() != "primitiveGroup")
                        continue;
                    // A group without a material section fails the null test and is passed over,
                    // so it is not carried into the new visual.
                    const DataSectionPtr material = group->openSection("material");
                    if (material != nullptr && material->readString("identifier") == aIdentifier)
                        return group;
                }
            }
        }
        return nullptr;
    }

    std::string forwardLower(std::string aPath)
    {
        std::replace(aPath.begin(), aPath.end(), '\\', '/');
        return ExportLowerPath(std::move(aPath));
    }

    // A path under the resource root as a resource path; others unchanged.
    std::string relativeToRoot(const std::string& aPath, const BWResource* aResources)
    {
        const std::filesystem::path path(aPath);
        if (aResources == nullptr || !path.is_absolute())
            return aPath;
        // When dissolve gives no value the path is handed back as it came, so there is always
        // something to write.
        return aResources->dissolve(path).value_or(aPath);
    }

    bool resourceExists(const std::string& aPath, const BWResource* aResources)
    {
        if (aResources == nullptr)
            return false;
        // With an error_code a failed file query yields false instead of throwing, so it counts as
        // a missing variant.
        std::error_code code;
        const auto file = aResources->resolve(aPath);
        return file && std::filesystem::is_regular_file(*file, code);
    }

    // Values other than 1 and 2 give an empty suffix, which leaves the material's identifier
    // plain.
    const char* skinningSuffix(int aSkinning)
    {
        return aSkinning == 1 ? "_skinned" : aSkinning == 2 ? "_hardskinned" : "";
    }
}

VisualMaterial VisualMaterial::Default()
{
    VisualMaterial material;
    material.Effect = "shaders/std_effects/lightonly.fx";
    material.Textures.emplace_back("diffuseMap", "helpers/maps/system/default.bmp");
    return material;
}

bool VisualMaterial::sameAs(const VisualMaterial& aOther) const
{
    // Textures compare as an ordered list, so the same pairs in another order make a different
    // material.
    return Identifier == aOther.Identifier && Effect == aOther.Effect && Textures == aOther.Textures;
}

void VisualMaterial::collectResources(std::vector<std::string>& aResources) const
{
    // Duplicates are kept: two materials with the same texture each append it.
    aResources.push_back(forwardLower(Effect));
    for (const auto& texture : Textures)
        aResources.push_back(forwardLower(texture.second));
}

bool VisualMaterial::resolveEffect(std::string& aEffect, const std::string& aSuffix,
                                   const BWResource* aResources) const
{
    const std::string effect = forwardLower(Effect);
    aEffect = effect;
    constexpr std::string_view Extension = ".fx";
    if (!effect.ends_with(Extension))
        return true;
    const std::string base = effect.substr(0, effect.size() - Extension.size());
    // Searching for the short marker first is unambiguous: in "_hardskinned" the text before
    // "skinned" ends in "d", not an underscore, so "_skinned" is not found there.
    std::string_view marker = "_skinned";
    std::size_t at = base.find(marker);
    if (at == std::string::npos)
    {
        marker = "_hardskinned";
        at = base.find(marker);
    }
    if (at == std::string::npos)
        return true;
    // Text after the marker is kept. With an empty suffix "a/b_skinned.fx" becomes "a/b.fx"; with
    // "_hardskinned" it becomes "a/b_hardskinned.fx".
    const std::string candidate = base.substr(0, at) + aSuffix + base.substr(at + marker.size()) + ".fx";
    // Without aResources no variant can be found, so an effect with a marker keeps its name and
    // the result is false.
    if (!resourceExists(candidate, aResources))
        return false;
    aEffect = candidate;
    return true;
}

void VisualMaterial::writePrimitiveGroup(XMLSection& aGeometry, const DataSection* aExisting, int aGroup,
                                         int aSkinning, bool aUseSkinnedEffects, const BWResource* aResources) const
{
    XMLSection& group = aGeometry.newSection("primitiveGroup");
    group.setInt(aGroup);
    const std::string suffix = skinningSuffix(aSkinning);
    const std::string name = Identifier + suffix;
    if (aExisting != nullptr)
    {
        // A carried group keeps the new number aGroup set above but takes its children from the
        // previous visual; this material's effect and textures are not written for it.
        if (const DataSectionPtr previous = previousGroup(*aExisting, name))
        {
            for (const DataSectionPtr& child : *previous)
                group.copyChild(*child);
            return;
        }
    }
    XMLSection& material = group.newSection("material");
    material.writeString("identifier", name);
    std::string effect;
    // A missing variant keeps the effect as written, which is still usable.
    static_cast<void>(resolveEffect(effect, aUseSkinnedEffects ? suffix : std::string(), aResources));
    material.writeString("fx", relativeToRoot(effect, aResources));
    for (const auto& [property, texture] : Textures)
    {
        XMLSection& entry = material.newSection("property");
        entry.setString(property);
        entry.writeString("Texture", relativeToRoot(forwardLower(texture), aResources));
    }
}
