// The program's side of the appearance compositing: the compositing host
// over the process's appearance cache and the main loop's task scheduler,
// the compositor release handlers, and the body the plain-pawn stand-in
// gives every pawn: the sample parts (head, torso, legs and hands A of the
// male body set) composed into one mesh.
#pragma once

// Start-up, after the engine's initialisation.
void InstallCompositing();
