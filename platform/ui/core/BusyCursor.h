#pragma once
// The hourglass of a handler that does work: set at its start, reset at its end
// and by every numbered message. The cursor is one flat state, not a stack, so a
// reset inside a nested handler puts the arrow back for good.
// QtCore only: data-module rules may show it too.

namespace ui {

void setBusyCursor();    // hourglass (no effect when already shown)
void resetCursor();      // default arrow
bool isBusyCursor();

// Hourglass for the lifetime of a handler.
class BusyCursor {
public:
    BusyCursor() { setBusyCursor(); }
    ~BusyCursor() { resetCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace ui
