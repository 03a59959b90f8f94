// The scripted player's reference check (ScriptedPlayer.h): with
// "AUTOPLAY_CHECK_REFERENCES=1" it runs the collector's reference check
// (UObject::VerifyReferences) at the start of every frame, so that a session
// with a purge every frame shows at once any object reported to the
// collector that is gone or would be freed while held. Each bad reference
// found is logged (the same line once), and the session's end says how many
// checks ran and what they found.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnObject.h"

#include <set>
#include <string>

namespace
{
    // Lines already logged: a fault that stays is found every frame.
    std::set<std::string>& Logged()
    {
        static std::set<std::string> logged;
        return logged;
    }
}

void ScriptedPlayer::checkReferences()
{
    if (!mSettings.checkReferences || UObject::IsGarbageCollecting())
        return;
    ++mReferenceChecks;
    for (const FBadObjectReference& bad : UObject::VerifyReferences())
    {
        ++mBadReferences;
        const std::string line = bad.Describe();
        if (Logged().insert(line).second)
            debugf("Autoplay", "The reference check found: %s", line.c_str());
    }
}

void ScriptedPlayer::reportReferenceChecks() const
{
    if (mSettings.checkReferences)
        debugf("Autoplay", "The reference check ran %u times and found %u bad references", mReferenceChecks,
               mBadReferences);
}
