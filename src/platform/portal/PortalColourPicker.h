#pragma once

#include "platform/ColourPicker.h"

#include <QDBusConnection>

// The colour through the desktop's Screenshot portal (PickColor, version 2 and later).
class PortalColourPicker : public ColourPicker
{
public:
    /// `limitMilliseconds`: the longest wait for the user's choice.
    explicit PortalColourPicker(const QDBusConnection &bus, int limitMilliseconds = 120000)
        : m_bus(bus), m_limit(limitMilliseconds)
    {}

    std::optional<QRgb> pick() override;

private:
    QDBusConnection m_bus;
    int m_limit;
};
