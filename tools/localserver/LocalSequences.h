// LocalSequences: the level-script plays of the local server. The client
// says when its player enters or leaves a region it watches
// ("triggerClientHintedGenericRegion" {id, bEntering, position}); the server
// logs each such call and, when the player enters a region world.xml names,
// sends the played character the region's calls (a sequence to play, a
// line for the chat), once each visit to the world:
//
//   <RegionScripts>
//     <Region>
//       <Id> 7 </Id>                       the region's id, 1 or more
//       <Call> ...call... </Call>          1 to 64 client calls of the player
//     </Region>                            up to 64 regions, each id once
//   </RegionScripts>
//
// Read with the world (after the Player, whose type the calls are checked
// against); refused with the file and element like the rest of it.
// Immutable once loaded; the server's thread.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"

#include <cstdint>
#include <string>
#include <vector>

class LocalWorld;
class MethodDescription;
struct LocalCall;

class LocalSequences
{
public:
    static constexpr const char* RegionMethod = "triggerClientHintedGenericRegion";
    static constexpr std::size_t MaxRegions = 64;

    // Reads aSection (<RegionScripts>) into aWorld; false with aError.
    static bool read(LocalWorld& aWorld, const DataSectionPtr& aSection, std::string& aError);
    // When aMethod is the region call: logs aRequest and returns the calls
    // to send (none when the player leaves, the region has no script, or
    // aPlayed, the regions whose script played in this visit to the world,
    // holds it: a script plays once a visit); null for any other method.
    static const std::vector<LocalCall>* answer(const LocalWorld& aWorld, const MethodDescription& aMethod,
                                                const DataType::PropertyTree& aRequest,
                                                std::vector<std::int64_t>& aPlayed);
};
