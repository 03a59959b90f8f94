// A composition that the game thread waits for: it starts a run and, until
// the run has finished, delivers what the worker tasks queue for the game
// thread every millisecond (the hub's own queue waits for its broadcast).
// The composited mesh, or null with aError set; the caller keeps the mesh
// alive from then on. With aProxy, the sockets, particles and sounds of the
// kept visualizations go onto it (compositor_error when one cannot be made).
// Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AppearanceTint.h"

#include <set>
#include <string>

class ComponentAppearanceProxy;
class EntityAppearanceLog;
class USkeletalMesh;

USkeletalMesh* CompositeAndWait(const std::wstring& aBodySetName, const std::set<std::wstring>& aComponentNames,
                                const AppearanceTint& aTints, std::wstring& aError,
                                DRX::RefCountedObj<EntityAppearanceLog> aLog = {},
                                ComponentAppearanceProxy* aProxy = nullptr);
