// The local server's side of the client-hinted regions: each time the client
// says the player entered or left one ("triggerClientHintedGenericRegion"),
// a line goes to the logger "drx.localserver.regions", which the content's
// log configuration shows (the end-to-end tests look for it). Nothing is
// answered. One thread, like the server.
#pragma once

#include "net/DataType.h"

class MethodDescription;

namespace LocalRegions
{
    // Logs aRequest when aMethod is the region message; nothing otherwise.
    void onClientCall(const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
}
