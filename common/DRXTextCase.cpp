#include "common/DRXTextCase.h"

#include <cwctype>

namespace DRX
{
    bool equalsIgnoringCase(std::wstring_view aLeft, std::wstring_view aRight)
    {
        if (aLeft.size() != aRight.size())
            return false;
        for (std::size_t i = 0; i < aLeft.size(); ++i)
        {
            if (std::towlower(static_cast<wint_t>(aLeft[i])) != std::towlower(static_cast<wint_t>(aRight[i])))
                return false;
        }
        return true;
    }
}
