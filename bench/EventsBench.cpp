// The event hub against Boost.Signals2 doing the same work: immediate
// delivery and queued emit-and-broadcast, per event, by subscriber count
// (immediate delivery also against a bare delegate array, sigh's design);
// delivery to one of 1,000 subjects; and the cross-thread dispatch queue's
// post-to-delivery latency (worker post to main-thread handler).
// Run: build/bench/bench_events
#include "bench/BenchSummary.h"
#include "events/ARVEventQueue.h"
#include "events/EventSignal.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
    // Every benchmark here emits this with mValue 1, so a subscriber's mSum ends up as the number
    // of events delivered to it.
    struct Event_Bench_Ping
    {
        int mValue = 0;
    };

    struct Subscriber
    {
        long mSum = 0;
        // The same handler serves the hub, the delegate array and Signals2, so the measured
        // difference is the delivery and not the work done on arrival. It reads aEvent unchecked,
        // so an emission must pass a real event.
        void OnPing(const Event_Bench_Ping* aEvent, void*) { mSum += aEvent->mValue; }
    };

    void HubImmediate(benchmark::State& aState)
    {
        DRX::EventSignal hub;
        // The vector gets its full size before the first connection and never grows afterwards,
        // because the connections hold the elements' addresses. The argument must be at least 1,
        // as front() is read after the loop.
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            hub.Connect(&s, &Subscriber::OnPing);
        Event_Bench_Ping event{1};
        for (auto _ : aState)
            hub.EmitImmediate(&event);
        benchmark::DoNotOptimize(subscribers.front().mSum);
        // Items are events, not handler calls: 1,000 iterations with 100 subscribers count as
        // 1,000 items although 100,000 calls were made.
        aState.SetItemsProcessed(aState.iterations());
    }

    void HubQueued(benchmark::State& aState)
    {
        DRX::EventSignal hub;
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            hub.Connect(&s, &Subscriber::OnPing);
        Event_Bench_Ping event{1};
        for (auto _ : aState)
        {
            // Emit and broadcast sit in the same iteration, so each event is delivered before the
            // next is queued and the time covers the pair. The one stack event is emitted again
            // each time and has to outlive every broadcast.
            hub.Emit(&event, false);
            hub.BroadCastEvents();
        }
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }

    // The design of EnTT's sigh (EnTT is not among this system's packages): a
    // contiguous array of delegates, each an instance and a function that
    // calls the member on it, walked in turn. No ownership, no subjects, no
    // care for a handler that disconnects during the walk: the floor of an
    // indirect call per subscriber.
    class DelegateArray
    {
    public:
        template <auto Member, class Class>
        void connect(Class& aInstance)
        {
            // Member is a template argument, so the lambda captures nothing and converts to a
            // plain function pointer; the instance travels separately as a void pointer and is
            // cast back to Class. Only the address is kept, so the instance must stay in place for
            // as long as publish may run.
            mCalls.push_back(Delegate{&aInstance, [](void* aReceiver, const Event_Bench_Ping* aEvent, void* aSubject) {
                                          (static_cast<Class*>(aReceiver)->*Member)(aEvent, aSubject);
                                      }});
        }
        void publish(const Event_Bench_Ping* aEvent, void* aSubject) const
        {
            // Walks from the last connected to the first. Counting position down from size() and
            // indexing with position - 1 keeps the unsigned index from wrapping: three delegates
            // give indexes 2, 1, 0, and an empty array makes no call.
            for (std::size_t position = mCalls.size(); position != 0; --position)
                mCalls[position - 1].mFunction(mCalls[position - 1].mInstance, aEvent, aSubject);
        }

    private:
        struct Delegate
        {
            void* mInstance;
            void (*mFunction)(void*, const Event_Bench_Ping*, void*);
        };
        std::vector<Delegate> mCalls;
    };

    void DelegatesImmediate(benchmark::State& aState)
    {
        DelegateArray delegates;
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            delegates.connect<&Subscriber::OnPing>(s);
        Event_Bench_Ping event{1};
        for (auto _ : aState)
            delegates.publish(&event, nullptr);
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }

    void Signals2Immediate(benchmark::State& aState)
    {
        boost::signals2::signal<void(const Event_Bench_Ping*, void*)> signal;
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            signal.connect([&s](const Event_Bench_Ping* aEvent, void* aSubject) { s.OnPing(aEvent, aSubject); });
        Event_Bench_Ping event{1};
        for (auto _ : aState)
            signal(&event, nullptr);
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }

    // Signals2 has no queue: the same work is a pending vector drained once.
    void Signals2Queued(benchmark::State& aState)
    {
        boost::signals2::signal<void(const Event_Bench_Ping*, void*)> signal;
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            signal.connect([&s](const Event_Bench_Ping* aEvent, void* aSubject) { s.OnPing(aEvent, aSubject); });
        std::vector<std::unique_ptr<Event_Bench_Ping>> pending;
        for (auto _ : aState)
        {
            // The event's allocation is part of the measured time. So is the vector's: the swap
            // below leaves pending with the new batch's empty storage, so this push has to
            // allocate again in every iteration.
            pending.push_back(std::make_unique<Event_Bench_Ping>(Event_Bench_Ping{1}));
            std::vector<std::unique_ptr<Event_Bench_Ping>> batch;
            // Swapping before the walk means the loop runs over a vector that nothing else appends
            // to; an event queued by a handler would land in pending for the next drain. The batch
            // frees its events at the end of the iteration.
            batch.swap(pending);
            for (auto& event : batch)
                signal(event.get(), nullptr);
        }
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }
}

