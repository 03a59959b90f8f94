// Animation trees as text files beside the meshes ("<content>/Characters/
// HumanMale/Body.animtree" for "Characters.HumanMale.Body").
//
// The format, one statement a line, '#' starts a comment line:
//
//   AnimTree 1                          first statement: the format version
//   Node <name> <Package.Class>         a node; the first one is the root and
//                                       must be an AnimTree
//     <Property> <value> ...            a field of the node above
//     Child <connector> <node> [weight] a child (None: an empty slot)
//   Control <name> <Package.Class>      a skeletal control, then its fields
//   Bone <bone> <control> ...           controls applied to a bone, in order
//
// Every node but the root has exactly one parent and is reached from the
// root. Reading is bounded (FAnimTreeFileLimits) and a bad file is refused
// with "file:line: reason". Parsing gives a description that is made into
// objects (once per skeletal-mesh component) by appInstantiateAnimTree;
// appWriteAnimTree writes a tree back in the same format. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UAnimTree;
class UObject;

struct FAnimTreeFileLimits
{
    // Far above a hand-written tree of a character.
    static constexpr std::size_t MaxBytes = 256 * 1024;
    static constexpr std::size_t MaxLineLength = 2048;
    static constexpr std::size_t MaxTokensPerLine = 128;
    static constexpr std::size_t MaxNodes = 512;
    static constexpr std::size_t MaxControls = 128;
    static constexpr std::size_t MaxChildren = 32;
    static constexpr std::size_t MaxNameLength = 64;
    static constexpr std::int32_t Version = 1;
};

struct FAnimTreeStatement
{
    std::int32_t Line = 0;
    std::string Key;
    std::vector<std::string> Values;
};

struct FAnimTreeRecord
{
    std::int32_t Line = 0;
    std::string Name;
    std::string ClassPath;
    std::vector<FAnimTreeStatement> Properties;
    std::vector<FAnimTreeStatement> Children;
};

struct FAnimTreeDesc
{
    std::string FileName;
    std::vector<FAnimTreeRecord> Nodes;
    std::vector<FAnimTreeRecord> Controls;
    std::vector<FAnimTreeStatement> Bones;
};

// The statements of aText; false with aError ("file:line: reason").
bool appParseAnimTree(const std::string& aText, const std::string& aFileName, FAnimTreeDesc& aOut,
                      std::string& aError);
// New objects (outer aOuter) for the description; null with aError when a
// class, a field or the shape of the tree is wrong.
UAnimTree* appInstantiateAnimTree(const FAnimTreeDesc& aDesc, UObject* aOuter, std::string& aError);
// The tree as the text format (nodes in tree order, then controls).
std::string appWriteAnimTree(UAnimTree& aTree);
// The tree of an object path, read once and made anew for every call; null
// (logged with the reason) when the file is missing or bad.
UAnimTree* appLoadAnimTree(const FString& aPath, UObject* aOuter);
// The same, not logged: null with aError ("file:line: reason") instead.
UAnimTree* appLoadAnimTree(const FString& aPath, UObject* aOuter, std::string& aError);
