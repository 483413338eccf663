// The game's reading of a score server's answer, for the server's tests: pieces split at "{".
#pragma once

#include <string>
#include <vector>

namespace server_test {

inline std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '{')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace server_test
