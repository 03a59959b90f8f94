// "OBJ REFS": the holders of a package's objects found by the collector's
// marking, each named, and the marks given back afterwards.
#include "platform/editor/UnObjRefs.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Keeps every logged line as UTF-8 in the order it arrives, so a test can compare the
    // command's whole output and an extra, missing or reordered line fails it.
    class FLines final : public FOutputDevice
    {
    public:
        void Log(const FString& aText) override { Lines.push_back(appToUTF8(aText)); }
        std::vector<std::string> Lines;
    };

    class ObjRefsTest : public ::testing::Test
    {
    protected:
        // Destroys all objects after each test. Two tests use a package called Held, and rooted
        // objects survive garbage collection, so leftovers would otherwise show up as holders in
        // the next test.
        void TearDown() override { UObject::StaticExit(); }

        static USequence* InPackage(UPackage* aPackage, const wchar_t* aName)
        {
            return ConstructObject<USequence>(USequence::StaticClass(), aPackage, FName(aName));
        }
        // Nothing refers to a new holder, so aRooted alone decides whether the collector's marking
        // reaches it.
        static USelection* Holder(bool aRooted)
        {
            auto* holder = ConstructObject<USelection>();
            if (aRooted)
                holder->AddToRoot();
            return holder;
        }
        // Checks the command's result here, so that callers compare only the lines. Pass false for
        // aDone when the arguments should be refused.
        static std::vector<std::string> Run(const std::vector<FString>& aArguments, bool aDone = true)
        {
            FLines out;
            EXPECT_EQ(appObjRefsCommand(aArguments, out), aDone);
            return out.Lines;
        }
    };
}

TEST_F(ObjRefsTest, EachHolderOfAPackagesObjectsIsNamedAndTheMarksGoBack)
{
    UPackage* held = UPackage::FindOrCreate(L"Held");
    USequence* selected = InPackage(held, L"Selected");
    USequence* rooted = InPackage(held, L"Rooted");
    InPackage(held, L"Loose");
    USelection* first = Holder(true);
    USelection* second = Holder(true);
    // Not reachable: it keeps nothing, so it holds nothing.
    USelection* unreached = Holder(false);
    // All three select the same object. The two rooted holders must each give a line for it, and
    // the third must give none.
    for (USelection* holder : {first, second, unreached})
        holder->Select(selected);
    // No object refers to this one; only the root set holds it, which the command reports with a
    // different wording.
    rooted->AddToRoot();

    const std::vector<std::string> lines = Run({L"CLASS=WORLD", L"NAME=Held.TheWorld"});
    const std::string target = " refers to Held.Selected (Sequence)";
    // The order is part of the check: the root set line comes first, then the holders in the order
    // they were made. Loose gets no line because nothing holds it.
    EXPECT_EQ(lines, (std::vector<std::string>{"OBJ REFS: Held.Rooted (Sequence) is in the root set",
                                               "OBJ REFS: " + appToUTF8(first->GetPathName()) + " (Selection)" + target,
                                               "OBJ REFS: " + appToUTF8(second->GetPathName()) + " (Selection)" +
                                                   target}));
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
    {
        const UObject* object = UObject::GetObjectAt(i);
        // The name is built only when the check fails, which takes a non-null object, so empty
        // slots in the object array are never dereferenced.
        EXPECT_TRUE(object == nullptr || !object->HasAnyFlags(RF_Unreachable)) << appToUTF8(object->GetPathName());
    }
    // The collection afterwards frees what nothing holds, and only that.
    UObject::CollectGarbage();
    EXPECT_NE(UObject::StaticFindObject(nullptr, held, FName(L"Selected")), nullptr);
    EXPECT_NE(UObject::StaticFindObject(nullptr, held, FName(L"Rooted")), nullptr);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, held, FName(L"Loose")), nullptr);
}

TEST_F(ObjRefsTest, WhatLiesInALevelBelongsToTheLevelsPackage)
{
    auto* world = ConstructObject<UWorld>();
    world->AddToRoot();
    ULevel* level = ULevel::GetPersistentLevel(world);
    level->Package = UPackage::FindOrCreate(L"Played");
    // The level is rooted; its actors (its world info) are held only by it,
    // the package's own structure, so they are not named.
    EXPECT_EQ(Run({L"class=world", L"name=Played.TheWorld"}),
              (std::vector<std::string>{"OBJ REFS: " + appToUTF8(level->GetPathName()) + " (Level) is in the root set"}));
    level->Cleanup();
    UObject::CollectGarbage();
    // The package itself is still found after the collection; otherwise the line would say there
    // is no such package. This run has its keys in capitals and the earlier one in small letters,
    // and both are accepted.
    EXPECT_EQ(Run({L"CLASS=WORLD", L"NAME=Played.TheWorld"}),
              (std::vector<std::string>{"OBJ REFS: nothing refers to Played.TheWorld"}));
}

TEST_F(ObjRefsTest, ArgumentsThatNameNoPackagesWorldAreRefused)
{
    // Held exists, so the rows that name it are refused for their class or name and not for a
    // missing package.
    UPackage::FindOrCreate(L"Held");
    const std::string usage = "OBJ REFS: give CLASS=WORLD NAME=<package>.TheWorld";
    const struct
    {
        // A name of ".TheWorld" has the right ending but an empty package part, so it passes the
        // usage check and its message ends after "package ".
        std::vector<FString> Arguments;
        std::string Line;
    } cases[] = {
        {{}, usage},
        {{L"CLASS=ACTOR", L"NAME=Held.TheWorld"}, usage},
        {{L"CLASS=WORLD", L"NAME=Held"}, usage},
        {{L"CLASS=WORLD", L"NAME=Held.Other"}, usage},
        {{L"CLASS=WORLD", L"NAME=.TheWorld"}, "OBJ REFS: there is no package "},
        {{L"CLASS=WORLD", L"NAME=Missing.TheWorld"}, "OBJ REFS: there is no package Missing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(Run(c.Arguments, false), std::vector<std::string>{c.Line});
    }
}
