// Events of the object system.
#pragma once

class FArchive;

// Delivered at once, without subject, whenever the garbage-collector hook is
// serialised or asked for its referenced objects. Every system that holds
// engine objects outside the object graph subscribes and hands each pointer
// it holds to mArchive (operator<<), null or not, synchronously: the archive
// is gone after the delivery. Built on the stack for each delivery.
struct Event_Core_SerializeHook
{
    FArchive* mArchive = nullptr;
};
