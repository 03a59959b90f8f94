/*
 * Reads body sets and body components from line-based text files and keeps them by path for reuse.
 * Each file is split into statements, and a chain of keyword tests turns them into fields of one
 * object; lines such as Slot, Mesh or SocketAnimTree belong to the latest Group, Visualization or
 * Socket above them, so line order matters. A component's Visualization line loads its body set in
 * turn. Finished objects are rooted and stored in a map both loaders share until appResetBodySets,
 * while a failed load returns null with a message and stores nothing.
 */
#include "player/appearance/BodySet.h"

#include "common/DRXString.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace
{
    // Far above what a body set needs; a damaged file cannot make the
    // reader allocate without bound.
    constexpr std::size_t MaxFileBytes = 64 * 1024;
    // The limits hold per list, so they multiply: 16 groups of 64 slots allow 1024 slots in one
    // body set.
    constexpr std::size_t MaxGroups = 16;
    constexpr std::size_t MaxSlotsPerGroup = 64;
    constexpr std::size_t MaxEntries = 64;
    // The longest side of one atlas, in texels. The error texts in appLoadBodySet spell out both
    // 4096 and the 64 MiB that follow from it (4096 * 4096 * 4 = 67108864 bytes), so they have to
    // change along with this value.
    constexpr std::int32_t MaxAtlasSize = 4096;
    // What the atlases of one body set may take (RGBA8): one of the largest
    // size. Every dressed character composites its own atlases, so a set of
    // dozens of large ones would exhaust memory with a few characters.
    constexpr std::size_t MaxAtlasBytes = std::size_t{MaxAtlasSize} * MaxAtlasSize * 4;

    // A pointer with its place in the engine's object table. The pointer alone cannot tell whether
    // its object still exists; comparing it with what the table now holds at Index can.
    struct FCachedObject
    {
        UObject* Object = nullptr;
        std::int32_t Index = -1;
    };

    // Body sets and body components share this map, which is why FindLoaded also tests the class.
    // Being a function static, it is built at first use.
    std::map<FString, FCachedObject>& Loaded()
    {
        static std::map<FString, FCachedObject> loaded;
        return loaded;
    }

    template <class T>
    T* FindLoaded(const FString& aPath)
    {
        auto& loaded = Loaded();
        const auto found = loaded.find(aPath);
        if (found == loaded.end())
            return nullptr;
        // The stored pointer is only compared, not dereferenced, until the table shows the same
        // object at its index. After a collection that place may be empty or hold another object,
        // and the entry is then dropped so that the caller loads again.
        UObject* live = UObject::GetObjectAt(found->second.Index);
        if (live == found->second.Object && live != nullptr && live->IsA(T::StaticClass()))
            return static_cast<T*>(live);
        loaded.erase(found);
        return nullptr;
    }

    void Remember(const FString& aPath, UObject* aObject)
    {
        // Rooting keeps the object, and what it reports through AddReferencedObjects, alive while
        // nothing else uses it. The loaders call this as their last step, so a half-read object
        // cannot be found by a later load. appResetBodySets takes the root away again.
        aObject->AddToRoot();
        Loaded()[aPath] = {aObject, aObject->GetIndex()};
    }

    // The file's statements: each a list of words, with its line number.
    struct FStatement
    {
        int Line = 0;
        std::vector<std::string> Words;
    };

    bool ReadStatements(const FString& aPath, const char* aExtension, std::vector<FStatement>& aOut,
                        std::wstring& aError)
    {
        std::filesystem::path file;
        std::string problem;
        // Turns the object path and the extension into a file name, or explains in problem why the
        // path is not acceptable. Nothing is opened before this succeeds.
        if (!FObjectPath::Resolve(aPath, aExtension, file, problem))
        {
            aError = DRX::widen(problem);
            return false;
        }
        // Through the bounded reader: a FIFO in its place must not block the
        // appearance job.
        std::string text;
        std::string reason;
        // Only a complete read goes on to the parsing; the two other outcomes return with a
        // message that begins with the path.
        switch (appReadBoundedFile(file.string(), MaxFileBytes, text, reason))
        {
        case EFileRead::Read: break;
        case EFileRead::Missing: aError = aPath + L": no such file"; return false;
        case EFileRead::Refused: aError = aPath + L": " + DRX::widen(reason); return false;
        }
        std::istringstream stream(text);
        std::string line;
        // Blank and comment lines are counted too, so the number in an error message is the one an
        // editor shows.
        for (int number = 1; std::getline(stream, line); ++number)
        {
            // Drops everything from the first # on, even in the middle of a word, so no name or
            // path can contain one. "Group Body # main" leaves the two words Group and Body.
            if (const std::size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            std::istringstream words(line);
            FStatement statement{number, {}};
            for (std::string word; words >> word;)
                statement.Words.push_back(word);
            // Statements without words are not stored, which lets the loaders read Words[0]
            // unchecked. A file of comments alone succeeds with an empty list.
            if (!statement.Words.empty())
                aOut.push_back(std::move(statement));
        }
        return true;
    }

    std::wstring LineError(const FString& aPath, const FStatement& aStatement, const std::wstring& aText)
    {
        return aPath + L": line " + std::to_wstring(aStatement.Line) + L": " + aText;
    }

    bool ParseFloat(const std::string& aText, float& aValue)
    {
        // The end of the stream must be reached by the number itself: "0.5" passes, "0.5x" stops
        // at the x and fails, and an empty text fails at the extraction. Infinite and NaN values
        // are refused as well.
        std::istringstream stream(aText);
        stream >> aValue;
        return stream && stream.eof() && std::isfinite(aValue);
    }

    bool ParseInt(const std::string& aText, std::int32_t aMin, std::int32_t aMax, std::int32_t& aValue)
    {
        // Read into a wider type, so a number beyond 32 bits is compared with the range instead of
        // wrapping into it. aValue is written on success only; 300 with a range of 0 to 255 fails
        // and leaves it alone.
        std::istringstream stream(aText);
        long long value = 0;
        stream >> value;
        if (!stream || !stream.eof() || value < aMin || value > aMax)
            return false;
        aValue = static_cast<std::int32_t>(value);
        return true;
    }

    // One texture for a mesh material: its texture times its colour, or a
    // small texture of the colour.
    UTexture2D* BakeMaterialTexture(UObject* aOuter, const FMeshMaterial& aMaterial)
    {
        // Clamped before scaling, so the cast to a byte cannot wrap. Rounds to the nearest value:
        // 0.5 becomes 127.5 and then 128.
        auto channel = [](float aValue) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(aValue, 0.0f, 1.0f) * 255.0f));
        };
        const float colour[4] = {aMaterial.BaseColor.R, aMaterial.BaseColor.G, aMaterial.BaseColor.B,
                                 aMaterial.BaseColor.A};
        if (aMaterial.Texture != nullptr && aMaterial.Texture->GetSizeX() > 0)
        {
            // Works on a copy, so the mesh's own texture keeps its pixels. The index modulo 4
            // picks the colour channel, as the bytes run R, G, B, A: a red byte of 200 with a red
            // factor of 0.5 becomes 100.
            std::vector<std::uint8_t> pixels = aMaterial.Texture->GetPixels();
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = channel(static_cast<float>(pixels[i]) / 255.0f * colour[i % 4]);
            return UTexture2D::CreateFromRawColor(aOuter, FString(), aMaterial.Texture->GetSizeX(),
                                                  aMaterial.Texture->GetSizeY(), std::move(pixels));
        }
        // Four by four texels of four bytes each, all of the one colour.
        std::vector<std::uint8_t> pixels(4 * 4 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = channel(colour[i % 4]);
        return UTexture2D::CreateFromRawColor(aOuter, FString(), 4, 4, std::move(pixels));
    }

    UMaterialInstanceConstant* MakeSourceMaterial(UObject* aOuter, const std::vector<FString>& aParameters,
                                                  UTexture2D* aTexture)
    {
        // Every name gets the same texture, so it can be looked up under whichever atlas parameter
        // is asked for. No parent is set here, unlike the group materials made in appLoadBodySet.
        auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), aOuter);
        if (material == nullptr)
            return nullptr;
        for (const FString& parameter : aParameters)
            material->SetTextureParameterValue(FName(parameter), aTexture);
        return material;
    }

    std::vector<FString> ParameterNames(const UBodySet& aBodySet)
    {
        // Collects the names from the Atlas lines of all groups, not from the Parameter lines. A
        // name used by several groups appears once, where it was first met.
        std::vector<FString> names;
        for (const FBodyGroup& group : aBodySet.Groups)
            for (const FTextureAtlas& atlas : group.Atlases)
                if (std::find(names.begin(), names.end(), atlas.ParameterName) == names.end())
                    names.push_back(atlas.ParameterName);
        return names;
    }

    FString Wide(const std::string& aText)
    {
        return DRX::widen(aText);
    }

    // "<keyword> <s1> <s2> <s3> <anim set path>" into aEntries; false with aError.
    bool ReadAnimSetEntry(const FString& aPath, const FStatement& aStatement, std::vector<FBodyAnimSetEntry>& aEntries,
                          std::wstring& aError)
    {
        // Callers have checked that the statement has five words: the keyword, three selectors at
        // 1 to 3 and the path at 4. AnimSet and SocketAnimSet lines share this layout.
        std::int32_t selectors[3] = {};
        for (std::size_t i = 0; i < 3; ++i)
            if (!ParseInt(aStatement.Words[i + 1], 0, 255, selectors[i]))
            {
                aError = LineError(aPath, aStatement, L"an anim set needs three selectors from 0 to 255");
                return false;
            }
        if (aEntries.size() >= MaxEntries)
        {
            aError = LineError(aPath, aStatement, L"too many anim sets");
            return false;
        }
        // A placeholder counts as missing, so a wrong path fails the whole file with its line
        // number instead of leaving an entry that has no real animations.
        UAnimSet* animations = appLoadAnimSet(Wide(aStatement.Words[4]));
        if (animations == nullptr || animations->bPlaceholder)
        {
            aError = LineError(aPath, aStatement, L"no anim set " + Wide(aStatement.Words[4]));
            return false;
        }
        aEntries.push_back({static_cast<std::uint8_t>(selectors[0]), static_cast<std::uint8_t>(selectors[1]),
                            static_cast<std::uint8_t>(selectors[2]), 0, animations});
        return true;
    }

    // The path of "<keyword> <path>" when every element of it is one a path
    // may hold (the tree is loaded when a pawn is first dressed with it).
    bool ReadTreeName(const FString& aPath, const FStatement& aStatement, FString& aName, std::wstring& aError)
    {
        const FString name = Wide(aStatement.Words[1]);
        std::wistringstream elements(name);
        // The trailing dot needs a test of its own: getline gives no last empty element, so "A.B."
        // would pass as A and B. An empty element in the middle, as in "A..B", does come out of
        // getline and is judged by ElementProblem.
        bool good = !name.empty() && name.back() != L'.';
        for (FString element; good && std::getline(elements, element, L'.');)
            good = FObjectPath::ElementProblem(element) == nullptr;
        if (!good)
        {
            aError = LineError(aPath, aStatement, L"an animation tree is named Package.Group.Name");
            return false;
        }
        // Written only when the whole name is good. The callers use an empty name as the sign that
        // no tree was given yet.
        aName = name;
        return true;
    }
}

