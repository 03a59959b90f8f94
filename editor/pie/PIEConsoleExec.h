// The engine console commands that the editor's debug commands run while a
// level plays (PIEConsoleCommands.def), as editor commands, so the play
// console and the editor's command line know them too: "STAT FPS" switches
// the frame-time read-out, "SHOT" writes the next frame to
// USERDIR/Screenshots/ScreenShotNNNNN.png (the first free number), and
// "VIEWMODE LIT|UNLIT|WIREFRAME" changes how the viewport shows the world.
// Main thread only.
#pragma once

class FEditorRegistry;

void RegisterPlayConsoleExec(FEditorRegistry& aRegistry);