namespace
{
    constexpr int kSubjects = 1000;

    // One subscriber per subject; each emission names one subject in turn,
    // so a delivery is a subject lookup and one call.
    void HubPerSubject(benchmark::State& aState)
    {
        DRX::EventSignal hub;
        std::vector<Subscriber> subscribers(kSubjects);
        // Each subscriber's own address doubles as its subject, so the emission below can name a
        // subject by taking the address of an element.
        for (Subscriber& s : subscribers)
            hub.Connect(static_cast<void*>(&s), &s, &Subscriber::OnPing);
        Event_Bench_Ping event{1};
        std::size_t next = 0;
        for (auto _ : aState)
        {
            hub.EmitImmediate(&event, static_cast<void*>(&subscribers[next]));
            // Steps through the subjects in order and wraps without a division: 998 goes to 999,
            // and 999 goes back to 0.
            next = next + 1 == subscribers.size() ? 0 : next + 1;
        }
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }

    // The same with one Signals2 signal per subject in a hash map.
    void Signals2PerSubject(benchmark::State& aState)
    {
        using Signal = boost::signals2::signal<void(const Event_Bench_Ping*, void*)>;
        std::vector<Subscriber> subscribers(kSubjects);
        std::unordered_map<const void*, Signal> signals;
        // operator[] builds the signal inside the map on first use, which suits a type that cannot
        // be copied.
        for (Subscriber& s : subscribers)
            signals[&s].connect([&s](const Event_Bench_Ping* aEvent, void* aSubject) { s.OnPing(aEvent, aSubject); });
        Event_Bench_Ping event{1};
        std::size_t next = 0;
        for (auto _ : aState)
        {
            void* subject = &subscribers[next];
            // find rather than operator[], so that a subject without a signal would be skipped
            // instead of gaining an empty one.
            if (const auto found = signals.find(subject); found != signals.end())
                found->second(&event, subject);
            next = next + 1 == subscribers.size() ? 0 : next + 1;
        }
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }

    using Clock = std::chrono::steady_clock;

    struct Event_Bench_Stamp
    {
        Clock::time_point mPosted;
    };

    // Plain members are enough here: the handler runs inside the main thread's DispatchEvents
    // call, and the same thread reads the results afterwards.
    struct StampReceiver
    {
        Clock::time_point mPosted;
        Clock::time_point mDelivered;
        bool mDelivery = false;
        void OnStamp(const Event_Bench_Stamp* aEvent, void*)
        {
            // The clock is read before anything else, so the copying below stays out of the
            // latency.
            mDelivered = Clock::now();
            mPosted = aEvent->mPosted;
            mDelivery = true;
        }
    };

