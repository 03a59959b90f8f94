// The engine classes of the entity model, registered by name at start-up:
// "Engine.BigWorldEntity", "Engine.BigWorldInfo", "Engine.BWFilter",
// "Engine.BWNullFilter" and "Engine.BWAvatarFilter". A class registers on
// the first use of its StaticClass; code that finds a class by name (the
// configured DefaultBigWorld, a filter class named by a script) needs it
// registered first. Main thread, once, before the engine is initialised.
#pragma once

void RegisterEntityEngineClasses();
