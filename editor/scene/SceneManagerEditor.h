// The scene manager's registration: the View menu's Scene Manager window and
// the viewport context menu's "SelectPlacebench", which asks the content
// tool to show the point set of the first selected spec region that has
// one. Main thread only.
// RegisterSceneManager is called by RegisterSpecEditor, which the launch
// calls before the editor starts.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

#include <cstdint>
#include <functional>

class FEditorRegistry;
class USelection;

// The point-set id of the first selected spec region whose id is not 0
// (selection order); 0 when there is none.
std::uint64_t FindPlacebenchPointSet(const USelection& aSelection);
// Browses that point set with aBrowse, once; false when none was asked for.
bool OnSelectPlacebench(const USelection& aSelection, const std::function<bool(std::uint64_t)>& aBrowse);

void RegisterSceneManager(FEditorRegistry& aRegistry);
