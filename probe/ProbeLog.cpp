// The probe's records, and the swap count that triggers its actions.
#include "probe/ProbeLog.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace probe {

ProbeLog& probeLog() {
    static ProbeLog log;
    return log;
}

void countSwap() {
    ProbeLog& log = probeLog();
    ++log.swaps;
    // NOTE: the due actions are taken out before running, since an action may
    // itself call probe::afterSwaps.
    std::vector<SwapAction> due;
    auto notDue = std::stable_partition(
        log.pendingSwapActions.begin(), log.pendingSwapActions.end(),
        [&log](const SwapAction& entry) { return entry.atSwap != log.swaps; });
    std::move(notDue, log.pendingSwapActions.end(), std::back_inserter(due));
    log.pendingSwapActions.erase(notDue, log.pendingSwapActions.end());
    for (SwapAction& entry : due) {
        entry.action();
    }
}

}  // namespace probe