void UBodySet::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    // Each object pointer the set holds has to be reported here. A pointer field added to the set
    // or its entries needs a line too, or its object can be collected while the set still points
    // at it.
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, SkeletalMesh);
    for (const FBodyGroup& group : Groups)
        AddReferencedObject(aObjects, group.ParentMaterial);
    for (const FBodyAnimSetEntry& entry : AnimSetEntries)
        AddReferencedObject(aObjects, entry.AnimSet);
    AddReferencedObject(aObjects, AnimTree);
}

void UBodyComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    // The visualizations are plain structs inside vectors, so the component reports for them, down
    // to the override of each mesh slot and the material value of each particle parameter.
    Super::AddReferencedObjects(aObjects);
    for (const FBodyVisualization& visualization : Visualizations)
    {
        // Both places are reported because PostLoad can move the body set from the single pointer
        // into the list.
        AddReferencedObject(aObjects, visualization.BodySet);
        for (UBodySet* set : visualization.BodySets)
            AddReferencedObject(aObjects, set);
        for (const FBodyMesh& mesh : visualization.Meshes)
        {
            AddReferencedObject(aObjects, mesh.SkeletalMesh);
            for (const FBodyMeshUV& uv : mesh.UVs)
                AddReferencedObject(aObjects, uv.MaterialOverride);
        }
        for (const FBodyMaterial& material : visualization.Materials)
            AddReferencedObject(aObjects, material.Material);
        for (const FBodySocket& socket : visualization.Sockets)
        {
            AddReferencedObject(aObjects, socket.SkeletalMesh);
            AddReferencedObject(aObjects, socket.StaticMesh);
            AddReferencedObject(aObjects, socket.AnimTree);
            for (const FBodyAnimSetEntry& entry : socket.AnimSetEntries)
                AddReferencedObject(aObjects, entry.AnimSet);
        }
        for (const FBodyParticle& particle : visualization.Particles)
        {
            AddReferencedObject(aObjects, particle.Template);
            for (const FBodyParticleParam& parameter : particle.Parameters)
                AddReferencedObject(aObjects, parameter.MaterialValue);
        }
        for (const FComponentSlotData& data : visualization.SlotData)
            AddReferencedObject(aObjects, data.Data);
        for (const FBodyMaterialItem& item : visualization.MaterialItems)
            AddReferencedObject(aObjects, item.Material);
    }
}

