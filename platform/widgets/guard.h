#pragma once

#include <functional>

// Runs an event handler; a failure it throws is shown in the error box and the program
// carries on with the next event. No exception ever crosses Qt's event dispatch.
void runGuarded(const std::function<void()>& handler);

// The handler wrapped for a signal connection.
template <typename Handler> auto guarded(Handler handler) {
    return [handler]() { runGuarded(handler); };
}
