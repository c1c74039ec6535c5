// The bounded list of an import's warning lines.
#include "import/ImportWarnings.h"

#include "platform/LoadFailure.h"

void ImportWarnings::add(const LoadFailure& line) {
    if (line.empty()) return;
    if (kept_.size() < kept) {
        kept_.emplace_back(line.text());
    } else {
        ++more_;
    }
}
