#pragma once

#include <QString>

#include <functional>
#include <utility>

// One unit of a family: its name and the two conversions to and from the family's base unit.
// A unit whose value is a convention or a region's (the old Castilian ones) carries a note that
// says so, and what it gives is only near.
class UnitType
{
public:
    using Formula = std::function<long double(long double)>;

    UnitType(QString name, int family, Formula toBase, Formula fromBase, QString note = {})
        : m_name(std::move(name)), m_family(family), m_toBase(std::move(toBase)),
          m_fromBase(std::move(fromBase)), m_note(std::move(note))
    {}

    const QString &name() const { return m_name; }
    /// Whose value it is ("Valor de Castilla (vara de Burgos); cambia según la región"), empty
    /// for a unit defined exactly.
    const QString &note() const { return m_note; }
    bool approximate() const { return !m_note.isEmpty(); }
    int family() const { return m_family; }
    long double toBase(long double value) const { return m_toBase(value); }
    long double fromBase(long double value) const { return m_fromBase(value); }

private:
    QString m_name;
    int m_family;
    Formula m_toBase;
    Formula m_fromBase;
    QString m_note;
};
