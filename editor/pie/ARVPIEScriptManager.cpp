/*
 * Routes the editor's script events and the frame tick to one of two script runners. Selecting a
 * slot goes through activate, which moves mActive and mActiveIndex together and then compiles the
 * file the ini names for that slot; start, pause, step and the tick go to mActive alone.
 * Construction loads nothing, so the ini's script is compiled only once a slot is selected or
 * loadActiveScript is called.
 */
#include "editor/pie/ARVPIEScriptManager.h"

#include "events/CommandEvents.h"
#include "common/DRXString.h"
#include "editor/pie/EnginePIEScriptWorld.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/SystemEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnObjectPath.h"

#include <filesystem>

ARVPIEScriptManager& ARVPIEScriptManager::GetInstance()
{
    static ARVPIEScriptManager manager;
    return manager;
}

// Fetching the script world here completes that static before this one, so it is destroyed later
// and still exists when the destructor clears the runners. mSlots must stay declared before
// mActive, which points into it.
ARVPIEScriptManager::ARVPIEScriptManager()
    : mSlots{PIEScriptRunner(EnginePIEScriptWorld::GetInstance()), PIEScriptRunner(EnginePIEScriptWorld::GetInstance())},
      mActive(&mSlots[0])
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &ARVPIEScriptManager::onFrameStart);
    hub.Connect(this, &ARVPIEScriptManager::onSetPIEScript1Active);
    hub.Connect(this, &ARVPIEScriptManager::onSetPIEScript2Active);
    hub.Connect(this, &ARVPIEScriptManager::onPIEScriptStart);
    hub.Connect(this, &ARVPIEScriptManager::onPIEScriptTogglePause);
    hub.Connect(this, &ARVPIEScriptManager::onPIEScriptStep);
    hub.Connect(this, &ARVPIEScriptManager::onEndPIE);
}

ARVPIEScriptManager::~ARVPIEScriptManager()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &ARVPIEScriptManager::onEndPIE);
    hub.Disconnect(this, &ARVPIEScriptManager::onPIEScriptStep);
    hub.Disconnect(this, &ARVPIEScriptManager::onPIEScriptTogglePause);
    hub.Disconnect(this, &ARVPIEScriptManager::onPIEScriptStart);
    hub.Disconnect(this, &ARVPIEScriptManager::onSetPIEScript2Active);
    hub.Disconnect(this, &ARVPIEScriptManager::onSetPIEScript1Active);
    hub.Disconnect(this, &ARVPIEScriptManager::onFrameStart);
    for (PIEScriptRunner& runner : mSlots)
        runner.clear();
}

void ARVPIEScriptManager::setWorld(PIEScriptWorld& aWorld)
{
    for (PIEScriptRunner& runner : mSlots)
        runner.setWorld(aWorld);
}

void ARVPIEScriptManager::activate(std::int32_t aIndex)
{
    // aIndex must be 0 or 1, as the array access is unchecked. The switch stands even if the load
    // finds no key; the slot then keeps what it held.
    mActiveIndex = aIndex;
    mActive = &mSlots[static_cast<std::size_t>(aIndex)];
    loadActiveScript();
}

void ARVPIEScriptManager::loadActiveScript()
{
    if (!GIsEditor || GConfig == nullptr)
        return;
    FString path;
    // Slots count from 0 but keys from 1: slot 1 reads ScriptFile2.
    const FString key = L"ScriptFile" + std::to_wstring(mActiveIndex + 1);
    // The path is the ini's text as UTF-8, like every file name we open; a
    // relative one lies in the content folder, wherever the editor runs.
    if (!GConfig->GetString(L"UnrealEd.PIEScript", key.c_str(), path, GEditorIni))
        return;
    std::filesystem::path file(DRX::narrow(path));
    // Without a content root the path stays relative to the working directory.
    if (file.is_relative() && !FObjectPath::GetContentRoot().empty())
        file = FObjectPath::GetContentRoot() / file;
    mActive->compileFile(file.string());
}

void ARVPIEScriptManager::onFrameStart(const Event_Sys_FrameStart* aEvent, void*)
{
    // The inactive slot gets no ticks, so its script does not advance in the background.
    mActive->tick(aEvent->mDeltaTime);
}

void ARVPIEScriptManager::onSetPIEScript1Active(Event_Editor_SetPIEScript1Active*, void*) { activate(0); }

void ARVPIEScriptManager::onSetPIEScript2Active(Event_Editor_SetPIEScript2Active*, void*) { activate(1); }

void ARVPIEScriptManager::onPIEScriptStart(Event_Editor_PIEScriptStart*, void*) { mActive->start(); }

void ARVPIEScriptManager::onPIEScriptTogglePause(Event_Editor_PIEScriptTogglePause*, void*) { mActive->togglePause(); }

void ARVPIEScriptManager::onPIEScriptStep(Event_Editor_PIEScriptStep*, void*) { mActive->step(); }

void ARVPIEScriptManager::onEndPIE(const Event_Editor_EndPIE*, void*)
{
    // The inactive slot is cleared too; the choice of active slot is kept for the next play.
    for (PIEScriptRunner& runner : mSlots)
        runner.clear();
}
