/*
 * Declares the X11 window probe, a set of const queries that keep no results between calls and
 * share one borrowed session, which must outlive the probe. Its window ids are X window ids.
 */
#pragma once

#include "platform/WindowProbe.h"

class XcbSession;

// Reads other programs' windows through X requests.
class XcbWindowProbe : public WindowProbe
{
public:
    explicit XcbWindowProbe(XcbSession &session) : m_session(session) {}

    WindowId windowAt(QPoint screen) const override;
    QString title(WindowId window) const override;
    QString className(WindowId window) const override;
    QRect outerRect(WindowId window) const override;
    std::optional<QRgb> pixel(QPoint screen) const override;
    WindowId clientWindow(WindowId window) const override;
    std::optional<qint64> processId(WindowId window) const override;

private:
    XcbSession &m_session;
};
