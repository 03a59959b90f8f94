// The game's entry linked without the editor: the program that toolkit
// mode must refuse clearly (Launch.ToolkitModeWithoutTheEditorFailsClearly).
#include "launch/ARVLaunch.h"

int main(int aArgc, char** aArgv)
{
    return ARVMain(aArgc, aArgv);
}
