#pragma once

#include <QString>

#include <xcb/xcb.h>

class XcbSession;

namespace XcbWindowText {
/// _NET_WM_NAME, else WM_NAME; empty when the window has neither or is gone.
QString title(XcbSession &session, xcb_window_t window);
} // namespace XcbWindowText
