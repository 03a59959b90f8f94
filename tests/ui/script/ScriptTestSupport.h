// Test support: one CEGUI system on the Null renderer for the whole binary,
// with the skin of the data package and the test layouts.
#pragma once

#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <string>

class CeguiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// Registry slots holding a value (slots freed by luaL_unref hold numbers).
int CountRegistryRefs(lua_State* aState);
// Path of a test data file.
std::string TestData(const std::string& aName);
