// Material-instance files: a constant material instance the editor made,
// in the material file's format and place ("<content>/<Package>[/<Group>]/
// <Name>.material", UnMaterialFile.h), so that a package loads its
// instances beside its materials:
//
//   ARVMaterial 1                    first line, as a material's
//   Parent <object path|->           first statement: the material or
//                                    instance it derives from (- none)
//   Scalar <name> <number>           its own scalar parameter values
//   Vector <name> <r> <g> <b> <a>    its own vector parameter values
//
// An instance takes its shading from its parent: its file holds no shading
// statement, and a material's no instance statement. Names are one word;
// numbers finite. Main thread only.
#pragma once

#include "platform/engine/UnTexture.h"

#include <filesystem>
#include <string>
#include <vector>

struct FMaterialInstanceRecord
{
    // The parent's object path; empty for none.
    FString ParentPath;
    std::vector<FScalarParameterValue> Scalars;
    std::vector<FVectorParameterValue> Vectors;

    bool operator==(const FMaterialInstanceRecord& aOther) const;
};

// Whether aText's first statement after its header is Parent (an instance
// file, not a material's).
bool appIsMaterialInstanceText(const std::string& aText);
// Reads aText into aRecord; false with aError ("line 3: ...") and aRecord
// unchanged when it is not an instance file this reader takes.
bool appReadMaterialInstanceText(const std::string& aText, FMaterialInstanceRecord& aRecord, std::string& aError);
std::string appWriteMaterialInstanceText(const FMaterialInstanceRecord& aRecord);

// What aInstance's file holds: its parent's path and its own values. False
// with aError when a value cannot be written (a name of more than one word,
// a number that is not finite) or too many values are set.
bool appMakeMaterialInstanceRecord(const UMaterialInstanceConstant& aInstance, FMaterialInstanceRecord& aRecord,
                                   std::string& aError);
// Writes aInstance's file at its object path (through a temporary file);
// false with aError, the old file kept.
bool appSaveMaterialInstance(const UMaterialInstanceConstant& aInstance, std::string& aError);
// The file aInstance is saved to; false with aError for a path refused.
bool appMaterialInstanceFile(const UObject& aInstance, std::filesystem::path& aFile, std::string& aError);
