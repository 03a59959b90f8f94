// Build-time check of the subscription table: every event it names is a
// declared event class, so a misspelt row fails the build. (The vocabulary
// rows are checked where their tables are built, in NetEventVocabulary.h.)
#include "net/events/NetworkEvents.h"

#include <type_traits>

#define NET_SUBSCRIPTION(Subscriber, Subject, Callback, Event) static_assert(std::is_class_v<Event>);
#include "net/events/NetEventSubscriptions.def"
