/*
 * Installs the editor's two entry points, then hands control to ARVMain.
 */
#include "launch/ARVEditorLaunch.h"
#include "launch/ARVLaunch.h"

int main(int aArgc, char** aArgv)
{
    ARVInstallEditor();
    return ARVMain(aArgc, aArgv);
}
