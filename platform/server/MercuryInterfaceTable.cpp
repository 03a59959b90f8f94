/*
 * Keeps usable elements with their handlers under their message ids; a refused declaration leaves
 * the table untouched.
 */
#include "platform/server/MercuryInterfaceTable.h"

namespace Mercury
{
    bool InterfaceTable::serve(const InterfaceElement& aElement, InputMessageHandler* aHandler)
    {
        if (!aElement.isValid() || aHandler == nullptr)
            return false;
        mEntries[aElement.id()] = Entry{aElement, aHandler};
        return true;
    }
}
