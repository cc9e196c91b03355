// Universal Time to local time for the place shown, through its IANA zone (target: at most 1 us
// after the first call), and the first call that fills the zone's cache.
#include <benchmark/benchmark.h>

#include <memory>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "state/time_zones.h"

using namespace kestrune;

namespace {

TIME Instant(int year, int month, int day, int hour, int minute, int second)
{
    TIME t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// ObserverTimeOf for instants a second apart: what each tick of the clock asks.
void BM_UniversalToLocal_PlaceZone(benchmark::State& state)
{
    auto s = std::make_unique<AppState>();
    s->PlaceZone = ZoneClock::Find("Europe/London");
    const std::int64_t start = CalendarSeconds(Instant(2026, 10, 25, 0, 0, 0));
    ObserverTimeOf(*s, CalendarOf(start));   // the first call
    std::int64_t k = 0;
    for (auto _ : state) {
        const TIME local = ObserverTimeOf(*s, CalendarOf(start + (k++ % 7200)));
        benchmark::DoNotOptimize(local);
    }
}

// The same across years: each call far from the last one (a cache refill every few calls).
void BM_UniversalToLocal_PlaceZone_Jumping(benchmark::State& state)
{
    auto s = std::make_unique<AppState>();
    s->PlaceZone = ZoneClock::Find("Australia/Sydney");
    std::int64_t k = 0;
    for (auto _ : state) {
        const TIME local = ObserverTimeOf(*s, Instant(1990 + int(k++ % 100), 6, 1, 12, 0, 0));
        benchmark::DoNotOptimize(local);
    }
}

// The fixed zone of a place without one, for comparison.
void BM_UniversalToLocal_FixedZone(benchmark::State& state)
{
    auto s = std::make_unique<AppState>();
    s->Settings.TimeZone = 5.75f;
    s->Settings.DaylightSaving = false;
    const std::int64_t start = CalendarSeconds(Instant(2026, 10, 25, 0, 0, 0));
    std::int64_t k = 0;
    for (auto _ : state) {
        const TIME local = ObserverTimeOf(*s, CalendarOf(start + (k++ % 7200)));
        benchmark::DoNotOptimize(local);
    }
}

// Finding a zone and its first conversion: what a change of place costs.
void BM_ZoneFirstCall(benchmark::State& state)
{
    const TIME ut = Instant(2026, 7, 1, 12, 0, 0);
    for (auto _ : state) {
        auto zone = ZoneClock::Find("America/Vancouver");
        benchmark::DoNotOptimize(zone->at(CalendarSeconds(ut)));
    }
}

} // namespace

BENCHMARK(BM_UniversalToLocal_PlaceZone);
BENCHMARK(BM_UniversalToLocal_PlaceZone_Jumping);
BENCHMARK(BM_UniversalToLocal_FixedZone);
BENCHMARK(BM_ZoneFirstCall)->Unit(benchmark::kMicrosecond);