UMaterial* appBodyBaseMaterial(const std::vector<FString>& aParameterNames)
{
    // Keyed by the names in their order, so the lists A, B and B, A lead to two materials. Groups
    // with equal lists share one, also across body sets. This map is separate from Loaded, and
    // appResetBodySets does not touch it.
    static std::map<std::vector<FString>, FCachedObject> bases;
    if (const auto found = bases.find(aParameterNames); found != bases.end())
    {
        // The same test as in FindLoaded: the pointer is used only if the object table still holds
        // it at the remembered index.
        UObject* live = UObject::GetObjectAt(found->second.Index);
        if (live == found->second.Object && live != nullptr)
            return static_cast<UMaterial*>(live);
        bases.erase(found);
    }
    auto* material = ConstructObject<UMaterial>(UMaterial::StaticClass());
    if (material == nullptr)
        return nullptr;
    material->AddToRoot();
    // The 64 bytes of 255 make 4 by 4 opaque white texels. Every parameter starts with this
    // texture and keeps it until a material instance sets its own.
    UTexture2D* white = UTexture2D::CreateFromRawColor(material, L"White", 4, 4, std::vector<std::uint8_t>(64, 255));
    for (const FString& name : aParameterNames)
        material->AddTextureParameter(FName(name), white);
    bases[aParameterNames] = {material, material->GetIndex()};
    return material;
}

