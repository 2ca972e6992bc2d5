/*
 * Stores unit families and types in two lists whose indexes serve as their identities, and
 * converts values by way of a family's base unit. A family must be added before its types, because
 * each registration checks the family number. Nothing is removed or reordered, so an identity
 * stays valid as long as the registry does.
 */
#include "converter/ConversionRegistry.h"

#include "common/KorError.h"
#include "converter/ConversionError.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

int ConversionRegistry::addFamily(const QString &name)
{
    m_families.append(name);
    return static_cast<int>(m_families.size() - 1);
}

int ConversionRegistry::addType(int family, const QString &name, long double factor)
{
    // A zero factor would make the way back from the base unit a division by zero. It is refused
    // before the family is checked, so it wins when both are wrong.
    if (factor == 0)
        throw ConversionError::zeroFactor(name);
    return addType(
        family, name, [factor](long double v) { return v * factor; },
        [factor](long double v) { return v / factor; });
}

int ConversionRegistry::addApproximateType(int family, const QString &name, long double factor,
                                           const QString &note)
{
    if (factor == 0)
        throw ConversionError::zeroFactor(name);
    checkFamily(family);
    // Both checks come before this point, so a refused type leaves the list and the later
    // identities untouched.
    m_types.emplace_back(
        name, family, [factor](long double v) { return v * factor; },
        [factor](long double v) { return v / factor; }, note);
    return static_cast<int>(m_types.size() - 1);
}

int ConversionRegistry::addType(int family, const QString &name, UnitType::Formula toBase,
                                UnitType::Formula fromBase)
{
    checkFamily(family);
    m_types.emplace_back(name, family, std::move(toBase), std::move(fromBase));
    return static_cast<int>(m_types.size() - 1);
}

QList<int> ConversionRegistry::families() const
{
    QList<int> ids;
    for (int i = 0; i < m_families.size(); ++i)
        ids.append(i);
    return ids;
}

QList<int> ConversionRegistry::familiesByName() const
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> ids = families();
    // Names that compare equal, such as two differing only in case, stay in registration order.
    // The identities are sorted, not the stored families.
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        return collator.compare(m_families.at(a), m_families.at(b)) < 0;
    });
    return ids;
}

const QString &ConversionRegistry::familyName(int family) const
{
    checkFamily(family);
    return m_families.at(family);
}

QList<int> ConversionRegistry::types(int family) const
{
    checkFamily(family);
    QList<int> ids;
    for (int i = 0; i < static_cast<int>(m_types.size()); ++i) {
        if (m_types[i].family() == family)
            ids.append(i);
    }
    return ids;
}

// The reference points into the vector, so adding another type may invalidate it; do not keep it
// across a registration.
const UnitType &ConversionRegistry::type(int id) const
{
    if (id < 0 || id >= static_cast<int>(m_types.size()))
        throw ListError(id);
    return m_types[id];
}

long double ConversionRegistry::convert(long double value, int from, int to) const
{
    // Both lookups come first, so an unknown identity throws ListError before the families are
    // compared.
    const UnitType &source = type(from);
    const UnitType &target = type(to);
    if (source.family() != target.family())
        throw ConversionError::incompatible(source.name(), target.name());
    // Each type knows only its own way to and from the base unit, so no table of pairs is needed.
    // From factor 1000 to factor 10, a value of 5 becomes 5000 base units and then 500.
    return target.fromBase(source.toBase(value));
}

void ConversionRegistry::checkFamily(int family) const
{
    if (family < 0 || family >= m_families.size())
        throw ListError(family);
}
