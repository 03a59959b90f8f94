// The one place that knows the five element lists of a body visualization
// (meshes, materials, sockets, particles, sounds): one dispatcher per list,
// visited in the record's order by two passes.
//
//   dispatch   the slot pass: every element's body slot found by name in
//              the loader's table and collected (with the slot of each mesh
//              UV entry and material), for the slot claims; a name the body
//              set lacks throws compositor_error
//   visualize  the socket, particle and sound elements become components
//              on an appearance proxy, reusing what the previous
//              appearance attached where it matches; meshes and materials
//              are the compositors' and do nothing here
//
// A singleton made on first use and deleted by DeleteInstance; the
// dispatchers hold no data. Game thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

class BodySlotCollector;
class ComponentAppearanceProxy;
struct FBodyVisualization;

class BodyVisualizationManager
{
public:
    class IPolicyDispatch
    {
    public:
        virtual ~IPolicyDispatch() = default;
        virtual void visualize(ComponentAppearanceProxy& aProxy, FBodyVisualization& aVisualization) const = 0;
        virtual void collectSlots(BodySlotCollector& aCollector, FBodyVisualization& aVisualization) const = 0;
        // Whether the compositors merge the list into the character's mesh.
        virtual bool isComposited() const = 0;
    };

    static BodyVisualizationManager& GetInstance();
    static void DeleteInstance();

    void dispatch(FBodyVisualization& aVisualization, BodySlotCollector& aCollector) const;
    // Throws compositor_error (a sound with no event, no audio component).
    void visualize(FBodyVisualization& aVisualization, ComponentAppearanceProxy& aProxy) const;

    // By the list's position in the record.
    const std::map<std::size_t, std::unique_ptr<IPolicyDispatch>>& dispatchers() const { return mDispatchers; }

private:
    BodyVisualizationManager();

    std::map<std::size_t, std::unique_ptr<IPolicyDispatch>> mDispatchers;
};