UBodySet* appLoadBodySet(const FString& aPath, std::wstring& aError)
{
    // A loaded path is answered from memory, so an edited file is not read again until
    // appResetBodySets has run.
    if (UBodySet* found = FindLoaded<UBodySet>(aPath))
        return found;
    std::vector<FStatement> statements;
    if (!ReadStatements(aPath, ".bodyset", statements, aError))
        return nullptr;
    auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass());
    if (set == nullptr)
    {
        aError = aPath + L": cannot be made";
        return nullptr;
    }
    set->SourcePath = aPath;
    // Runs in step with set->Groups: the list at index n belongs to group n. The parent materials
    // are made from these lists after the last line.
    std::vector<std::vector<FString>> parameters;
    std::size_t atlasBytes = 0;
    for (const FStatement& statement : statements)
    {
        const std::string& keyword = statement.Words[0];
        const std::size_t count = statement.Words.size();
        // Lines that belong to a group need one above them. Before the first Group they fall
        // through to the last branch and fail as not understood, as does a known keyword with the
        // wrong number of words.
        const bool inGroup = !set->Groups.empty();
        if (keyword == "RefMesh" && count == 2)
        {
            set->RefMeshPath = Wide(statement.Words[1]);
            // A null mesh is not an error at this point; RefMeshPath keeps the name in either
            // case.
            set->SkeletalMesh = appLoadSkeletalMesh(set->RefMeshPath);
        }
        else if (keyword == "Group" && count == 2)
        {
            if (set->Groups.size() >= MaxGroups)
            {
                aError = LineError(aPath, statement, L"too many groups");
                return nullptr;
            }
            set->Groups.push_back(FBodyGroup{Wide(statement.Words[1]), nullptr, {}, {}, {}});
            // Added together with the group, or the two lists would no longer share their indices.
            parameters.emplace_back();
        }
        else if (keyword == "Parameter" && count == 2 && inGroup)
        {
            if (parameters.back().size() >= MaxEntries)
            {
                aError = LineError(aPath, statement, L"too many parameters");
                return nullptr;
            }
            parameters.back().push_back(Wide(statement.Words[1]));
            set->Groups.back().ParameterNames.push_back(parameters.back().back());
        }
        else if (keyword == "Atlas" && count == 4 && inGroup)
        {
            // Width and Height start at 0 and are filled by ParseInt, which admits 0 as a size.
            FTextureAtlas atlas{Wide(statement.Words[1]), 0, 0};
            if (!ParseInt(statement.Words[2], 0, MaxAtlasSize, atlas.Width) ||
                !ParseInt(statement.Words[3], 0, MaxAtlasSize, atlas.Height) ||
                set->Groups.back().Atlases.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement, L"an atlas needs a width and a height from 0 to 4096");
                return nullptr;
            }
            // Summed over all groups of the set. Each side is at most 4096, so one atlas adds at
            // most 64 MiB, and the check after every addition keeps the sum far from overflowing.
            // A 2048 by 2048 atlas takes 16 MiB: four fit exactly, a fifth is refused.
            atlasBytes += static_cast<std::size_t>(atlas.Width) * static_cast<std::size_t>(atlas.Height) * 4;
            if (atlasBytes > MaxAtlasBytes)
            {
                aError = LineError(aPath, statement, L"the body set's atlases take more than 64 MiB");
                return nullptr;
            }
            set->Groups.back().Atlases.push_back(atlas);
        }
        else if (keyword == "Slot" && count == 6 && inGroup)
        {
            FBodySlot slot;
            slot.Name = Wide(statement.Words[1]);
            // The compositors scale the fractions to texels: outside 0 ... 1
            // a value would overflow the atlas and the integer it becomes.
            const auto fraction = [](const std::string& aText, float& aValue) {
                return ParseFloat(aText, aValue) && aValue >= 0.0f && aValue <= 1.0f;
            };
            if (!fraction(statement.Words[2], slot.Left) || !fraction(statement.Words[3], slot.Top) ||
                !fraction(statement.Words[4], slot.Right) || !fraction(statement.Words[5], slot.Bottom) ||
                set->Groups.back().Slots.size() >= MaxSlotsPerGroup)
            {
                aError = LineError(aPath, statement,
                                   L"a slot needs four fractions from 0 to 1: left, top, right, bottom");
                return nullptr;
            }
            // Both indices count from 0. The second is taken before the slot is added, so it is
            // the slot's own position: the third slot of the second group gets 1 and 2.
            slot.GroupIndex = static_cast<std::int32_t>(set->Groups.size() - 1);
            slot.IndexInGroup = static_cast<std::int32_t>(set->Groups.back().Slots.size());
            set->Groups.back().Slots.push_back(slot);
        }
        else if (keyword == "AnimSet" && count == 5)
        {
            if (!ReadAnimSetEntry(aPath, statement, set->AnimSetEntries, aError))
                return nullptr;
        }
        else if (keyword == "AnimTree" && count == 2)
        {
            // ReadTreeName refuses an empty name, so an empty AnimTreeName reliably means that no
            // such line has come yet.
            if (!set->AnimTreeName.empty())
            {
                aError = LineError(aPath, statement, L"a second AnimTree");
                return nullptr;
            }
            if (!ReadTreeName(aPath, statement, set->AnimTreeName, aError))
                return nullptr;
        }
        else if ((keyword == "TrackNode" || keyword == "JumpNode") && count == 2)
        {
            // Both keywords follow the same rules and differ only in the list they fill. The
            // reference avoids a copy, so the name lands in the set itself.
            std::vector<FName>& names = keyword == "TrackNode" ? set->TrackedNodeNames : set->JumpSequenceNodeNames;
            if (names.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement, L"too many " + Wide(keyword) + L" lines");
                return nullptr;
            }
            names.push_back(FName(Wide(statement.Words[1])));
        }
        else if (keyword == "AimSocket" && count == 2)
        {
            // A repeated line replaces the earlier name, whereas a second AnimTree is an error.
            set->AimSocketName = FName(Wide(statement.Words[1]));
        }
        else
        {
            aError = LineError(aPath, statement, L"not understood: " + Wide(keyword));
            return nullptr;
        }
    }
    // A second pass, because a group's parameter list is complete only when all lines are read. A
    // group without Parameter lines keeps a null ParentMaterial.
    for (std::size_t group = 0; group < set->Groups.size(); ++group)
    {
        if (parameters[group].empty())
            continue;
        // Each group gets an instance of its own, owned by the set, even where several of them
        // share one base material.
        auto* parent = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), set);
        if (parent != nullptr)
            parent->SetParent(appBodyBaseMaterial(parameters[group]));
        set->Groups[group].ParentMaterial = parent;
    }
    // Reached only when every line was accepted. On the earlier returns nothing roots the partly
    // filled set, so it is left to the collector.
    Remember(aPath, set);
    return set;
}

