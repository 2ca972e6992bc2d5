#pragma once

#include <QDateTime>

// Where the current moment comes from, so that the scheduled minute can be tested.
class WallClock
{
public:
    virtual ~WallClock() = default;

    /// The current local date and time.
    virtual QDateTime now() const = 0;
};

// The machine's clock.
class SystemWallClock : public WallClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
