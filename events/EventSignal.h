// The event hub: how the game's subsystems tell each other what happened.
//
// An emitter hands an event object to the hub; every callback connected to
// the event's exact class (never a base class) hears it, the subject-less
// callbacks first, then those connected to the emission's subject, each group
// in connection order. Delivery is either at once (EmitImmediate) or queued
// until the next BroadCastEvents, which the main loop runs once a frame: an
// event queued in frame N is delivered in frame N+1, one queued by a handler
// during that broadcast in frame N+2.
//
// Ownership: the hub owns every connected callback and every queued record;
// a record queued as owned deletes its event after delivery, otherwise the
// emitter keeps the event alive and unchanged until the broadcast has run.
// An event delivered at once stays the caller's.
//
// Threads: main thread only, no locks. Other threads post through the
// cross-thread dispatch queue (ARVEventQueue). Re-entrancy is part of the
// contract: a handler may connect, disconnect (itself included), emit at
// once, queue, and even broadcast.
//
// Delivery allocates nothing once the dispatch stack has grown to the deepest
// nesting seen; queuing allocates only when the pending list grows past its
// reserve (records are kept by value).
#pragma once

#include "events/EventSubjectLists.h"
#include "events/GameEntitySubject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace DRX
{
    class EventSignal
    {
    public:
        // Subject type of subscriptions and emissions without a subject.
        struct NoSubject
        {
        };

        // A connected handler (EventCallbacks.h has the concrete kinds).
        class Callback
        {
        public:
            virtual ~Callback() = default;
            virtual const std::type_info& subjectType() const = 0;
            virtual const std::type_info& eventType() const = 0;
            // Identifies the concrete callback class.
            virtual const std::type_info& callbackType() const = 0;
            virtual bool equals(const Callback& aOther) const = 0;
            // Calls the handler with (event, subject).
            virtual void invoke(const void* aSubject, const void* aEvent) const = 0;
            // What delivery calls instead, kept beside the callback in its
            // list: mInvoke(mReceiver, event, subject), one indirect call and
            // no virtual table read. The receiver is the callback itself, or,
            // for a plain member handler, the object the handler is entered
            // with directly (EventCallbacks.h).
            using Invoker = void (*)(const void* aReceiver, const void* aEvent, const void* aSubject);
            struct Target
            {
                const void* mReceiver = nullptr;
                Invoker mInvoke = nullptr;
            };
            virtual Target target() const = 0;
        };
        template <class E>
        class CallbackImpl;
        template <class Subject, class Class, class Handler, class E>
        class MemberCallback;
        template <class Subject, class UserData, class Function, class E>
        class FreeCallback;

        EventSignal();
        ~EventSignal();
        EventSignal(const EventSignal&) = delete;
        EventSignal& operator=(const EventSignal&) = delete;

        // Core operations. Connect takes ownership of the heap callback, also
        // when it throws (std::bad_alloc, nothing connected). Disconnect
        // removes and destroys the first stored callback under (the probe's
        // event type, aSubject) that the probe calls equal; the probe stays
        // the caller's.
        void Connect(const void* aSubject, Callback* aCallback);
        bool Disconnect(const void* aSubject, const Callback& aProbe);
        // The subject type is carried for the record's sake and never used.
        void EmitImmediate(const void* aSubject, const void* aEvent, const std::type_info& aSubjectType,
                           const std::type_info& aEventType);
        // Delivers what was queued before the call, in queue order; returns
        // how many records that was. A handler that throws ends the broadcast:
        // the batch's remaining records are dropped undelivered (their owned
        // events freed) and the exception reaches the caller.
        int BroadCastEvents();

        // Typed subscription: member handlers void (Class::*)(E*, SubjectParam)
        // [const] without and with a subject, and free functions
        // void (*)(const E*, void*, UserParam) with a user value (a pointer,
        // or a DRX::RefCountedObj the callback holds a reference of).
        // Disconnect with exactly the connecting arguments.
        template <class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        void Connect(Class* aObject, Handler aHandler);
        template <class Subject, class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        void Connect(Subject* aSubject, Class* aObject, Handler aHandler);
        template <class E, class UserParam, class UserValue>
        void Connect(void (*aFunction)(const E*, void*, UserParam), const UserValue& aUserData);

        template <class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        bool Disconnect(Class* aObject, Handler aHandler);
        template <class Subject, class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        bool Disconnect(Subject* aSubject, Class* aObject, Handler aHandler);
        template <class E, class UserParam, class UserValue>
        bool Disconnect(void (*aFunction)(const E*, void*, UserParam), const UserValue& aUserData);

        // Typed queuing, delivered at the next broadcast. With a subject the
        // record's subject type is S, NoSubject when the pointer is null. On
        // std::bad_alloc nothing is queued and the event stays the caller's.
        template <class E>
        void Emit(E* aEvent, bool aOwned = true)
        {
            reserveQueueSlot();
            mQueuedEvents.push_back(MakeEmitInfo(typeid(NoSubject), nullptr, aEvent, aOwned));
        }
        template <class E, class S>
        void Emit(E* aEvent, S* aSubject, bool aOwned = true)
        {
            reserveQueueSlot();
            mQueuedEvents.push_back(
                MakeEmitInfo(aSubject == nullptr ? typeid(NoSubject) : typeid(S), aSubject, aEvent, aOwned));
        }

        // Typed delivery at once, by the event's address. A given subject
        // passes its type S even when the pointer is null.
        template <class E>
        void EmitImmediate(const E* aEvent)
        {
            // The general path without a subject, inline; a lone callback
            // is called straight away (see DispatchList).
            const TypeCacheSlot& slot = mTypeCache[typeCacheIndex(typeid(E))];
            if (slot.mType == &typeid(E) && slot.mSole.mInvoke != nullptr)
            {
                slot.mSole.mInvoke(slot.mSole.mReceiver, aEvent, nullptr);
                return;
            }
            TypeEntry* entry = findType(typeid(E));
            if (entry != nullptr && !entry->mEveryone.empty())
                DispatchList(entry->mEveryone, nullptr, aEvent, true);
        }
        template <class E, class S>
        void EmitImmediate(const E* aEvent, S* aSubject)
        {
            EmitImmediate(aSubject, aEvent, typeid(S), typeid(E));
        }

        std::size_t QueuedCount() const { return mQueuedEvents.size(); }
        // Whether any callback is connected for aEventType, with or without
        // a subject: an event of a type nobody hears has no effect.
        bool IsHeard(const std::type_info& aEventType) const;

    private:
        struct Connection
        {
            Callback* mCallback;
            Callback::Target mTarget;
        };
        // Contiguous: delivery walks it by index (see DispatchFrame).
        using CallbackList = std::vector<Connection>;
        using SubjectTable = SubjectLists<CallbackList>;

        // One queued emission, kept by value in the pending list: queuing
        // allocates nothing once the list has its reserve. mDelete frees an
        // owned event as the class it was queued as (a property-bag event
        // through its virtual destructor, a plain struct with its own); it is
        // null when the emitter keeps the event.
        struct EmitInfo
        {
            const std::type_info* mSubjectType;
            const std::type_info* mEventType;
            const void* mSubject;
            const void* mEvent;
            void (*mDelete)(const void*);

            // Once per record: after its delivery, or when it is dropped.
            void dropEvent() const
            {
                if (mDelete != nullptr)
                    mDelete(mEvent);
            }
        };

        template <class E>
        static void DeleteEvent(const void* aEvent)
        {
            delete static_cast<const E*>(aEvent);
        }
        template <class E>
        static EmitInfo MakeEmitInfo(const std::type_info& aSubjectType, const void* aSubject, E* aEvent, bool aOwned)
        {
            return EmitInfo{&aSubjectType, &typeid(E), aSubject, aEvent, aOwned ? &DeleteEvent<E> : nullptr};
        }

        // The callback table's key: an event type with its hash taken once.
        // The table does not store the hashes of std::type_index keys, so
        // walking a bucket would hash the name of every type it passes.
        struct EventTypeKey
        {
            explicit EventTypeKey(const std::type_info& aType) : mType(&aType), mHash(aType.hash_code()) {}
            // Equal types have equal hashes, so the hash test only skips
            // name comparisons of types that differ.
            bool operator==(const EventTypeKey& aOther) const
            {
                return mHash == aOther.mHash && *mType == *aOther.mType;
            }

            const std::type_info* mType;
            std::size_t mHash;
        };
        struct EventTypeHash
        {
            std::size_t operator()(const EventTypeKey& aKey) const noexcept { return aKey.mHash; }
        };

        // The callbacks of one event type: the subject-less ones, and those
        // of each subject (never the null subject). It goes from the table
        // once both are empty.
        struct TypeEntry
        {
            CallbackList mEveryone;
            SubjectTable mSubjects;

            bool empty() const { return mEveryone.empty() && mSubjects.empty(); }
        };
        using TypeTable = std::unordered_map<EventTypeKey, TypeEntry, EventTypeHash>;

        // Emitting looks the type up by its type_info's address here first,
        // which spares hashing the type's name; a miss takes the table's
        // lookup and remembers the answer, absent types included. Cleared
        // whenever a type enters or leaves the table, a type's slots when
        // its lists change.
        struct TypeCacheSlot
        {
            const std::type_info* mType = nullptr;
            TypeEntry* mEntry = nullptr;
            // The lone subject-less callback's target when there is exactly
            // one: called straight from here. Forgotten (the slot cleared)
            // whenever a list of the type changes.
            Callback::Target mSole;
        };
        static constexpr std::size_t TypeCacheSize = 64;

        // One running dispatch loop. It lives on the loop's stack; the hub
        // moves its place (the offset of the next callback, in bytes, so
        // that the loop needs no division) back when a callback before it is
        // removed, and marks it stopped when its list goes or the hub itself
        // is destroyed.
        struct DispatchFrame
        {
            CallbackList* list;
            std::size_t offset;
            // Stop and HubDestroyed, in one byte so that the loop tests both
            // with one load after each callback.
            std::uint8_t flags = 0;
            static constexpr std::uint8_t Stop = 1;
            static constexpr std::uint8_t HubDestroyed = 2;
        };

        // Grows the pending list before a record exists, so that a failed
        // growth leaves the event with the caller and the push cannot throw.
        void reserveQueueSlot();
        static std::size_t typeCacheIndex(const std::type_info& aType)
        {
            return (reinterpret_cast<std::uintptr_t>(&aType) >> 4) % TypeCacheSize;
        }
        TypeEntry* findType(const std::type_info& aType)
        {
            const TypeCacheSlot& slot = mTypeCache[typeCacheIndex(aType)];
            return slot.mType == &aType ? slot.mEntry : findTypeSlow(aType);
        }
        TypeEntry* findTypeSlow(const std::type_info& aType);
        void clearTypeCache() { mTypeCache.fill(TypeCacheSlot{}); }
        // Before any change of aEntry's lists: the slots that name it (one
        // type may have several type_info objects) are filled again on
        // their next use.
        void forgetEntry(const TypeEntry* aEntry)
        {
            for (TypeCacheSlot& slot : mTypeCache)
            {
                if (slot.mEntry == aEntry)
                    slot = TypeCacheSlot{};
            }
        }
        // False when the hub was destroyed during a callback. aNothingAfter:
        // the caller touches neither the hub nor the list once it returns,
        // so the list's last callback needs no frame (and the result is
        // then true whatever the callback did).
        bool DispatchList(CallbackList& aList, const void* aSubject, const void* aEvent, bool aNothingAfter);
        bool RemoveCallback(CallbackList& aList, const Callback& aProbe);

        std::vector<DispatchFrame*> mDispatchStack;
        // Bumped by every change of a callback list, so that a dispatch loop
        // reads its list again only after a callback changed one.
        std::uint64_t mListEdits = 0;
        std::vector<EmitInfo> mQueuedEvents;
        TypeTable mCallbackTable;
        std::array<TypeCacheSlot, TypeCacheSize> mTypeCache{};
    };
}

#include "events/EventCallbacks.h"
