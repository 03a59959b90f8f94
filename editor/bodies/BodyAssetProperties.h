// The body assets as the property window shows them: a body component's
// visualizations with the slot and socket names of their meshes,
// materials, sockets, particles and sounds (editable: one word each, as
// the file keeps them), a body set's groups and slots and a component's
// Kismet data (read only). The slot-name strings lie in structures inside
// UBodyComponent, so the body-slot proxy serves them. A change marks the
// asset's package: its outermost one, or for an asset read from a file the
// package its path begins with (where the new-asset dialog puts one).
// Saving writes the set's or component's file; Kismet data has none.
// Main thread.
#pragma once

class UObject;
class UPackage;

// Registers the three classes with the property window (UnEditableClass.h).
void RegisterBodyAssetProperties();

UPackage* BodyAssetPackage(const UObject& aObject);
