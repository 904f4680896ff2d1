// The last line of defence of a picture decoder: a fault that no code handles (an access
// violation, a division by zero, an illegal instruction) while a picture is decoded
// ends the decode instead of the process, so the user keeps the card.
#pragma once

#include <functional>

// Runs `work` and gives its result; false when it faulted or threw. Runs nested inside
// another guarded run are guarded by the outer one.
bool runGuarded(const std::function<bool()>& work);
