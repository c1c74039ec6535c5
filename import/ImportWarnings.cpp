// The bounded list of an import's warning lines.
#include "import/ImportWarnings.h"

#include "platform/LoadFailure.h"

// Copies each non-empty line's text until the list is full, then only counts, leaving moreLine to
// report that count.
void ImportWarnings::add(const LoadFailure& line) {
    if (line.empty()) return;
    if (kept_.size() < kept) {
        kept_.emplace_back(line.text());
    } else {
        // With kept at 4, a sixth line brings this to 2.
        ++more_;
    }
}

bool ImportWarnings::moreLine(LoadFailure& line) const {
    // The caller's line stays untouched here.
    if (more_ == 0) return false;
    line.set("and %zu more like these", more_);
    return true;
}
