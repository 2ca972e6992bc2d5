/*
 * Fills a conversion registry with families of units. Most units are rows of constant tables, a
 * name and its size in the family's base unit, which addFamily() turns into a new family. Absolute
 * temperatures need formulas because their scales start at different zeros. The old Castilian
 * units join families that already exist, found by name in addRegional(). registerAll() fixes the
 * order of these steps, and registry() runs it once and hands out the one result.
 */
#include "converter/StandardUnits.h"

#include <span>

namespace StandardUnits {

namespace {

struct FactorType
{
    const char16_t *name;
    long double factor; // in the family's base unit
};

// The number from registry.addFamily() ties the rows to their family. Factors are passed on as
// they are, so one table must hold to a single base unit.
void addFamily(ConversionRegistry &registry, const char16_t *name,
               std::span<const FactorType> types)
{
    const int family = registry.addFamily(QString::fromUtf16(name));
    for (const FactorType &type : types)
        registry.addType(family, QString::fromUtf16(type.name), type.factor);
}

// Base unit: the metre. A value times its factor gives metres, and dividing by the target's factor
// gives the result: 2 Pies are 0.6096 metres, or 24 Pulgadas of 0.0254.
constexpr FactorType distances[] = {
    {u"Micromicriones", 1e-12L},
    {u"Angstroms", 1e-10L},
    {u"Milimicras", 1e-9L},
    {u"Micras", 1e-6L},
    {u"Milímetros", 1e-3L},
    {u"Centímetros", 1e-2L},
    {u"Decímetros", 1e-1L},
    {u"Metros", 1},
    {u"Decámetros", 1e1L},
    {u"Hectómetros", 1e2L},
    {u"Kilómetros", 1e3L},
    {u"Megámetros", 1e6L},
    {u"Gigámetros", 1e9L},
    {u"Pulgadas", 0.0254L},
    {u"Pies", 0.3048L},
    {u"Yardas", 0.9144L},
    {u"Millas", 1609.344L},
    {u"Millas naúticas", 1852},
    {u"Unidades astronómicas", 1.49598e11L},
    {u"Años luz", 9460528404879358.0L},
    {u"Parsecs", 30856802484953068.0L},
    {u"Codos", 0.4572L},
    {u"Brazas", 1.8288L},
    {u"Furlongs", 201.168L},
    {u"Manos", 0.1016L},
    {u"Pasos", 0.762L},
};

// Base unit: the square metre. The squared units repeat the squares of the lengths above, as
// 0.3048 × 0.3048 = 0.09290304 for Pies cuadrados, so the two tables must agree.
constexpr FactorType areas[] = {
    {u"Milímetros cuadrados", 1e-6L},
    {u"Centímetros cuadrados", 1e-4L},
    {u"Decímetros cuadrados", 1e-2L},
    {u"Metros cuadrados", 1},
    {u"Decámetros cuadrados", 1e2L},
    {u"Hectómetros cuadrados", 1e4L},
    {u"Kilómetros cuadrados", 1e6L},
    {u"Pulgadas cuadradas", 0.00064516L},
    {u"Pies cuadrados", 0.09290304L},
    {u"Yardas cuadradas", 0.83612736L},
    {u"Millas cuadradas", 2589988.110336L},
    {u"Acres", 4046.8564224L},
    {u"Centares", 1},
    {u"Ares", 1e2L},
    {u"Hectáreas", 1e4L},
};

// Base unit: the cubic metre, so a litre is 1e-3. The American liquid and dry measures have
// different gallons, 0.003785411784 and 0.00440488377086; each is divided by 4 for its cuarto and
// by 8 for its pinta.
constexpr FactorType volumes[] = {
    {u"Milímetros cúbicos", 1e-9L},
    {u"Centímetros cúbicos", 1e-6L},
    {u"Decímetros cúbicos", 1e-3L},
    {u"Metros cúbicos", 1},
    {u"Decámetros cúbicos", 1e3L},
    {u"Hectómetros cúbicos", 1e6L},
    {u"Kilómetros cúbicos", 1e9L},
    {u"Pulgadas cúbicas", 0.000016387064L},
    {u"Pies cúbicos", 0.028316846592L},
    {u"Yardas cúbicas", 0.764554857984L},
    {u"Millas cúbicas", 4168181825.4405794L},
    {u"Mililitros", 1e-6L},
    {u"Centilitros", 1e-5L},
    {u"Decilitros", 1e-4L},
    {u"Litros", 1e-3L},
    {u"Decalitros", 1e-2L},
    {u"Hectolitros", 1e-1L},
    {u"Kilolitros", 1},
    {u"Acrepies", 1233.48183754752L},
    {u"Acrepulgadas", 102.79015312896L},
    {u"Estéreos/metro cúbicos", 1},
    {u"Decaestéreos", 10},
    {u"Galones (unidad americana)", 0.003785411784L},
    {u"Cuarto de galones (unidad americana)", 0.000946352946L},
    {u"Pintas (unidad americana)", 0.000473176473L},
    {u"Tazas (unidad americana)", 0.0002365882365L},
    {u"Gills (unidad americana)", 0.00011829411825L},
    {u"Onzas (unidad americana)", 0.0000295735295625L},
    {u"Cucharas de mesa (unidad americana)", 0.00001478676478125L},
    {u"Cucharitas (unidad americana)", 0.00000492892159375L},
    {u"Galones secos (unidad americana)", 0.00440488377086L},
    {u"Cuarto de galones secos (unidad americana)", 0.001101220942715L},
    {u"Pintas secas (unidad americana)", 0.0005506104713575L},
    {u"DryPecks (unidad americana)", 0.00880976754172L},
    {u"DryBuckets (unidad americana)", 0.01761953508344L},
    {u"DryBushels (unidad americana)", 0.03523907016688L},
};

// Base unit: the gram, not the kilogram.
constexpr FactorType masses[] = {
    {u"Nanogramos", 1e-9L},         {u"Microgramos", 1e-6L},
    {u"Miligramos", 1e-3L},         {u"Centigramos", 1e-2L},
    {u"Decigramos", 1e-1L},         {u"Gramos", 1},
    {u"Decagramos", 1e1L},          {u"Hectogramos", 1e2L},
    {u"Kilogramos", 1e3L},          {u"Toneladas métricas", 1e6L},
    {u"Dracmas", 1.7718451953125L}, {u"Grains", 0.06479891L},
    {u"Toneladas", 907184.74L},     {u"Toneladas largas", 1016046.9088L},
    {u"Onzas", 28.349523125L},      {u"Libras", 453.59237L},
    {u"Stones", 6350.29318L},
};

// Length of a year in days. Meses holds a twelfth of it as a plain number, 365.25 / 12 = 30.4375,
// so the two have to change together.
constexpr long double year = 365.25L;
// Base unit: the day. The L suffix makes the divisions floating ones; 1 / 24 in integers would be
// 0.
constexpr FactorType times[] = {
    {u"Milisegundos", 1 / 86400000.0L},
    {u"Segundos", 1 / 86400.0L},
    {u"Minutos", 1 / 1440.0L},
    {u"Horas", 1 / 24.0L},
    {u"Días", 1},
    {u"Semanas", 7},
    {u"Quincenas", 14},
    {u"Meses", 30.4375L},
    {u"Años", year},
    {u"Décadas", 10 * year},
    {u"Centurias", 100 * year},
    {u"Milenios", 1000 * year},
};

// The old units of Castile, as the tables that brought in the metric system gave them. Each town
// kept its own: these are the standards of Castile, and what they give is only near.
struct RegionalType
{
    const char16_t *name;
    long double factor; // in the family's base unit
    // UnitType::approximate() goes by a note that is not empty, so a row without one would pass as
    // exact.
    const char16_t *note;
};

// The Castilian factors are worked out from these four values, so a change here moves a whole
// series: a pie is 0.835905 / 3 = 0.278635 metres and a legua 20000 of those, 5572.7 metres.
constexpr long double vara = 0.835905L;    // metres
constexpr long double fanega = 0.0555L;    // cubic metres of grain
constexpr long double cantara = 0.016133L; // cubic metres of wine
constexpr long double libra = 460.093L;    // grams
constexpr const char16_t *byVara = u"Valor castellano (vara de Burgos); cambia según la región";
constexpr const char16_t *byFanega = u"Valor castellano (fanega de Ávila); cambia según la región";
constexpr const char16_t *byCantara =
    u"Valor castellano (cántara de Toledo); cambia según la región";
constexpr const char16_t *byLibra = u"Valor castellano (marco de Burgos); cambia según la región";

constexpr RegionalType castilianLengths[] = {
    {u"Varas (Castilla)", vara, byVara},
    {u"Pies (Castilla)", vara / 3, byVara},
    {u"Pulgadas (Castilla)", vara / 36, byVara},
    {u"Palmos (Castilla)", vara / 4, byVara},
    // The legua of 20 000 pies.
    {u"Leguas (Castilla)", 20000 * vara / 3, byVara},
};
// The vara enters squared here. One fanega is 9216 × 0.835905², about 6439.6 square metres, and
// the celemín is its twelfth, 9216 / 12 = 768 square varas.
constexpr RegionalType castilianAreas[] = {
    // 576 estadales of four varas square: 9216 square varas.
    {u"Fanegas de tierra (Castilla)", 9216 * vara *vara, byVara},
    {u"Celemines de tierra (Castilla)", 768 * vara *vara, byVara},
};
// Grain and liquid follow two separate standards, and both have a cuartillo: 0.0555 / 48 is about
// 1.156 litres of grain, 0.016133 / 32 about 0.504 litres of liquid.
constexpr RegionalType castilianVolumes[] = {
    {u"Fanegas de grano (Castilla)", fanega, byFanega},
    {u"Celemines de grano (Castilla)", fanega / 12, byFanega},
    {u"Cuartillos de grano (Castilla)", fanega / 48, byFanega},
    {u"Cántaras (Castilla)", cantara, byCantara},
    {u"Azumbres (Castilla)", cantara / 8, byCantara},
    {u"Cuartillos de líquido (Castilla)", cantara / 32, byCantara},
};
constexpr RegionalType castilianMasses[] = {
    {u"Arrobas (Castilla)", 25 * libra, byLibra},
    {u"Quintales (Castilla)", 100 * libra, byLibra},
    {u"Libras (Castilla)", libra, byLibra},
    {u"Onzas (Castilla)", libra / 16, byLibra},
};

// The regional types go after the family's own, which keep their places.
void addRegional(ConversionRegistry &registry, const char16_t *familyName,
                 std::span<const RegionalType> types)
{
    // The family is found by comparing names, so it must be registered earlier and under exactly
    // this text, accents included. Without a match nothing is added and no error is raised.
    for (const int family : registry.families()) {
        if (registry.familyName(family) != QString::fromUtf16(familyName))
            continue;
        for (const RegionalType &type : types)
            registry.addApproximateType(family, QString::fromUtf16(type.name), type.factor,
                                        QString::fromUtf16(type.note));
    }
}

// A rise or fall of temperature: a difference of 1 °C is 1 K and 1,8 °F, with no offset.
constexpr FactorType temperatureDifferences[] = {
    {u"Celsius", 1},        {u"Kelvin", 1},         {u"Fahrenheit", 5 / 9.0L},
    {u"Rankine", 5 / 9.0L}, {u"Reaumur", 5 / 4.0L},
};

long double fahrenheitToCelsius(long double f)
{
    // Multiplying first keeps the arithmetic in long double: 212 gives 180 × 5 / 9 = 100. With 5 /
    // 9 worked out first, the integer quotient would be 0.
    return (f - 32) * 5 / 9;
}
long double celsiusToFahrenheit(long double c)
{
    return c * 9 / 5 + 32;
}

// Base unit: Celsius. In each pair the formula to the base comes first and the one from it second,
// and the two must stay inverses of each other.
void addTemperatures(ConversionRegistry &registry)
{
    const int family = registry.addFamily(QStringLiteral("Temperaturas"));
    registry.addType(family, QStringLiteral("Celsius"), 1);
    registry.addType(
        family, QStringLiteral("Kelvin"), [](long double k) { return k - 273.15L; },
        [](long double c) { return c + 273.15L; });
    registry.addType(family, QStringLiteral("Fahrenheit"), fahrenheitToCelsius,
                     celsiusToFahrenheit);
    // Rankine goes through Fahrenheit, whose degree has the same size: 491.67 less 459.67 is 32
    // °F, which is 0 °C.
    registry.addType(
        family, QStringLiteral("Rankine"),
        [](long double r) { return fahrenheitToCelsius(r - 459.67L); },
        [](long double c) { return celsiusToFahrenheit(c) + 459.67L; });
    // This too goes by way of Fahrenheit: 80 × 9 / 4 + 32 = 212 °F, which is 100 °C.
    registry.addType(
        family, QStringLiteral("Reaumur"),
        [](long double re) { return fahrenheitToCelsius(re * 9 / 4 + 32); },
        [](long double c) { return (celsiusToFahrenheit(c) - 32) * 4 / 9; });
}

} // namespace

void registerAll(ConversionRegistry &registry)
{
    addFamily(registry, u"Distancias", distances);
    addFamily(registry, u"Áreas", areas);
    addFamily(registry, u"Volúmenes", volumes);
    addFamily(registry, u"Masas", masses);
    addTemperatures(registry);
    addFamily(registry, u"Tiempo", times);
    addRegional(registry, u"Distancias", castilianLengths);
    addRegional(registry, u"Áreas", castilianAreas);
    addRegional(registry, u"Volúmenes", castilianVolumes);
    addRegional(registry, u"Masas", castilianMasses);
    // Differences need a family of their own: a rise of 10 °C is a rise of 18 °F, while a reading
    // of 10 °C is 50 °F.
    addFamily(registry, u"Temperaturas (diferencia)", temperatureDifferences);
}

const ConversionRegistry &registry()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time, and it is complete before the first caller gets the reference.
    static const ConversionRegistry filled = [] {
        ConversionRegistry r;
        registerAll(r);
        return r;
    }();
    return filled;
}

} // namespace StandardUnits
