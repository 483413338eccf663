// prometheus-cpp's registry holds what is counted as it happens; figures kept elsewhere are read into
// families of their own at each scrape and serialized with the registry's.
#include "server/metrics.h"

#include <prometheus/counter.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace scoreserver {

struct ServerMetrics::Impl {
    // A figure read at scrape time: read returns pairs of label value and number, and label is the
    // label's name, empty for a figure with no label.
    struct Read {
        std::string name, help, label;
        prometheus::MetricType type;
        std::function<std::vector<std::pair<std::string, double>>()> read;
    };

    // The families below are built in declaration order after the registry they register with; Add
    // on a family hands back a reference to a series that the family keeps.
    std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
    prometheus::Family<prometheus::Counter>& requests =
        prometheus::BuildCounter()
            .Name("tumbledrift_http_requests_total")
            .Help("Requests answered, by route and status")
            .Register(*registry);
    prometheus::Family<prometheus::Histogram>& latency =
        prometheus::BuildHistogram()
            .Name("tumbledrift_http_request_duration_seconds")
            .Help("Time from a request's complete head to its answer, by route")
            .Register(*registry);
    // One series with no labels, made once here.
    prometheus::Counter& store_errors = prometheus::BuildCounter()
                                            .Name("tumbledrift_store_errors_total")
                                            .Help("Requests the store failed")
                                            .Register(*registry)
                                            .Add({});
    std::vector<Read> reads;

    // The families' own tables take a lock and build label maps per lookup; the series already made
    // are kept here, found without a lock: a route's entry by its name among the few there are, its
    // counter by the status. Entries are only ever added, under the mutex.
    struct RouteSeries {
        std::string route;
        prometheus::Histogram* latency = nullptr;
        // One slot per status, filled on first use, so a series seen before is never looked up
        // again by its labels.
        std::array<std::atomic<prometheus::Counter*>, 600> by_status{}; // statuses 0..599
    };
    static constexpr std::size_t kMostRoutes = 32;
    std::mutex mutex;
    std::vector<std::unique_ptr<RouteSeries>> owned;
    // Slots below route_count are filled and never change, which is what lets readers scan them
    // without the mutex.
    std::array<std::atomic<RouteSeries*>, kMostRoutes> routes{};
    std::atomic<std::size_t> route_count{0};

    RouteSeries* Route(const std::string& route) {
        // Acquire pairs with the release store of the count, so every route counted here is seen
        // fully built, name included.
        const std::size_t n = route_count.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < n; ++i) {
            RouteSeries* r = routes[i].load(std::memory_order_relaxed);
            if (r->route == route) return r;
        }
        std::lock_guard<std::mutex> lock(mutex);
        const std::size_t now = route_count.load(std::memory_order_relaxed);
        // Only entries added since the unlocked scan need checking; a route that another thread
        // made in between is found here instead of made twice.
        for (std::size_t i = n; i < now; ++i) {
            RouteSeries* r = routes[i].load(std::memory_order_relaxed);
            if (r->route == route) return r;
        }
        // Once there are 32 routes, a new route gets no series, and Request drops its requests.
        if (now == kMostRoutes) return nullptr;
        owned.push_back(std::make_unique<RouteSeries>());
        RouteSeries* made = owned.back().get();
        made->route = route;
        made->latency = &latency.Add({{"route", route}},
                                     prometheus::Histogram::BucketBoundaries{0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                                             0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5});
        // The slot is filled before the count is published, so a reader that sees the new count
        // also sees this entry.
        routes[now].store(made, std::memory_order_relaxed);
        route_count.store(now + 1, std::memory_order_release);
        return made;
    }

    prometheus::Counter* Status(RouteSeries& r, int status) {
        std::atomic<prometheus::Counter*>& slot = r.by_status[static_cast<std::size_t>(status)];
        // Double-checked: every request after a status's first is served by this unlocked load;
        // the first takes the mutex and checks again, so two threads cannot both add the series.
        prometheus::Counter* counter = slot.load(std::memory_order_acquire);
        if (counter) return counter;
        std::lock_guard<std::mutex> lock(mutex);
        counter = slot.load(std::memory_order_relaxed);
        if (!counter) {
            counter = &requests.Add({{"route", r.route}, {"status", std::to_string(status)}});
            slot.store(counter, std::memory_order_release);
        }
        return counter;
    }
};

ServerMetrics::ServerMetrics() : impl_(std::make_unique<Impl>()) {}

ServerMetrics::~ServerMetrics() = default;

void ServerMetrics::Request(const std::string& route, int status, double seconds) {
    Impl::RouteSeries* series = impl_->Route(route);
    if (!series || status < 0 || status >= 600) return; // never: the routes and statuses are this server's
    impl_->Status(*series, status)->Increment();
    series->latency->Observe(seconds);
}

void ServerMetrics::StoreError() {
    impl_->store_errors.Increment();
}

// A scalar becomes one series with an empty label value; because the Read's label name is empty,
// Text attaches no label to it.
void ServerMetrics::AddCounter(const std::string& name, const std::string& help, std::function<double()> read) {
    impl_->reads.push_back({name, help, "", prometheus::MetricType::Counter,
                            [read] { return std::vector<std::pair<std::string, double>>{{"", read()}}; }});
}

void ServerMetrics::AddGauge(const std::string& name, const std::string& help, std::function<double()> read) {
    impl_->reads.push_back({name, help, "", prometheus::MetricType::Gauge,
                            [read] { return std::vector<std::pair<std::string, double>>{{"", read()}}; }});
}

void ServerMetrics::AddLabelledCounter(const std::string& name, const std::string& help, const std::string& label,
                                       std::function<Series()> read) {
    // reads is appended without a lock while Text iterates over it, which is why figures are added
    // before serving.
    impl_->reads.push_back({name, help, label, prometheus::MetricType::Counter, std::move(read)});
}

void ServerMetrics::AddLabelledGauge(const std::string& name, const std::string& help, const std::string& label,
                                     std::function<Series()> read) {
    impl_->reads.push_back({name, help, label, prometheus::MetricType::Gauge, std::move(read)});
}

std::string ServerMetrics::Text() const {
    // Registry families come first, then one family per added figure, each read fresh at this
    // scrape in the order it was added.
    std::vector<prometheus::MetricFamily> families = impl_->registry->Collect();
    for (const Impl::Read& r : impl_->reads) {
        prometheus::MetricFamily family;
        family.name = r.name;
        family.help = r.help;
        family.type = r.type;
        for (const auto& [label, value] : r.read()) {
            prometheus::ClientMetric metric;
            // Figures added without a label name get no label, even when their series carry a
            // value for it.
            if (!r.label.empty()) metric.label.push_back({r.label, label});
            // The number goes in the counter field or the gauge field to match the family's type.
            if (r.type == prometheus::MetricType::Counter)
                metric.counter.value = value;
            else
                metric.gauge.value = value;
            family.metric.push_back(std::move(metric));
        }
        families.push_back(std::move(family));
    }
    return prometheus::TextSerializer().Serialize(families);
}

} // namespace scoreserver
