#include "launch/ARVLaunch.h"

int main(int aArgc, char** aArgv)
{
    return ARVMain(aArgc, aArgv);
}
