/*
 * Counts post-save events in one listener that lives until the program exits. A step takes a
 * reading before its save and waits for a different one.
 */
#include "tools/autoedit/SaveWatch.h"

#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"

namespace Autoedit
{
    namespace
    {
        class FSaveWatch
        {
        public:
            FSaveWatch() { ARVEventManager::GetInstance().Connect(this, &FSaveWatch::onPostSaveWorld); }
            ~FSaveWatch() { ARVEventManager::GetInstance().Disconnect(this, &FSaveWatch::onPostSaveWorld); }
            // The connection is tied to this object's address, so the watch is not copied.
            FSaveWatch(const FSaveWatch&) = delete;
            FSaveWatch& operator=(const FSaveWatch&) = delete;

            std::uint64_t Count = 0;

        private:
            void onPostSaveWorld(Event_Editor_PostSaveWorld*, void*) { ++Count; }
        };

        FSaveWatch& Watch()
        {
            static FSaveWatch watch;
            return watch;
        }
    }

    std::uint64_t SavesEnded()
    {
        return Watch().Count;
    }
}
