// Body sets and body components: what a character is composed of.
//
// A body set names the reference skeletal mesh (its skeleton is every
// composited mesh's) and its material groups; a group has a parent material,
// the body slots (rectangles of the group's atlas, as fractions) and the
// texture atlases (the size of each texture parameter's atlas). A body
// component holds visualizations, each for one or more body sets with a
// priority: its meshes (each with one UV entry per mesh material, naming the
// body slot that material goes into) and its loose materials.
//
// Content files of our own (object paths resolve under content/):
//   "<Package>.<Group>.<Name>" -> <Name>.bodyset or <Name>.bodycomponent.
// A body set file, one statement a line ('#' starts a comment):
//   RefMesh <skeletal mesh path>
//   Group <name>                       starts a group
//   Parameter <name>                   a texture parameter of the group's material
//   Atlas <parameter> <width> <height>
//   Slot <name> <left> <top> <right> <bottom>   fractions from 0 to 1
//   AnimSet <selector 1> <selector 2> <selector 3> <anim set path>
//                                      0-255 each, 0 matches any value; the
//                                      pawn's mesh plays the matching sets
//   TrackNode <node name>              a node of the tree the pawn files by name
//   JumpNode <node name>               a sequence node the jump plays first
//   AimSocket <socket name>            where others aim at this body
//   AnimTree <animation tree path>     the pawn's tree (once; none: the mesh
//                                      keeps what it plays)
// A body component file:
//   Weapon <type>                      0-255, 0 (the default) for none
//   Visualization <body set path> <priority>
//   Mesh <skeletal mesh path> <slot>...    one slot per material of the mesh
//   Material <slot> <texture path>     a material painted into the slot
//   Socket <slot> <socket> <skeletal mesh path|-> <static mesh path|-> [ShareAnims]
//                                      meshes of their own at a socket of the character
//                                      (ShareAnims: the skeletal mesh plays the
//                                      character's pose); for its skeletal mesh:
//   SocketAnimTree <animation tree path>   its own tree (not with ShareAnims)
//   SocketAnimSet <s1> <s2> <s3> <anim set path>  as AnimSet, for its tree
//   SocketTrackNode <node name>        a node of its tree the pawn files
//   Particle <slot> <socket> <particle system path>
//   Sound <slot> <socket> <sound event path>
// (the slot of a socket, particle or sound element is claimed like a mesh's)
//   SlotData <data name> <slot name> [Key=Value]...
//                                      data for the level script (below)
//   Attach <name> <component name>     an attached-mesh item of the visualization
//   ParticleItem <name> <component name>  a particle item
//   MaterialItem <name> <group>        a material item: the body set's parent
//                                      material of that group
// The keys of SlotData (each once, none required): Input=<0-255> (0 any
// input; n only when input n - 1 was pulsed), Float=<number>,
// String=<text without blanks>, Name=<name>, Name2=<name>,
// Vector=(X=..,Y=..,Z=..).
// A mesh's material k becomes its UV entry k's material: an instance whose
// texture parameters (every parameter of the body sets' groups) are the
// mesh material's texture multiplied by its colour, or, without a texture,
// a 4 x 4 texture of the colour.
//
// Loaded once per path, kept (rooted) until appResetBodySets. Game thread.
#pragma once

#include "entities/ComponentSlotData.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <string>
#include <vector>

class UAnimSet;
class UAnimTree;
class UMaterial;
class UParticleSystem;
class UStaticMesh;
class UMaterialInstanceConstant;
class USkeletalMesh;
class UTexture2D;
class UBodySet;

// A body set's slots are written once, by the reader, and only read after:
// the compositing tasks of several appearances read them on workers at
// once. What one appearance claims of them is its loader's.
struct FBodySlot
{
    FString Name;
    // Fractions of the atlas.
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
    std::int32_t GroupIndex = 0;
    std::int32_t IndexInGroup = 0;
};

struct FTextureAtlas
{
    FString ParameterName;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

struct FBodyGroup
{
    FString Name;
    UMaterialInstanceConstant* ParentMaterial = nullptr;
    std::vector<FBodySlot> Slots;
    std::vector<FTextureAtlas> Atlases;
    // The texture parameters of the group's material, as the file names them.
    std::vector<FString> ParameterNames;
};

struct FBodyMeshUV
{
    FString SlotName;
    std::vector<FString> ExtraSlotNames;
    // The material of this entry instead of the mesh's; may be null.
    UObject* MaterialOverride = nullptr;
};

struct FBodyMesh
{
    USkeletalMesh* SkeletalMesh = nullptr;
    std::vector<FBodyMeshUV> UVs;
    // The paths as the file names them: what the editor writes back.
    FString MeshPath;
};

struct FBodyMaterial
{
    FString SlotName;
    UObject* Material = nullptr;
    FString TexturePath;
};

// An animation set and the selectors of the pawns that play it (body
// state, range, weapon stance; 0 matches any value).
struct FBodyAnimSetEntry
{
    std::uint8_t Selector1 = 0;
    std::uint8_t Selector2 = 0;
    std::uint8_t Selector3 = 0;
    std::uint8_t Spare = 0;
    UAnimSet* AnimSet = nullptr;
};

// A mesh of its own at a socket of the character. Its skeletal mesh is the
// pawn's attached mesh: the pawn plays its anim sets and files its tracked
// nodes like its own.
struct FBodySocket
{
    static constexpr std::uint32_t ShareAnims = 0x1;

