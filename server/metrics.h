// The server's metrics in the Prometheus text format: requests by route and status, their latency,
// store errors, and figures read when scraped (open and refused connections, cache hits). Served on
// an address of its own, never on the public port.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scoreserver {

class ServerMetrics {
public:
    ServerMetrics();
    ~ServerMetrics();
    ServerMetrics(const ServerMetrics&) = delete;
    ServerMetrics& operator=(const ServerMetrics&) = delete;

    // One answered request: its route ("scores", "page", ..., "none" when no route took it), status
    // and time from the end of its head to its answer.
    void Request(const std::string& route, int status, double seconds);
    void StoreError();

    // A figure read at each scrape; a counter only grows, a gauge may go either way. Add them
    // before serving.
    void AddCounter(const std::string& name, const std::string& help, std::function<double()> read);
    void AddGauge(const std::string& name, const std::string& help, std::function<double()> read);
    // As those, one series per value of one label.
    using Series = std::vector<std::pair<std::string, double>>;
    void AddLabelledCounter(const std::string& name, const std::string& help, const std::string& label,
                            std::function<Series()> read);
    void AddLabelledGauge(const std::string& name, const std::string& help, const std::string& label,
                          std::function<Series()> read);

    // Everything, in the text exposition format.
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace scoreserver