    // One iteration: a worker posts one event, the main thread drains until
    // it is delivered; the time is from the post to the handler.
    void QueuePostToDelivery(benchmark::State& aState)
    {
        ARVEventQueue queue;
        StampReceiver receiver;
        auto& hub = ARVEventManager::GetInstance();
        // The receiver is connected to the process-wide manager and not to the local queue, so it
        // must be disconnected before it goes out of scope.
        hub.Connect(&receiver, &StampReceiver::OnStamp);
        // Counts requests, while the worker keeps its own count of those served; the two differ by
        // one while a post is due. The main thread waits for each delivery before asking again, so
        // at most one event is under way.
        std::atomic<int> requested = 0;
        std::atomic<bool> stop = false;
        std::thread worker([&] {
            int served = 0;
            while (!stop.load(std::memory_order_acquire))
            {
                if (requested.load(std::memory_order_acquire) == served)
                {
                    std::this_thread::yield();
                    continue;
                }
                ++served;
                // The stamp is taken after the event's memory is allocated and just before the
                // post, so neither the allocation nor the worker's wait for the request is
                // counted.
                ARVEventQueue::Post(new Event_Bench_Stamp{Clock::now()}, queue);
            }
        });
        for (auto _ : aState)
        {
            // Without this reset the wait below would end at once from the second iteration on,
            // and the previous event's times would be reported again.
            receiver.mDelivery = false;
            requested.fetch_add(1, std::memory_order_release);
            while (!receiver.mDelivery)
                ARVEventQueue::DispatchEvents(queue);
            // Takes seconds. The figure replaces the loop's own timing because the benchmark is
            // registered with UseManualTime.
            aState.SetIterationTime(std::chrono::duration<double>(receiver.mDelivered - receiver.mPosted).count());
        }
        // The worker holds references to the queue and both atomics, so it has to be stopped and
        // joined before they are destroyed.
        stop.store(true, std::memory_order_release);
        worker.join();
        hub.Disconnect(&receiver, &StampReceiver::OnStamp);
    }
}

BENCHMARK(HubPerSubject);
BENCHMARK(Signals2PerSubject);
BENCHMARK(QueuePostToDelivery)->UseManualTime();
// Each Arg becomes a suffix of the reported name, such as HubImmediate/10. The summary in main
// looks results up by these names, so its list of counts has to match the arguments here.
BENCHMARK(HubImmediate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Signals2Immediate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(DelegatesImmediate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(HubQueued)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Signals2Queued)->Arg(1)->Arg(10)->Arg(100);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("per subject, 1 of 1,000 (hub / Signals2)", "HubPerSubject", "Signals2PerSubject");
        for (const char* count : {"1", "10", "100"})
        {
            // count[1] == 0 tests for the string's terminator, not the digit: "1" ends there and
            // gives "subscriber", while "10" has the character '0' there and gives "subscribers".
            const std::string subscribers =
                std::string(", ") + count + (count[1] == 0 ? " subscriber" : " subscribers");
            aReport.compare("immediate" + subscribers, std::string("HubImmediate/") + count,
                            std::string("Signals2Immediate/") + count);
            aReport.compare("immediate" + subscribers + " / delegate array", std::string("HubImmediate/") + count,
                            std::string("DelegatesImmediate/") + count);
            aReport.compare("queued" + subscribers, std::string("HubQueued/") + count,
                            std::string("Signals2Queued/") + count);
        }
        // The /manual_time suffix comes from UseManualTime. The line is left out when there is no
        // such result, for instance when a filter excluded the benchmark.
        if (const ArvBench::Figures* latency = aReport.find("QueuePostToDelivery/manual_time"))
            std::printf("  %-44s %s (no counterpart)\n", "cross-thread post to delivery",
                        ArvBench::formatTime(latency->mNanosecondsPerIteration).c_str());
    });
}
