/*
 * Keeps callbacks in one process-wide list and runs them in the order they were registered; one
 * added during a run waits for the next call.
 */
#include "shell/ListReload.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& reopenedListeners()
{
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

} // namespace

void AtConnectionsReopened(std::function<void()> then) { reopenedListeners().push_back(std::move(then)); }

void ConnectionsReopened()
{
    const std::vector<std::function<void()>> listeners = reopenedListeners(); // one may add another
    for (const auto& then : listeners)
        then();
}
