#include "net/MethodDescription.h"

#include <algorithm>

bool MethodDescription::parse(const DataSectionPtr& aSection, Component aComponent, std::string& aError)
{
    mName = aSection->sectionName();
    mComponent = aComponent;
    mIsExposed = aComponent == CLIENT || aSection->openSection("Exposed");
    mArgumentTypes.clear();
    mArgumentNames.clear();
    mArgumentLayout = DRX::PropertyLayout();
    mArgumentsFixedSize = 0;
    const DataSectionPtr arguments = aSection->openSection("Args");
    if (!arguments)
        return true;
    for (const DataSectionPtr& argument : *arguments)
    {
        const std::string& name = argument->sectionName();
        if (std::find(mArgumentNames.begin(), mArgumentNames.end(), name) != mArgumentNames.end())
        {
            aError = argument->where() + ": the argument " + name + " is declared twice";
            return false;
        }
        DataTypePtr type = DataType::buildDataType(argument);
        if (!type)
        {
            aError = argument->where() + ": '" + argument->asString() + "' is not a usable data type";
            return false;
        }
        mArgumentNames.push_back(name);
        mArgumentTypes.push_back(std::move(type));
    }
    mArgumentLayout = DRX::PropertyLayout(mArgumentNames);
    std::size_t fixedSize = 0;
    for (const DataTypePtr& type : mArgumentTypes)
    {
        if (type->fixedSize() == 0)
            return true;
        fixedSize += type->fixedSize();
    }
    mArgumentsFixedSize = fixedSize;
    return true;
}

void MethodDescription::addToMD5(MD5& aDigest) const
{
    aDigest.appendTerminated(mName);
    const unsigned char exposed = mIsExposed ? 1 : 0;
    aDigest.append(&exposed, 1);
    aDigest.appendUint32(static_cast<std::uint32_t>(mArgumentTypes.size()));
    for (std::size_t i = 0; i < mArgumentTypes.size(); ++i)
    {
        aDigest.appendTerminated(mArgumentNames[i]);
        mArgumentTypes[i]->addSignature(aDigest);
    }
}
