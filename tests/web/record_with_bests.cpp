// Prints the record with local bests the browser tests put in the page's storage, as the desktop's
// online board test puts it in the game's folder.
#include <cstdio>
#include <string>

#include "tests/support/record_with_bests.h"

int main() {
    const std::string text = td_test::RecordWithBests(20261214);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
