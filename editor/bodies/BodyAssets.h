// Body sets and body components as the editor names and finds them.
//
// An asset's object path is "Package.Group.Name" (BodySet.h: a file under
// content/); its own name is the last element, its package the elements
// before it. The avatar-set service exchanges the package, a dot and the
// own name, which here is the object path itself, so a set saved from the
// editor loads back. A package is the content folder of its path: loading
// it loads every body set and body component file in that folder. Main
// thread.
#pragma once

#include "player/appearance/BodySet.h"

#include <vector>

// The content folder whose packages hold the sample body assets.
inline constexpr const wchar_t* BodyAssetsRoot = L"Characters";

// The last element of the object path (the engine's name when there is none).
FString BodyAssetName(const UObject& aObject);
// The object path the asset was read from: what the service stores.
FString BodyAssetExchangeName(const UObject& aObject);

// "Package.Name" split at "." with empty parts dropped: false (with the
// reason) for fewer than two parts or a package element that could not be
// part of a path.
bool SplitBodyAssetName(const FString& aName, FString& aPackage, FString& aOwnName, std::string& aProblem);

// Loads every body set and body component of aPackage's folder; false when
// the package names no folder. Files that fail to read are logged.
bool LoadBodyPackage(const FString& aPackage);
// Loads the packages under BodyAssetsRoot ("Characters.HumanFemale", ...).
void LoadBodyAssetPackages();

// The loaded objects of each class, in load order.
std::vector<UBodySet*> LoadedBodySets();
std::vector<UBodyComponent*> LoadedBodyComponents();
