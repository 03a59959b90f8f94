// "MAP WELD": terrains whose borders meet take their neighbours' heights
// along the shared edge, so that no crack opens between them.
// Main thread only.
#pragma once

#include <cstddef>

class UWorld;

// For every terrain of aWorld, in the world's actor order, and every other
// terrain whose border meets one of its borders (positions equal within
// 1e-8 units): the neighbour's heights along the shared edge are copied
// into it wherever they differ by more than 1e-8, and its changed patches
// are updated. The number of samples changed.
std::size_t WeldTerrains(UWorld& aWorld);
