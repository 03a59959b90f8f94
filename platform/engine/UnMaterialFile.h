// Material files: a material's shading facts as a readable text file of our
// own, "<content>/<Package>/<Name>.material", with a writer beside the
// reader so that what the editor writes the engine reads back the same.
//
//   ARVMaterial 1                    first line: the format and its version
//   BlendMode <BLEND_Opaque|BLEND_Masked|BLEND_Translucent|BLEND_Additive|BLEND_Modulate>
//   LightingModel <MLM_Phong|MLM_NonDirectional|MLM_Unlit>
//   TwoSided <0|1>
//   Flags <0x hexadecimal word>
//   Texture <object path>            once per texture sampled, in order
//
// Blank lines and lines starting with ';' are skipped; every statement but
// Texture at most once, none required. A package of materials is the
// folder's ".material" files, in the order of their names. Main thread only.
#pragma once

#include "platform/engine/UnMaterial.h"

#include <string>
#include <utility>
#include <vector>

class UPackage;

// Reads aText into aShading; false with aError ("line 3: ...") and
// aShading unchanged when it is not a material file this reader takes.
bool appReadMaterialText(const std::string& aText, FMaterialShading& aShading, std::string& aError);
std::string appWriteMaterialText(const FMaterialShading& aShading);

// The blank-separated words of a line of a material file.
std::vector<std::string> appMaterialLineWords(const std::string& aLine);
// The statements of a material or material instance file after their
// header ("ARVMaterial 1"), each with its line number and words (blank
// lines and comments left out); false with aError ("line N: ...") when the
// header is missing.
using FMaterialStatements = std::vector<std::pair<int, std::vector<std::string>>>;
bool appMaterialStatements(const std::string& aText, FMaterialStatements& aOut, std::string& aError);
// Whether aPath is an object path of at least aMinElements elements, each
// checked as any outside name is.
bool appIsMaterialObjectPath(const std::string& aPath, int aMinElements);

// The materials of the package aPackage, loaded once (the package and its
// materials stay rooted until the object system ends) in name order; a file
// that does not read is skipped with a warning naming it. Null with aError when the package name
// is refused or has no folder. The package's material-instance files
// (UnMaterialInstanceFile.h), in its folder and its groups' folders, load
// after its materials, each once its parent exists (another package's
// parent loads that package); one whose parent is not found is skipped
// with a warning.
UPackage* appLoadMaterialPackage(const FString& aPackage, std::string& aError);
// The group aGroup inside aPackage (made, rooted, when missing); null when
// the name is taken by another kind of object.
UObject* appMaterialGroup(UPackage& aPackage, const FString& aGroup);
// The materials of a loaded package, in the order it loaded them.
std::vector<UMaterial*> appPackageMaterials(const UPackage* aPackage);
