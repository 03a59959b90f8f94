// Test support: a test's Lua file runs after the check helpers it uses
// (data/TestPrelude.lua, the global table TestPrelude).
#pragma once

#include "ui/script/VirtualMachine.h"

#include <string>

inline void RunTestScript(VirtualMachine& aMachine, const std::string& aPath)
{
    aMachine.runFile(ARV_TEST_PRELUDE);
    aMachine.runFile(aPath);
}
