// The engine core: frame ticks, cloning and destroying, events, routines.
#include <benchmark/benchmark.h>

#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

struct Spinner : Behaviour<Spinner> {
    float angle = 0;
    void Update() override { angle += rt().time.deltaTime * 90.0f; }
};

void BM_SceneFrame(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rt.CreateObject("o")->AddComponent<Spinner>();
    // One frame runs untimed, so that whatever the runtime does once for newly added components
    // stays out of the measured frames.
    rt.Frame();
    for (auto _ : state) rt.Frame();
    // Counts one item per object and frame: 50 iterations over 1000 objects report 50,000 items,
    // so the rates for both sizes can be compared.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Holder : Behaviour<Holder> {
    Ref<GameObject> a, b;
};

void BM_CloneAndDestroyFiveObjectTemplate(benchmark::State& state) {
    Runtime rt;
    GameObject* t = rt.CreateTemplate("ship");
    GameObject* c1 = rt.CreateObject("c1", t);
    GameObject* c2 = rt.CreateObject("c2", t);
    rt.CreateObject("c3", c1);
    rt.CreateObject("c4", c2);
    auto* h = t->AddComponent<Holder>();
    // Both references point at children of the template itself, so the cloned component refers to
    // objects that are cloned along with it.
    h->a = c1;
    h->b = c2;
    t->AddComponent<Spinner>();
    for (auto _ : state) {
        GameObject* clone = rt.Instantiate(t, Vec3{1, 2, 0}, Quat::identity());
        rt.Destroy(clone);
        // Part of the measured cycle: an iteration is the clone of five objects (the root and c1
        // to c4), its destruction and one frame.
        rt.Frame();
    }
}
BENCHMARK(BM_CloneAndDestroyFiveObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_RaiseEventWith100Listeners(benchmark::State& state) {
    Runtime rt; // the listeners are the runtime's
    GameEvent<int> ev;
    std::vector<Subscription> subs;
    int sum = 0;
    for (int i = 0; i < 100; ++i) subs.push_back(ev.Add([&sum](int v) { sum += v; }));
    for (auto _ : state) {
        ev.Raise(1);
        // Keeps the optimizer from dropping the listeners' additions, whose result nothing else
        // reads.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RaiseEventWith100Listeners);

struct Waiter : Behaviour<Waiter> {
    int wakes = 0;
    Routine Loop() {
        for (;;) {
            ++wakes;
            co_await NextFrame{};
        }
    }
};

void BM_ResumeTenThousandRoutines(benchmark::State& state) {
    Runtime rt;
    Waiter* w = rt.CreateObject("w")->AddComponent<Waiter>();
    // All the routines run on one component and share its counter, so the load is in resuming
    // them, not in visiting many objects.
    for (int i = 0; i < 10000; ++i) w->StartCoroutine(w->Loop());
    for (auto _ : state) rt.Frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

} // namespace
