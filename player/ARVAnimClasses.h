// Registers the engine's and the game's animation classes (ARVAnimClasses.def)
// with the object model, once, at start-up: tree files find them by name.
#pragma once

// With them, their script natives (GetBlendTime, GetAnimDuration, the
// controller's named animations and clears, FireWeapon) into the engine's
// native table.
void RegisterARVAnimClasses();
void RegisterARVAnimNatives();
