#pragma once

#include <QString>

#include <xcb/xcb.h>

class XcbSession;

// Texts other programs put on their windows, each read to a bound.
namespace XcbWindowText {
/// _NET_WM_NAME, else WM_NAME; empty when the window has neither or is gone.
QString title(XcbSession &session, xcb_window_t window);
/// The class part of WM_CLASS; empty when there is none.
QString className(XcbSession &session, xcb_window_t window);
} // namespace XcbWindowText
