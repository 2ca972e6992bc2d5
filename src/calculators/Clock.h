#pragma once

#include <QDate>

// Where "today" comes from, so that the date calculators can be tested on a fixed day.
class Clock
{
public:
    virtual ~Clock() = default;

    /// Today's date in local time.
    virtual QDate today() const = 0;
};

// The machine's clock.
class SystemClock : public Clock
{
public:
    QDate today() const override;
};
