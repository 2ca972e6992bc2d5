#pragma once

#include "converter/UnitType.h"

#include <QList>
#include <QStringList>

#include <vector>

// Unit families and their types, each identified by a number that is its registration index.
// Families and types keep their order of registration.
class ConversionRegistry
{
public:
    /// Adds a family and returns its identity.
    int addFamily(const QString &name);
    /// Adds a type worth `factor` base units; a factor of 0 throws ConversionError and adds
    /// nothing. Returns the type's identity.
    int addType(int family, const QString &name, long double factor);
    /// Adds a type worth `factor` base units by a convention or a region's custom, which `note`
    /// names; what it converts to or from is only near.
    int addApproximateType(int family, const QString &name, long double factor,
                           const QString &note);
    /// Adds a type converted by a pair of formulas; returns its identity.
    int addType(int family, const QString &name, UnitType::Formula toBase,
                UnitType::Formula fromBase);

    /// Every family in registration order.
    QList<int> families() const;
    /// Every family ordered by name as the user's locale sorts text, ignoring case.
    QList<int> familiesByName() const;
    /// Throws ListError for an unknown family.
    const QString &familyName(int family) const;
    /// The family's types in registration order.
    QList<int> types(int family) const;
    /// Throws ListError for an unknown type.
    const UnitType &type(int id) const;

    /// `value` of type `from` expressed in type `to`; types of different families throw
    /// ConversionError.
    long double convert(long double value, int from, int to) const;

private:
    void checkFamily(int family) const;

    QStringList m_families;
    std::vector<UnitType> m_types;
};
