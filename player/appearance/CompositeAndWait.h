// A composition that the game thread waits for: it starts a run and, until
// the run has finished, every millisecond delivers what the worker tasks
// queued for the game thread and broadcasts the hub's queued events (so
// that other code's events are delivered during the wait too). The wait is
// bounded: a run that has not finished by aTimeout is cancelled and fails.
// The composited mesh and the body set it was made for, or null with aError
// set; the caller keeps the mesh alive from then on. With aProxy, the
// sockets, particles and sounds of the kept visualizations go onto it
// (compositor_error when one cannot be made). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AppearanceTint.h"

#include <chrono>
#include <set>
#include <string>

class ComponentAppearanceProxy;
class EntityAppearanceLog;
class UBodySet;
class USkeletalMesh;

// Far beyond a composition (milliseconds on the workers): only a run whose
// tasks were lost waits this long.
inline constexpr std::chrono::milliseconds CompositeWaitLimit{30000};

USkeletalMesh* CompositeAndWait(const std::wstring& aBodySetName, const std::set<std::wstring>& aComponentNames,
                                const AppearanceTint& aTints, std::wstring& aError, UBodySet*& aBodySet,
                                DRX::RefCountedObj<EntityAppearanceLog> aLog = {},
                                ComponentAppearanceProxy* aProxy = nullptr,
                                std::chrono::milliseconds aTimeout = CompositeWaitLimit);