namespace
{
    // The data object of a "SlotData" statement, owned by aComponent; null
    // for a key not known, given twice or with a bad value.
    UComponentKismetData* ReadSlotData(UBodyComponent& aComponent, const FStatement& aStatement)
    {
        // Made before the words are checked. When one of them is bad, null is returned and nothing
        // keeps the object.
        auto* data = ConstructObject<UComponentKismetData>(UComponentKismetData::StaticClass(), &aComponent);
        if (data == nullptr)
            return nullptr;
        // Word 1, the data name, is not stored in the object; the caller pairs it with the
        // returned pointer. The caller has also checked that word 2 exists.
        data->SlotName = Wide(aStatement.Words[2]);
        std::set<std::string> seen;
        for (std::size_t k = 3; k < aStatement.Words.size(); ++k)
        {
            const std::string& word = aStatement.Words[k];
            const std::size_t equals = word.find('=');
            const std::string key = word.substr(0, equals);
            // Only the first equals sign splits the word, so "Vector=(X=1,Y=2,Z=3)" gives the key
            // Vector and the value "(X=1,Y=2,Z=3)". Words end at white space, so a value cannot
            // contain any.
            const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
            // Covers two cases: a word without an equals sign, and a key that insert reports as
            // already seen.
            if (equals == std::string::npos || !seen.insert(key).second)
                return nullptr;
            std::int32_t input = 0;
            bool good = true;
            if (key == "Input")
            {
                good = ParseInt(value, 0, 255, input);
                // ParseInt leaves input at 0 when it fails, and the object is then dropped a few
                // lines below.
                data->InputNumber = static_cast<std::uint8_t>(input);
            }
            else if (key == "Float")
                good = ParseFloat(value, data->FloatValue);
            else if (key == "String")
                data->StringValue = Wide(value);
            else if (key == "Name" || key == "Name2")
            {
                // Both names must be valid as elements of an object path; String values are taken
                // as they are.
                good = FObjectPath::ElementProblem(Wide(value)) == nullptr;
                (key == "Name" ? data->NameValue : data->Name2Value) = Wide(value);
            }
            else if (key == "Vector")
                good = MapValue::ParseVector(Wide(value), data->VectorValue);
            else
                good = false;
            if (!good)
                return nullptr;
        }
        return data;
    }
}

