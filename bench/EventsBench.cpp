// The event hub against Boost.Signals2 doing the same work: immediate
// delivery and queued emit-and-broadcast, per event, by subscriber count.
// Run: build/bench/bench_events
#include "events/EventSignal.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <memory>
#include <vector>

namespace
{
    struct Event_Bench_Ping
    {
        int mValue = 0;
    };

    struct Subscriber
    {
        long mSum = 0;
        void OnPing(const Event_Bench_Ping* aEvent, void*) { mSum += aEvent->mValue; }
    };

    void HubImmediate(benchmark::State& aState)
    {
        DRX::EventSignal hub;
        std::vector<Subscriber> subscribers(static_cast<std::size_t>(aState.range(0)));
        for (Subscriber& s : subscribers)
            hub.Connect(&s, &Subscriber::OnPing);
        Event_Bench_Ping event{1};
        for (auto _ : aState)
            hub.EmitImmediate(&event);
        benchmark::DoNotOptimize(subscribers.front().mSum);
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
            hub.Emit(&event, false);
            hub.BroadCastEvents();
        }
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
            pending.push_back(std::make_unique<Event_Bench_Ping>(Event_Bench_Ping{1}));
            std::vector<std::unique_ptr<Event_Bench_Ping>> batch;
            batch.swap(pending);
            for (auto& event : batch)
                signal(event.get(), nullptr);
        }
        benchmark::DoNotOptimize(subscribers.front().mSum);
        aState.SetItemsProcessed(aState.iterations());
    }
}

BENCHMARK(HubImmediate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Signals2Immediate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(HubQueued)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Signals2Queued)->Arg(1)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
