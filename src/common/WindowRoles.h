#pragma once

// Assistive technology sees Qt's plain top-level widgets as fillers, not windows; every tool
// window and the launcher are such widgets.
namespace WindowRoles {

/// From now on every plain top-level window of the program reports the window role, and every
/// plain container inside a window the client role, whenever it was made.
void install();

} // namespace WindowRoles
