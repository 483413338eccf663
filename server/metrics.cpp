// prometheus-cpp's registry holds what is counted as it happens; figures kept elsewhere are read into
// families of their own at each scrape and serialized with the registry's.
#include "server/metrics.h"

#include <prometheus/counter.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <map>
#include <mutex>
#include <vector>

namespace scoreserver {

struct ServerMetrics::Impl {
    struct Read {
        std::string name, help, label;
        prometheus::MetricType type;
        std::function<std::vector<std::pair<std::string, double>>()> read;
    };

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
    prometheus::Counter& store_errors = prometheus::BuildCounter()
                                            .Name("tumbledrift_store_errors_total")
                                            .Help("Requests the store failed")
                                            .Register(*registry)
                                            .Add({});
    std::vector<Read> reads;

    // The families' own tables take a lock per lookup; the series already made are kept here.
    std::mutex mutex;
    std::map<std::pair<std::string, int>, prometheus::Counter*> request_series;
    std::map<std::string, prometheus::Histogram*> latency_series;
};

ServerMetrics::ServerMetrics() : impl_(std::make_unique<Impl>()) {}

ServerMetrics::~ServerMetrics() = default;

void ServerMetrics::Request(const std::string& route, int status, double seconds) {
    prometheus::Counter* counter;
    prometheus::Histogram* histogram;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        prometheus::Counter*& c = impl_->request_series[{route, status}];
        if (!c) c = &impl_->requests.Add({{"route", route}, {"status", std::to_string(status)}});
        prometheus::Histogram*& h = impl_->latency_series[route];
        if (!h)
            h = &impl_->latency.Add({{"route", route}},
                                    prometheus::Histogram::BucketBoundaries{0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                                            0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5});
        counter = c;
        histogram = h;
    }
    counter->Increment();
    histogram->Observe(seconds);
}

void ServerMetrics::StoreError() {
    impl_->store_errors.Increment();
}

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
    impl_->reads.push_back({name, help, label, prometheus::MetricType::Counter, std::move(read)});
}

void ServerMetrics::AddLabelledGauge(const std::string& name, const std::string& help, const std::string& label,
                                     std::function<Series()> read) {
    impl_->reads.push_back({name, help, label, prometheus::MetricType::Gauge, std::move(read)});
}

std::string ServerMetrics::Text() const {
    std::vector<prometheus::MetricFamily> families = impl_->registry->Collect();
    for (const Impl::Read& r : impl_->reads) {
        prometheus::MetricFamily family;
        family.name = r.name;
        family.help = r.help;
        family.type = r.type;
        for (const auto& [label, value] : r.read()) {
            prometheus::ClientMetric metric;
            if (!r.label.empty()) metric.label.push_back({r.label, label});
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