namespace
{
    // What follows a "Socket" line for its skeletal mesh; false with aError.
    bool ReadSocketStatement(const FString& aPath, const FStatement& aStatement, FBodySocket& aSocket,
                             std::wstring& aError)
    {
        const std::string& keyword = aStatement.Words[0];
        const std::size_t count = aStatement.Words.size();
        // These lines describe how a skeletal mesh is animated, so they are refused for a socket
        // that has a static mesh only or whose skeletal mesh came back null.
        if (aSocket.SkeletalMesh == nullptr)
        {
            aError = LineError(aPath, aStatement, Wide(keyword) + L" for a socket without a skeletal mesh");
            return false;
        }
        if (keyword == "SocketAnimSet" && count == 5)
            return ReadAnimSetEntry(aPath, aStatement, aSocket.AnimSetEntries, aError);
        // The limit is part of the condition, so a 65th name falls through to the error at the
        // end.
        if (keyword == "SocketTrackNode" && count == 2 && aSocket.TrackedNodeNames.size() < MaxEntries)
        {
            aSocket.TrackedNodeNames.push_back(FName(Wide(aStatement.Words[1])));
            return true;
        }
        if (keyword == "SocketAnimTree" && count == 2)
        {
            // Sharing the character's pose, the mesh plays no tree of its own.
            if (!aSocket.AnimTreeName.empty() || (aSocket.Flags & FBodySocket::ShareAnims) != 0)
            {
                aError = LineError(aPath, aStatement, L"a socket's tree once, and none for ShareAnims");
                return false;
            }
            return ReadTreeName(aPath, aStatement, aSocket.AnimTreeName, aError);
        }
        aError = LineError(aPath, aStatement, L"not understood: " + Wide(keyword));
        return false;
    }
}

