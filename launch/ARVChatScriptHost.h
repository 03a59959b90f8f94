// The scripts' way to the chat communicator and the teams (ARVScriptChatHost),
// installed by the communicator's start-up step for the rest of the run.
// Game thread only.
#pragma once

namespace ARVChatScriptHost
{
    void install();
}
