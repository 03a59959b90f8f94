// The gameplay features' part of the program's start-up: the chat
// communicator on the process hub, made where the entity model and the
// scripts reach it (their hooks and hosts), and the factories of the local
// player's feature objects this target defines. Called once, before the
// engine's initialisation; nothing of it is undone before exit.
#pragma once

namespace GameplayStartup
{
    void install();
}