    FString SlotName;
    FString SocketName;
    FString AnimTreeName;
    std::vector<FBodyAnimSetEntry> AnimSetEntries;
    // Bit 0 (ShareAnims): the mesh plays its parent's animation.
    std::uint32_t Flags = 0;
    // Loaded by the first appearance that attaches the mesh (the template
    // the attached component's tree is made as); null before.
    UAnimTree* AnimTree = nullptr;
    std::vector<FName> TrackedNodeNames;
    USkeletalMesh* SkeletalMesh = nullptr;
    UStaticMesh* StaticMesh = nullptr;
    // Empty for "-".
    FString SkeletalMeshPath;
    FString StaticMeshPath;
};

struct FBodyParticleParam
{
    enum Type : std::uint8_t
    {
        Scalar = 1,
        Vector = 2,
        Colour = 3,
        Actor = 4,
        Material = 5
    };
    FName Name;
    float ScalarValue = 0.0f;
    FVector VectorValue;
    std::uint8_t ColourValue[4] = {0, 0, 0, 255}; // R, G, B, A
    UObject* MaterialValue = nullptr;
    std::uint8_t Kind = 0;
};

struct FBodyParticle
{
    FString SlotName;
    FString SocketName;
    UParticleSystem* Template = nullptr;
    // Bit 0: passed to the component (its primitive flag 4).
    std::uint32_t Flags = 0;
    std::vector<FBodyParticleParam> Parameters;
    FString TemplatePath;
};

struct FBodySound
{
    FString SlotName;
    FString SocketName;
    FString SoundEventName;
};

// The lists in this order are the order every pass of the body
// visualization manager visits them.
// A body component's data for the level script (the component-slot action
// writes its values into its variables), filed under SlotName.
class UComponentKismetData : public UObject
{
    DECLARE_CLASS(UComponentKismetData, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SlotName;
    // 0: any input; n: only when input n - 1 was pulsed.
    std::uint8_t InputNumber = 0;
    UObject* ObjectValue = nullptr;
    float FloatValue = 0.0f;
    FString StringValue;
    FString NameValue;
    FString Name2Value;
    FVector VectorValue;
    // A recoil description (URecoil); none from the files.
    UObject* Recoil = nullptr;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

struct FComponentSlotData
{
    FString DataName;
    UComponentKismetData* Data = nullptr;
};

// An attached-mesh or particle item: what the level script calls it and
// the name of the component attached for it.
struct FBodyAttachedItem
{
    FString Name;
    FString ComponentName;
};

// A material item: the materials of a pawn's mesh made from Material.
struct FBodyMaterialItem
{
    FString Name;
    UMaterialInstanceConstant* Material = nullptr;
    FString GroupName;
};

struct FBodyVisualization
{
    UBodySet* BodySet = nullptr;
    std::vector<UBodySet*> BodySets;
    std::int32_t Priority = 0;
    std::vector<FBodyMesh> Meshes;
    std::vector<FBodyMaterial> Materials;
    std::vector<FBodySocket> Sockets;
    std::vector<FBodyParticle> Particles;
    std::vector<FBodySound> Sounds;
    std::vector<FComponentSlotData> SlotData;
    std::vector<FBodyAttachedItem> AttachedMeshes;
    std::vector<FBodyAttachedItem> ParticleItems;
    std::vector<FBodyMaterialItem> MaterialItems;

    // Whether the visualization is for aBodySet (its body set or one of its list).
    bool AppliesTo(const UBodySet* aBodySet) const;
};

class UBodySet : public UObject
{
    DECLARE_CLASS(UBodySet, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SourcePath;
    USkeletalMesh* SkeletalMesh = nullptr;
    FString RefMeshPath;
    // Filled once; slot records are referred to by address from then on.
    std::vector<FBodyGroup> Groups;
    // Read by the game pawn that wears the body set.
    std::vector<FName> TrackedNodeNames;
    std::vector<FName> JumpSequenceNodeNames;
    std::vector<FBodyAnimSetEntry> AnimSetEntries;
    FName AimSocketName;
    // The pawn's animation tree: its path, and the tree loaded when a pawn
    // is first dressed with the set (the template every pawn's tree is made
    // as); none without the line.
    FString AnimTreeName;
    UAnimTree* AnimTree = nullptr;
    // The tree did not load (logged once): the pawns keep what they play.
    bool bAnimTreeFailed = false;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UBodyComponent : public UObject
{
    DECLARE_CLASS(UBodyComponent, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SourcePath;
    std::uint8_t WeaponType = 0;
    std::vector<FBodyVisualization> Visualizations;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    // The reader's last step. In the editor an entry naming its one body set
    // in the field (the older form) holds it in its list instead, and the
    // component's package is marked changed so the editor offers to save it;
    // an entry whose list holds sets keeps both. The game loads untouched.
    void PostLoad();
};

// Null with aError ("Characters.X.Y: line 3: ...") when the file is missing
// or not a body set this reader can use.
UBodySet* appLoadBodySet(const FString& aPath, std::wstring& aError);
UBodyComponent* appLoadBodyComponent(const FString& aPath, std::wstring& aError);
// The slot data of aComponents for a pawn dressed with aBodySet: of each
// component the first visualization for that body set, each of its slot
// data with a data object and a data name, filed under the object's slot
// name (an exact pair once).
FComponentSlotMap BuildComponentSlotData(const std::vector<UBodyComponent*>& aComponents, const UBodySet* aBodySet);
// Forgets every loaded body set and component (tests).
void appResetBodySets();

// The material a composited group's parent derives from: one texture
// parameter per name, each defaulting to a white texture. Shared by every
// parent with the same names.
UMaterial* appBodyBaseMaterial(const std::vector<FString>& aParameterNames);
