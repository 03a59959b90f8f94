// Registers the engine's and the game's animation classes (ARVAnimClasses.def)
// with the object model, once, at start-up: tree files find them by name.
#pragma once

void RegisterARVAnimClasses();
