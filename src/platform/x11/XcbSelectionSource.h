#pragma once

#include "platform/PrimarySelectionText.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>

#include <xcb/xcb.h>

class QTimer;
class XcbSession;

// The primary selection over Qt's X connection. Each read has its own unmapped requestor
// window, so an answer that comes after its time-out cannot be taken for a later read's.
class XcbSelectionSource : public QObject,
                           public QAbstractNativeEventFilter,
                           public PrimarySelectionText::Source
{
public:
    explicit XcbSelectionSource(XcbSession &session);
    ~XcbSelectionSource() override;

    bool ownerHolds(QPoint point) override;
    void read(int limitMilliseconds, SelectionText::Done done) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    struct Request
    {
        xcb_atom_t target;
        SelectionText::Done done;
        QTimer *limit;
    };

    void convert(xcb_window_t requestor, xcb_atom_t target);
    void answered(const xcb_selection_notify_event_t &event);
    /// The text the owner put on `requestor`, nullopt when it is not text or too large.
    std::optional<QString> takeText(xcb_window_t requestor, xcb_atom_t property);
    void finish(xcb_window_t requestor, const std::optional<QString> &text);

    XcbSession &m_session;
    xcb_atom_t m_property;
    xcb_atom_t m_utf8;
    xcb_atom_t m_incr;
    QHash<xcb_window_t, Request> m_requests;
};
