// Call arguments that are lists of vectors (an ARRAY of VECTOR3, such as a
// region's outline): each <Element> of the argument holds one "x y z".
#include "tools/localserver/LocalWorld.h"

#include "net/SequenceDataType.h"
#include "platform/server/BWResource.h"

namespace
{
    // Decides by trial: the type must parse a sample of three numbers and give it back as a
    // Vector3.
    bool IsVector3(const DataType& aType)
    {
        DataType::PropertyTree probe;
        DRX::Vector3 value;
        return LocalSetValue(probe, "v", aType, "0 0 0") && probe.getProperty("v", value);
    }
}

// Returns 0 when aType is no list of vectors, leaving aError and aTree untouched, 1 when the list
// was stored, and -1 with aError set when an element was refused.
int LocalReadVector3List(const DataSectionPtr& aArgument, const DataType& aType, DataType::PropertyTree& aTree,
                         const std::string& aName, std::size_t aMax, std::string& aError)
{
    const auto* list = dynamic_cast<const SequenceDataType*>(&aType);
    if (list == nullptr || list->elementType() == nullptr || !IsVector3(*list->elementType()))
        return 0;
    DataType::PropertyList values;
    std::size_t count = 0;
    for (const DataSectionPtr& child : *aArgument)
    {
        if (child->sectionName() == "Name")
            continue;
        DataType::PropertyTree value;
        DRX::Vector3 vector;
        if (child->sectionName() != "Element")
            aError = child->where() + ": unknown element (a list takes Element)";
        else if (++count > aMax)
            aError = child->where() + ": more than " + std::to_string(aMax) + " elements";
        else if (!LocalSetValue(value, "v", *list->elementType(), child->asString()) || !value.getProperty("v", vector))
            aError = child->where() + ": expected three numbers";
        else
        {
            values.addProperty(vector);
            continue;
        }
        // Every refusal above ends here; a good element has already continued.
        return -1;
    }
    // Set only after all elements passed, so a refusal leaves aTree as it was. No Element at all
    // stores an empty list.
    aTree.setProperty(aName, values);
    return 1;
}
