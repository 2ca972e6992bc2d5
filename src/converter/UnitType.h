#pragma once

#include <QString>

#include <functional>
#include <utility>

// One unit of a family: its name and the two conversions to and from the family's base unit.
class UnitType
{
public:
    using Formula = std::function<long double(long double)>;

    UnitType(QString name, int family, Formula toBase, Formula fromBase)
        : m_name(std::move(name)), m_family(family), m_toBase(std::move(toBase)),
          m_fromBase(std::move(fromBase))
    {}

    const QString &name() const { return m_name; }
    int family() const { return m_family; }
    long double toBase(long double value) const { return m_toBase(value); }
    long double fromBase(long double value) const { return m_fromBase(value); }

private:
    QString m_name;
    int m_family;
    Formula m_toBase;
    Formula m_fromBase;
};
