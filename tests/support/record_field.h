// Reading a saved record in tests: field i of its "|"-separated text.
#pragma once

#include <string>

namespace td_test {

// Field i of a saved record, or "" past its end.
inline std::string RecordField(const std::string& record, int i) {
    size_t start = 0;
    for (int k = 0; k < i; ++k) {
        start = record.find('|', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return record.substr(start, record.find('|', start) - start);
}

} // namespace td_test
