#pragma once

namespace platform {

// Whenever a secondary window closes or hides (a dialog, a box, a chooser, a window of its own
// over the main window), the window that was active when it opened becomes the active one
// again, its focus where it was. Without a window manager that does it (a server's display), that
// window stayed inactive: a click or key reached nothing, and a late activation brought back in
// front the child that had had the focus.
//
// Set up for every application by this library itself; installing it again does nothing.
void installActivationKeeper();

} // namespace platform