UBodyComponent* appLoadBodyComponent(const FString& aPath, std::wstring& aError)
{
    // Served from memory when the path was loaded before, along with the body sets and materials
    // the component refers to.
    if (UBodyComponent* found = FindLoaded<UBodyComponent>(aPath))
        return found;
    std::vector<FStatement> statements;
    if (!ReadStatements(aPath, ".bodycomponent", statements, aError))
        return nullptr;
    auto* component = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass());
    if (component == nullptr)
    {
        aError = aPath + L": cannot be made";
        return nullptr;
    }
    component->SourcePath = aPath;
    for (const FStatement& statement : statements)
    {
        const std::string& keyword = statement.Words[0];
        const std::size_t count = statement.Words.size();
        // Every line except Weapon and Visualization adds to the latest visualization; before the
        // first one they end in the last branch.
        const bool inVisualization = !component->Visualizations.empty();
        if (keyword == "Weapon" && count == 2)
        {
            std::int32_t type = 0;
            if (!ParseInt(statement.Words[1], 0, 255, type))
            {
                aError = LineError(aPath, statement, L"a weapon type is a number from 0 to 255");
                return nullptr;
            }
            component->WeaponType = static_cast<std::uint8_t>(type);
        }
        else if (keyword == "Visualization" && count == 3)
        {
            FBodyVisualization visualization;
            // Kept apart from aError so that the body set's own message, with its path and line,
            // can be placed inside the message for this line. It stays empty when the set loaded
            // and the priority or the count was at fault, and the general text is used.
            std::wstring setError;
            visualization.BodySet = appLoadBodySet(Wide(statement.Words[1]), setError);
            if (visualization.BodySet == nullptr || !ParseInt(statement.Words[2], -1000000, 1000000, visualization.Priority) ||
                component->Visualizations.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement,
                                   setError.empty() ? L"a visualization needs a body set and a priority" : setError);
                return nullptr;
            }
            component->Visualizations.push_back(std::move(visualization));
        }
        else if (keyword == "Mesh" && count >= 2 && inVisualization && count - 2 <= MaxEntries)
        {
            FBodyVisualization& visualization = component->Visualizations.back();
            FBodyMesh mesh;
            mesh.MeshPath = Wide(statement.Words[1]);
            mesh.SkeletalMesh = appLoadSkeletalMesh(mesh.MeshPath);
            // The body set cannot be null here: the Visualization branch refuses a null one, and
            // PostLoad, which may move it away, runs only after the loop.
            const std::vector<FString> names = ParameterNames(*visualization.BodySet);
            for (std::size_t k = 2; k < count; ++k)
            {
                FBodyMeshUV uv;
                uv.SlotName = Wide(statement.Words[k]);
                // The slot names follow the mesh's materials by position. In "Mesh M Torso Legs",
                // Torso is word 2 and takes material 0, Legs is word 3 and takes material 1.
                const std::size_t material = k - 2;
                // A slot beyond the mesh's materials, or for a mesh that did not load, is still
                // added but with a null override.
                if (mesh.SkeletalMesh != nullptr && material < mesh.SkeletalMesh->Materials.size())
                    uv.MaterialOverride = MakeSourceMaterial(
                        component, names, BakeMaterialTexture(component, mesh.SkeletalMesh->Materials[material]));
                mesh.UVs.push_back(uv);
            }
            visualization.Meshes.push_back(std::move(mesh));
        }
        else if (keyword == "Material" && count == 3 && inVisualization)
        {
            FBodyVisualization& visualization = component->Visualizations.back();
            UTexture2D* texture = appLoadWorldTexture(Wide(statement.Words[2]));
            FBodyMaterial material;
            material.SlotName = Wide(statement.Words[1]);
            material.TexturePath = Wide(statement.Words[2]);
            // The texture is registered under every atlas parameter name of the body set, as it is
            // for the materials baked from meshes.
            material.Material = MakeSourceMaterial(component, ParameterNames(*visualization.BodySet), texture);
            visualization.Materials.push_back(material);
        }
        else if (keyword == "Socket" && (count == 5 || (count == 6 && statement.Words[5] == "ShareAnims")) &&
                 inVisualization && component->Visualizations.back().Sockets.size() < MaxEntries)
        {
            FBodySocket socket;
            socket.SlotName = Wide(statement.Words[1]);
            socket.SocketName = Wide(statement.Words[2]);
            // A dash stands for no mesh: the path stays empty and the pointer null. The same holds
            // for the static mesh in word 4.
            if (statement.Words[3] != "-")
            {
                socket.SkeletalMeshPath = Wide(statement.Words[3]);
                socket.SkeletalMesh = appLoadSkeletalMesh(socket.SkeletalMeshPath);
            }
            if (statement.Words[4] != "-")
            {
                socket.StaticMeshPath = Wide(statement.Words[4]);
                socket.StaticMesh = appLoadStaticMesh(socket.StaticMeshPath);
            }
            // The branch condition admits a sixth word only if it is ShareAnims, so the count
            // alone decides. The flag has to be on the socket before a SocketAnimTree line is
            // read, since that line is refused when it is set.
            socket.Flags = count == 6 ? FBodySocket::ShareAnims : 0u;
            component->Visualizations.back().Sockets.push_back(socket);
        }
        else if ((keyword == "SocketAnimTree" || keyword == "SocketAnimSet" || keyword == "SocketTrackNode") &&
                 inVisualization && !component->Visualizations.back().Sockets.empty())
        {
            // Goes to the last socket of the last visualization, so these lines have to follow
            // their Socket line before another one begins.
            if (!ReadSocketStatement(aPath, statement, component->Visualizations.back().Sockets.back(), aError))
                return nullptr;
        }
        else if (keyword == "Particle" && count == 4 && inVisualization &&
                 component->Visualizations.back().Particles.size() < MaxEntries)
        {
            FBodyParticle particle;
            particle.SlotName = Wide(statement.Words[1]);
            particle.SocketName = Wide(statement.Words[2]);
            particle.TemplatePath = Wide(statement.Words[3]);
            particle.Template = appLoadParticleSystem(particle.TemplatePath);
            component->Visualizations.back().Particles.push_back(particle);
        }
        else if (keyword == "Sound" && count == 4 && inVisualization &&
                 component->Visualizations.back().Sounds.size() < MaxEntries)
        {
            // Kept as three texts; unlike meshes and particles, nothing is loaded at this point.
            component->Visualizations.back().Sounds.push_back(
                {Wide(statement.Words[1]), Wide(statement.Words[2]), Wide(statement.Words[3])});
        }
        else if (keyword == "SlotData" && count >= 3 && inVisualization)
        {
            // The whole statement is checked here, and a failure or a full list gives the one
            // message that describes the format.
            UComponentKismetData* data = ReadSlotData(*component, statement);
            if (data == nullptr || component->Visualizations.back().SlotData.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement,
                                   L"slot data is SlotData <data name> <slot name> with at most one each of Input=0-255, "
                                   L"Float=, String=, Name=, Name2=, Vector=(X=,Y=,Z=)");
                return nullptr;
            }
            component->Visualizations.back().SlotData.push_back(FComponentSlotData{Wide(statement.Words[1]), data});
        }
        else if ((keyword == "Attach" || keyword == "ParticleItem") && count == 3 && inVisualization)
        {
            FBodyVisualization& visualization = component->Visualizations.back();
            // The two kinds of item have the same form and limit and differ only in the list they
            // go to.
            auto& items = keyword == "Attach" ? visualization.AttachedMeshes : visualization.ParticleItems;
            if (items.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement, L"too many items");
                return nullptr;
            }
            items.push_back(FBodyAttachedItem{Wide(statement.Words[1]), Wide(statement.Words[2])});
        }
        else if (keyword == "MaterialItem" && count == 3 && inVisualization)
        {
            FBodyVisualization& visualization = component->Visualizations.back();
            const FString group = Wide(statement.Words[2]);
            // With a null body set the iterator is a default one that must not be compared with a
            // real end; the test below looks at BodySet first and stops there.
            const auto found = visualization.BodySet == nullptr
                                   ? std::vector<FBodyGroup>::const_iterator()
                                   : std::find_if(visualization.BodySet->Groups.begin(), visualization.BodySet->Groups.end(),
                                                  [&group](const FBodyGroup& aGroup) { return aGroup.Name == group; });
            if (visualization.BodySet == nullptr || found == visualization.BodySet->Groups.end() ||
                visualization.MaterialItems.size() >= MaxEntries)
            {
                aError = LineError(aPath, statement, L"a material item names a group of the visualization's body set");
                return nullptr;
            }
            // Takes the group's finished parent material, which is null for a group without
            // Parameter lines. The group name is stored beside it.
            visualization.MaterialItems.push_back(FBodyMaterialItem{Wide(statement.Words[1]), found->ParentMaterial, group});
        }
        else
        {
            aError = LineError(aPath, statement, L"not understood: " + Wide(keyword));
            return nullptr;
        }
    }
    // Runs after the loop because Mesh, Material and MaterialItem lines read
    // visualization.BodySet, which this call can clear.
    component->PostLoad();
    Remember(aPath, component);
    return component;
}

