// Which route answers a request, by the path of its target: exact paths ("/scores.json") and
// prefixes ("/play/"), the longest prefix winning. A route that may wait (on the store, on files)
// says so, and is then answered on a request thread instead of an I/O thread, unless its quick answer
// (when it has one) can be given at once from what is in memory.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_message.h"

namespace scoreserver {

struct Route {
    std::string name; // for the metrics and the log: "scores", "page", ...
    std::function<HttpResponse(const HttpRequest&)> answer;
    bool may_block = true;
    // For a route that may wait: the answer when it can be given without waiting, or nullopt.
    std::function<std::optional<HttpResponse>(const HttpRequest&)> quick = nullptr;
};

class Router {
public:
    void Exact(const std::string& path, Route route) { exact_[path] = std::move(route); }
    void Prefix(const std::string& prefix, Route route) { prefixes_.emplace_back(prefix, std::move(route)); }

    // The route for a target's path, or nullptr.
    const Route* Find(std::string_view path) const {
        auto it = exact_.find(path);
        if (it != exact_.end()) return &it->second;
        const Route* best = nullptr;
        std::size_t best_length = 0;
        for (const auto& [prefix, route] : prefixes_) {
            if (path.substr(0, prefix.size()) == prefix && prefix.size() >= best_length) {
                best = &route;
                best_length = prefix.size();
            }
        }
        return best;
    }

private:
    std::map<std::string, Route, std::less<>> exact_;
    std::vector<std::pair<std::string, Route>> prefixes_;
};

} // namespace scoreserver