void UBodyComponent::PostLoad()
{
    // Outside the editor the single BodySet pointer stays where the loader put it.
    if (!GIsEditor)
        return;
    bool changed = false;
    for (FBodyVisualization& visualization : Visualizations)
        if (visualization.BodySet != nullptr && visualization.BodySets.empty())
        {
            // Moves the single body set into the list. A second run finds BodySet null, changes
            // nothing and so does not mark the package dirty again.
            visualization.BodySets.push_back(visualization.BodySet);
            visualization.BodySet = nullptr;
            changed = true;
        }
    // Only a real move marks the package, and only if the component has one.
    if (UPackage* package = changed ? appGetOutermostPackage(this) : nullptr)
        package->SetDirtyFlag(true);
}

bool FBodyVisualization::AppliesTo(const UBodySet* aBodySet) const
{
    // Looks at both the pointer and the list, so the answer is the same before and after PostLoad.
    // A null argument is refused first, since BodySet is itself null after the move and would
    // otherwise match.
    return aBodySet != nullptr &&
           (BodySet == aBodySet || std::find(BodySets.begin(), BodySets.end(), aBodySet) != BodySets.end());
}

void UComponentKismetData::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ObjectValue);
    AddReferencedObject(aObjects, Recoil);
}

FComponentSlotMap BuildComponentSlotData(const std::vector<UBodyComponent*>& aComponents, const UBodySet* aBodySet)
{
    FComponentSlotMap slots;
    for (const UBodyComponent* component : aComponents)
    {
        if (component == nullptr)
            continue;
        // Takes the first visualization in file order that applies to the body set. Later ones of
        // the same component are not used, and Priority is not consulted.
        const auto entry = std::find_if(component->Visualizations.begin(), component->Visualizations.end(),
                                        [aBodySet](const FBodyVisualization& aEntry) { return aEntry.AppliesTo(aBodySet); });
        // A component with nothing for this body set adds no slots.
        if (entry == component->Visualizations.end())
            continue;
        for (const FComponentSlotData& pair : entry->SlotData)
        {
            if (pair.Data == nullptr || pair.DataName.empty())
                continue;
            // Filed by slot first and by data name second; the entry for a slot is made when its
            // first data arrives.
            auto& byName = slots[pair.Data->SlotName];
            const auto [first, last] = byName.equal_range(pair.DataName);
            // Different objects may share a slot and a data name, and all of them are kept. Only
            // the same object is not filed twice: a component that occurs twice in aComponents
            // adds its data once.
            if (std::none_of(first, last, [&pair](const auto& aFiled) { return aFiled.second == pair.Data; }))
                byName.emplace(pair.DataName, pair.Data);
        }
    }
    return slots;
}

void appResetBodySets()
{
    for (auto& [path, entry] : Loaded())
    {
        // Only an object still found at its index is unrooted; the pointer of one that is gone
        // must not be touched.
        UObject* live = UObject::GetObjectAt(entry.Index);
        if (live == entry.Object && live != nullptr)
            live->RemoveFromRoot();
    }
    // Unrooting destroys nothing, so a body set still in use lives on. Loading its path again
    // makes a new object, and AppliesTo compares pointers, so components that refer to the old set
    // do not match the new one.
    Loaded().clear();
}
