/*
 * Tests unit conversion from the registry of families and units, through the text lines made from
 * it, up to the window that shows them. The lower tests call ConversionRegistry and ConversionText
 * directly, with either the shared standard registry or a small local one. The window tests work
 * the real controls by key presses and index changes, then read the result box. Numbers are
 * expected in Spanish form, with a decimal comma and dots between thousands, so the locale is set
 * before the other tests run. Expected lines have the form "amount unit", with "≈ " in front where
 * a Castilian unit is converted to or from another one.
 */
#include "converter/ConversionError.h"
#include "converter/ConversionRegistry.h"
#include "converter/ConversionText.h"
#include "converter/NumberSpinEdit.h"
#include "converter/StandardUnits.h"
#include "converter/Tconvertt.h"

#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The six families of the converter, as the tabs show them.
const QStringList partFamilies{QStringLiteral("Áreas"),  QStringLiteral("Distancias"),
                               QStringLiteral("Masas"),  QStringLiteral("Temperaturas"),
                               QStringLiteral("Tiempo"), QStringLiteral("Volúmenes")};
// With the family of temperature differences beside the temperatures.
const QStringList sortedFamilies{QStringLiteral("Áreas"),
                                 QStringLiteral("Distancias"),
                                 QStringLiteral("Masas"),
                                 QStringLiteral("Temperaturas"),
                                 QStringLiteral("Temperaturas (diferencia)"),
                                 QStringLiteral("Tiempo"),
                                 QStringLiteral("Volúmenes")};

// Returns the first match in the order of registration, or -1 when there is none. The order
// matters for names used twice: "Celsius" exists both as a temperature and as a temperature
// difference, and the temperature wins because its family is registered earlier.
int typeNamed(const ConversionRegistry &registry, const QString &name)
{
    for (const int family : registry.families()) {
        for (const int type : registry.types(family)) {
            if (registry.type(type).name() == name)
                return type;
        }
    }
    return -1;
}

// The result line the window shows for `target` when `value` is typed in `source`.
QString lineFor(const QString &source, const QString &value, const QString &target)
{
    // The value is converted to the whole family of `source`, as the window does, and the line of
    // `target` is picked from the result. The mark is removed only to compare the name; the caller
    // gets the line with it.
    const ConversionRegistry &registry = StandardUnits::registry();
    const int from = typeNamed(registry, source);
    const QStringList lines = ConversionText::resultLines(
        registry, value, from, registry.types(registry.type(from).family()));
    for (const QString &line : lines) {
        QString plain = line;
        if (plain.startsWith(QStringLiteral("≈ ")))
            plain.remove(0, 2);
        // Everything after the first blank is the unit, so names with blanks stay whole: "4,00
        // Cuarto de galones (unidad americana)" gives "Cuarto de galones (unidad americana)". With
        // the mark still in front, the amount would be taken as part of the name.
        if (plain.section(QLatin1Char(' '), 1) == target)
            return line;
    }
    // Returned as text instead of failing here, so that the caller's comparison prints which unit
    // was not found.
    return QStringLiteral("no line for ") + target;
}

// A family with a tiny factor to overflow, and a second family for a refused target.
struct Fixture
{
    Fixture()
    {
        const int test = registry.addFamily(QStringLiteral("Prueba"));
        registry.addType(test, QStringLiteral("Uno"), 1);
        registry.addType(test, QStringLiteral("Decimos"), 0.1L);
        // Far below what a double can hold, hence the long double literal. Converting to this unit
        // divides by its factor, so 1E1000 would become 1E5000, beyond the range of an 80-bit long
        // double, while 2,5 gives 2,5E4000 and still fits.
        registry.addType(test, QStringLiteral("Diminutos"), 1e-4000L);
        registry.addType(registry.addFamily(QStringLiteral("Otra")), QStringLiteral("Ajeno"), 1);
    }
    ConversionRegistry registry;
};

} // namespace

// A window test builds its own Window, and the tests that add units use their own registry, so
// apart from initTestCase no slot depends on another having run.
class TestConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void standardFamilies_data();
    void standardFamilies();
    void conversions_data();
    void conversions();
    void emptyValueCountsAsZero();

    void familiesByName_data();
    void familiesByName();
    void castilianUnits_data();
    void castilianUnits();
    void temperatureDifferences_data();
    void temperatureDifferences();
    void zeroFactorRefused();
    void incompatibleTypesRefused();

    void amount_data();
    void amount();
    void resultLines_data();
    void resultLines();

    void windowFrame();
    void showBuildsTabsAndSelectsFirst();
    void familyTypeAndValueRecompute();
    void valueBoxTakesNumbersOnly();
    void showAgainReturnsToFirstFamily();
    void noSelectedType();
};

void TestConverter::initTestCase()
{
    // Qt Test calls this slot before the others. Without it, amounts would follow the language of
    // the machine the tests run on.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestConverter::standardFamilies_data()
{
    QTest::addColumn<QString>("family");
    // Written as a sum: the family's own units plus its Castilian ones. Together with the first
    // and last names, it notices a unit that is missing or has moved to either end without listing
    // them all.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The old Castilian units come after each family's own.
    QTest::newRow("distances") << "Distancias" << 26 + 5 << "Micromicriones"
                               << "Leguas (Castilla)";
    QTest::newRow("areas") << "Áreas" << 15 + 2 << "Milímetros cuadrados"
                           << "Celemines de tierra (Castilla)";
    QTest::newRow("volumes") << "Volúmenes" << 36 + 6 << "Milímetros cúbicos"
                             << "Cuartillos de líquido (Castilla)";
    QTest::newRow("masses") << "Masas" << 17 + 4 << "Nanogramos"
                            << "Onzas (Castilla)";
    QTest::newRow("temperatures") << "Temperaturas" << 5 << "Celsius"
                                  << "Reaumur";
    QTest::newRow("time") << "Tiempo" << 12 << "Milisegundos"
                          << "Milenios";
    QTest::newRow("temperature differences") << "Temperaturas (diferencia)" << 5 << "Celsius"
                                             << "Reaumur";
}

void TestConverter::standardFamilies()
{
    QFETCH(QString, family);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const ConversionRegistry &registry = StandardUnits::registry();
    QStringList registered;
    for (const int id : registry.families())
        registered << registry.familyName(id);
    // This is the order of registration, not the alphabetical order of the tabs. Code that looks
    // units up by name relies on the temperatures coming before their differences.
    QCOMPARE(registered, (QStringList{"Distancias", "Áreas", "Volúmenes", "Masas", "Temperaturas",
                                      "Tiempo", "Temperaturas (diferencia)"}));
    // `registered` was filled in the order of families(), so a name's position in it is also the
    // position of its id.
    const QList<int> types = registry.types(registry.families().at(registered.indexOf(family)));
    QCOMPARE(types.size(), count);
    QCOMPARE(registry.type(types.first()).name(), first);
    QCOMPARE(registry.type(types.last()).name(), last);
}

void TestConverter::conversions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    // Known identities between units, so that a wrong factor shows.
    const auto row = [](const char *name, const char *source, const char *value, const char *line) {
        QTest::newRow(name) << QString::fromUtf8(source) << QString::fromUtf8(value)
                            << QString::fromUtf8(line);
    };
    row("C to F", "Celsius", "100", "212,00 Fahrenheit");
    row("C to K", "Celsius", "100", "373,15 Kelvin");
    // The Rankine scale starts at absolute zero with Fahrenheit-sized degrees: (100 + 273,15) ×
    // 1,8 = 671,67.
    row("C to Ra", "Celsius", "100", "671,67 Rankine");
    row("C to Re", "Celsius", "100", "80,00 Reaumur");
    row("F to C", "Fahrenheit", "212", "100,00 Celsius");
    row("K to C", "Kelvin", "0", "-273,15 Celsius");
    row("Ra to C", "Rankine", "671,67", "100,00 Celsius");
    row("Re to C", "Reaumur", "80", "100,00 Celsius");
    row("Ra to F", "Rankine", "0", "-459,67 Fahrenheit");
    // The one temperature at which both scales show the same number, so an offset applied on the
    // wrong side would show.
    row("F meets C", "Fahrenheit", "-40", "-40,00 Celsius");
    // The comma has to be read as the decimal mark: 36,6 × 1,8 + 32 = 97,88.
    row("decimal comma", "Celsius", "36,6", "97,88 Fahrenheit");
    row("day in seconds", "Días", "1", "86.400,00 Segundos");
    // A month is a twelfth of a year of 365,25 days, so a day is 12 / 365,25 = 0,0329 months,
    // shown with two decimals.
    row("day in months", "Días", "1", "0,03 Meses");
    row("hour", "Horas", "1", "60,00 Minutos");
    row("second", "Segundos", "1", "1.000,00 Milisegundos");
    row("fortnight", "Quincenas", "1", "2,00 Semanas");
    row("year in days", "Años", "1", "365,25 Días");
    row("year in months", "Años", "1", "12,00 Meses");
    row("millennium", "Milenios", "1", "10,00 Centurias");
    row("century", "Centurias", "1", "10,00 Décadas");
    row("decade", "Décadas", "1", "10,00 Años");
    row("metre in cm", "Metros", "1", "100,00 Centímetros");
    // A result too small for two decimals is shown as 0,00 and not in exponent form.
    row("metre in km", "Metros", "1", "0,00 Kilómetros");
    row("nanometre", "Milimicras", "1", "10,00 Angstroms");
    row("foot", "Pies", "1", "12,00 Pulgadas");
    row("yard", "Yardas", "1", "3,00 Pies");
    row("mile", "Millas", "1", "5.280,00 Pies");
    row("mile in metres", "Millas", "1", "1.609,34 Metros");
    // A nautical mile is 1852 metres, so 1,852 is cut to 1,85 by rounding.
    row("nautical mile", "Millas naúticas", "1", "1,85 Kilómetros");
    row("astronomical unit", "Unidades astronómicas", "1", "149.598.000,00 Kilómetros");
    row("parsec", "Parsecs", "1", "3,26 Años luz");
    row("furlong", "Furlongs", "1", "220,00 Yardas");
    row("fathom", "Brazas", "1", "2,00 Yardas");
    row("cubit", "Codos", "1", "18,00 Pulgadas");
    row("hand", "Manos", "1", "4,00 Pulgadas");
    row("pace", "Pasos", "1", "30,00 Pulgadas");
    row("square mile", "Millas cuadradas", "1", "640,00 Acres");
    row("acre", "Acres", "1", "43.560,00 Pies cuadrados");
    row("square foot", "Pies cuadrados", "1", "144,00 Pulgadas cuadradas");
    row("square yard", "Yardas cuadradas", "1", "9,00 Pies cuadrados");
    row("hectare", "Hectáreas", "1", "100,00 Ares");
    row("square km", "Kilómetros cuadrados", "1", "100,00 Hectómetros cuadrados");
    row("centiare", "Centares", "1", "1,00 Metros cuadrados");
    // Volumes follow from lengths: a yard is 36 inches and 36 cubed is 46.656. In the same way a
    // cubic foot is 12 cubed, and a cubic mile 5.280 cubed.
    row("cubic yard", "Yardas cúbicas", "1", "46.656,00 Pulgadas cúbicas");
    row("cubic foot", "Pies cúbicos", "1", "1.728,00 Pulgadas cúbicas");
    row("cubic mile", "Millas cúbicas", "1", "147.197.952.000,00 Pies cúbicos");
    row("acre-foot", "Acrepies", "1", "12,00 Acrepulgadas");
    row("kilolitre", "Kilolitros", "1", "1,00 Metros cúbicos");
    row("litre", "Litros", "1", "1,00 Decímetros cúbicos");
    row("millilitre", "Mililitros", "1", "1,00 Centímetros cúbicos");
    row("stere", "Decaestéreos", "1", "10,00 Estéreos/metro cúbicos");
    row("gallon in litres", "Galones (unidad americana)", "1", "3,79 Litros");
    // The gallon rows form a chain in which a single wrong factor stands out: 4 quarts, 8 pints,
    // 16 cups, 32 gills, 128 ounces, then 2 tablespoons to the ounce and 3 teaspoons to the
    // tablespoon, which gives 768.
    row("gallon in quarts", "Galones (unidad americana)", "1",
        "4,00 Cuarto de galones (unidad americana)");
    row("gallon in pints", "Galones (unidad americana)", "1", "8,00 Pintas (unidad americana)");
    row("gallon in cups", "Galones (unidad americana)", "1", "16,00 Tazas (unidad americana)");
    row("gallon in gills", "Galones (unidad americana)", "1", "32,00 Gills (unidad americana)");
    row("gallon in ounces", "Galones (unidad americana)", "1", "128,00 Onzas (unidad americana)");
    row("gallon in tablespoons", "Galones (unidad americana)", "1",
        "256,00 Cucharas de mesa (unidad americana)");
    row("gallon in teaspoons", "Galones (unidad americana)", "1",
        "768,00 Cucharitas (unidad americana)");
    row("bushel in pecks", "DryBushels (unidad americana)", "1",
        "4,00 DryPecks (unidad americana)");
    row("bushel in buckets", "DryBushels (unidad americana)", "1",
        "2,00 DryBuckets (unidad americana)");
    row("bushel in gallons", "DryBushels (unidad americana)", "1",
        "8,00 Galones secos (unidad americana)");
    row("dry gallon in quarts", "Galones secos (unidad americana)", "1",
        "4,00 Cuarto de galones secos (unidad americana)");
    row("dry gallon in pints", "Galones secos (unidad americana)", "1",
        "8,00 Pintas secas (unidad americana)");
    row("pound", "Libras", "1", "16,00 Onzas");
    row("stone", "Stones", "1", "14,00 Libras");
    // The plain "Toneladas" is the short ton of 2.000 pounds. The long ton and the metric ton have
    // names of their own, and mixing them up would shift results by about a tenth.
    row("short ton", "Toneladas", "1", "2.000,00 Libras");
    row("long ton", "Toneladas largas", "1", "2.240,00 Libras");
    row("grain", "Libras", "1", "7.000,00 Grains");
    row("dram", "Onzas", "1", "16,00 Dracmas");
    row("metric ton", "Toneladas métricas", "1", "1.000,00 Kilogramos");
    row("milligram", "Miligramos", "1", "1.000.000,00 Nanogramos");
    row("centigram", "Centigramos", "1", "10,00 Miligramos");
    row("nanogram", "Nanogramos", "1", "0,00 Gramos");
    row("metre in kilometres", "Metros", "1", "0,00 Kilómetros");
    row("metre in megametres", "Metros", "1", "0,00 Megámetros");
    row("zero kelvin", "Kelvin", "0", "0,00 Rankine");
}

void TestConverter::conversions()
{
    QFETCH(QString, source);
    QFETCH(QString, value);
    QFETCH(QString, line);
    // The unit to look for is taken from the expected line itself. That works because no line in
    // this table carries the "≈ " mark.
    QCOMPARE(lineFor(source, value, line.section(QLatin1Char(' '), 1)), line);
}

void TestConverter::emptyValueCountsAsZero()
{
    const ConversionRegistry &registry = StandardUnits::registry();
    for (const int family : registry.families()) {
        const QList<int> types = registry.types(family);
        for (const int type : types) {
            // Each unit takes its turn as the source, so an empty box is checked against a typed 0
            // for every unit in the registry.
            const QStringList empty = ConversionText::resultLines(registry, "", type, types);
            QCOMPARE(empty, ConversionText::resultLines(registry, "0", type, types));
            // 0 degrees is not 0 in every scale; every other family shows 0,00 throughout.
            if (registry.familyName(family) == QLatin1String("Temperaturas"))
                continue;
            // Temperature differences are checked here as well: the family name is compared whole
            // above, so "Temperaturas (diferencia)" is not skipped. Without an offset, a
            // difference of 0 is 0 in each scale.
            for (const QString &line : empty)
                QVERIFY2(line.startsWith(QLatin1String("0,00 ")) ||
                             line.startsWith(QStringLiteral("≈ 0,00 ")),
                         qPrintable(line));
        }
    }
}

void TestConverter::familiesByName_data()
{
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("sorted");
    // The rows register the same families in different orders and expect one result. "Áreas" has
    // to sort under A; by plain character codes it would come after "Volúmenes".
    QTest::newRow("standard order")
        << QStringList{"Distancias", "Áreas", "Volúmenes", "Masas", "Temperaturas", "Tiempo"}
        << partFamilies;
    QTest::newRow("reversed") << QStringList{"Volúmenes", "Tiempo",     "Temperaturas",
                                             "Masas",     "Distancias", "Áreas"}
                              << partFamilies;
    QTest::newRow("shuffled") << QStringList{"Tiempo",    "Áreas",      "Masas",
                                             "Volúmenes", "Distancias", "Temperaturas"}
                              << partFamilies;
    // By character codes the capital in "Zonas" would put it before "distancias" and "masas".
    QTest::newRow("case ignored") << QStringList{"masas", "Zonas", "Áreas", "distancias"}
                                  << QStringList{"Áreas", "distancias", "masas", "Zonas"};
}

void TestConverter::familiesByName()
{
    QFETCH(QStringList, registered);
    QFETCH(QStringList, sorted);
    // A registry of its own, since the standard one is shared and handed out as const.
    ConversionRegistry registry;
    for (const QString &name : registered)
        registry.addFamily(name);
    QStringList names;
    for (const int family : registry.familiesByName())
        names << registry.familyName(family);
    QCOMPARE(names, sorted);
}

// The Castilian units at the values of the 1852 tables that brought in the metric system, to
// their printed digits.
void TestConverter::castilianUnits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("base");
    QTest::addColumn<double>("value");
    QTest::newRow("vara") << "Varas (Castilla)"
                          << "Metros" << 0.835905;
    // The lengths hang together: with a vara of 0,835905 m, a pie is 0,835905 / 3 = 0,278635 m, a
    // palmo is 0,835905 / 4 = 0,20897625 m, and a legua is 20 000 × 0,278635 = 5572,7 m.
    QTest::newRow("pie, a third of a vara") << "Pies (Castilla)"
                                            << "Metros" << 0.278635;
    QTest::newRow("pulgada, a twelfth of a pie") << "Pulgadas (Castilla)"
                                                 << "Milímetros" << 23.2196;
    QTest::newRow("palmo, a quarter of a vara") << "Palmos (Castilla)"
                                                << "Metros" << 0.20897625;
    QTest::newRow("legua of 20 000 pies") << "Leguas (Castilla)"
                                          << "Metros" << 5572.7;
    QTest::newRow("fanega de tierra") << "Fanegas de tierra (Castilla)"
                                      << "Ares" << 64.3956;
    // A twelfth of the fanega in the row above: 6439,56 / 12 = 536,63 square metres.
    QTest::newRow("celemín de tierra") << "Celemines de tierra (Castilla)"
                                       << "Metros cuadrados" << 536.63;
    QTest::newRow("fanega of grain") << "Fanegas de grano (Castilla)"
                                     << "Litros" << 55.5;
    // Also a twelfth of its fanega, 55,5 / 12 = 4,625, and the cuartillo below is a quarter of
    // that, 1,15625, printed as 1,156.
    QTest::newRow("celemín of grain") << "Celemines de grano (Castilla)"
                                      << "Litros" << 4.625;
    QTest::newRow("cuartillo of grain") << "Cuartillos de grano (Castilla)"
                                        << "Litros" << 1.156;
    QTest::newRow("cántara") << "Cántaras (Castilla)"
                             << "Litros" << 16.133;
    // The cántara holds 8 azumbres and the azumbre 4 cuartillos: 16,133 / 8 = 2,0166 and 2,0166 /
    // 4 = 0,5042.
    QTest::newRow("azumbre") << "Azumbres (Castilla)"
                             << "Litros" << 2.0166;
    QTest::newRow("cuartillo of wine") << "Cuartillos de líquido (Castilla)"
                                       << "Litros" << 0.5042;
    QTest::newRow("libra") << "Libras (Castilla)"
                           << "Gramos" << 460.093;
    QTest::newRow("onza") << "Onzas (Castilla)"
                          << "Gramos" << 28.7558;
    // The arroba is 25 libras and the quintal 100: 25 × 460,093 g = 11,5023 kg and 100 × 460,093 g
    // = 46,0093 kg.
    QTest::newRow("arroba") << "Arrobas (Castilla)"
                            << "Kilogramos" << 11.5023;
    QTest::newRow("quintal") << "Quintales (Castilla)"
                             << "Kilogramos" << 46.0093;
}

void TestConverter::castilianUnits()
{
    QFETCH(QString, unit);
    QFETCH(QString, base);
    QFETCH(double, value);
    const ConversionRegistry &registry = StandardUnits::registry();
    const int from = typeNamed(registry, unit);
    // The check below takes the ratio and not the difference, so one bound serves both a legua of
    // 5572,7 m and a cuartillo of 0,5042 l. A value of 1,15625 against a printed 1,156 is off by
    // about 2,2e-4 and passes.
    const long double got = registry.convert(1, from, typeNamed(registry, base));
    // The sources print four to six significant digits.
    QVERIFY2(std::fabs(double(got) / value - 1) < 5e-4,
             qPrintable(QString::number(double(got), 'g', 10)));
    QVERIFY(registry.type(from).note().contains(QStringLiteral("cambia según la región")));

    // Every line to or from a Castilian unit is near, the unit's own line exact.
    const QStringList lines = ConversionText::resultLines(
        registry, "1", from, registry.types(registry.type(from).family()));
    // Both sides must agree: a line has the mark exactly when it is not the unit's own. The blank
    // before the name keeps a longer name with the same ending from matching.
    for (const QString &line : lines)
        QCOMPARE(line.startsWith(QStringLiteral("≈ ")), !line.endsWith(QLatin1Char(' ') + unit));
    QVERIFY(lineFor(base, "1", unit).startsWith(QStringLiteral("≈ ")));
    QVERIFY(!lineFor(base, "1", QStringLiteral("Metros cúbicos")).startsWith(QStringLiteral("≈")));
}

// A rise of 1 °C is 1 K and 1,8 °F: no offset, unlike a temperature.
void TestConverter::temperatureDifferences_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("1 Celsius") << "1"
                               << "Celsius"
                               << QStringList{"1,00 Celsius", "1,00 Kelvin", "1,80 Fahrenheit",
                                              "1,80 Rankine", "0,80 Reaumur"};
    // 18 / 1,8 = 10 degrees Celsius, and 10 × 0,8 = 8 Reaumur. Treated as a temperature, 18
    // Fahrenheit would be below 0 Celsius.
    QTest::newRow("a rise of 18 Fahrenheit")
        << "18"
        << "Fahrenheit"
        << QStringList{"10,00 Celsius", "10,00 Kelvin", "18,00 Fahrenheit", "18,00 Rankine",
                       "8,00 Reaumur"};
    // A negative difference keeps its sign: -5 / 0,8 = -6,25 Celsius, and -6,25 × 1,8 = -11,25
    // Fahrenheit.
    QTest::newRow("a fall") << "-5"
                            << "Reaumur"
                            << QStringList{"-6,25 Celsius", "-6,25 Kelvin", "-11,25 Fahrenheit",
                                           "-11,25 Rankine", "-5,00 Reaumur"};
}

void TestConverter::temperatureDifferences()
{
    QFETCH(QString, value);
    QFETCH(QString, source);
    QFETCH(QStringList, lines);
    const ConversionRegistry &registry = StandardUnits::registry();
    // The family and the unit are looked up here instead of with typeNamed, which would return the
    // Celsius of the temperatures, a scale with offsets.
    int family = -1;
    for (const int id : registry.families()) {
        if (registry.familyName(id) == QStringLiteral("Temperaturas (diferencia)"))
            family = id;
    }
    QVERIFY(family >= 0);
    const QList<int> types = registry.types(family);
    int from = -1;
    for (const int type : types) {
        if (registry.type(type).name() == source)
            from = type;
    }
    // The whole list is compared, so the order of the units counts as well as their amounts.
    QCOMPARE(ConversionText::resultLines(registry, value, from, types), lines);
}

void TestConverter::zeroFactorRefused()
{
    ConversionRegistry registry;
    const int family = registry.addFamily(QStringLiteral("Prueba"));
    registry.addType(family, QStringLiteral("Uno"), 1);
    try {
        // Converting to a unit divides by its factor, so 0 must be turned away when the unit is
        // added, before a conversion can use it.
        registry.addType(family, QStringLiteral("Nada"), 0);
        QFAIL("a factor of 0 was accepted");
    } catch (const ConversionError &error) {
        QCOMPARE(error.message(), QStringLiteral("Nada tiene un factor de 0"));
    }
    // The refused unit must not stay behind half registered: only "Uno" is left.
    QCOMPARE(registry.types(family).size(), 1);
}

void TestConverter::incompatibleTypesRefused()
{
    const ConversionRegistry &registry = StandardUnits::registry();
    try {
        registry.convert(1, typeNamed(registry, "Metros"), typeNamed(registry, "Gramos"));
        QFAIL("metres converted to grams");
    } catch (const ConversionError &error) {
        // The message names the source first and the target second, so swapped arguments would
        // show.
        QCOMPARE(error.message(),
                 QStringLiteral("Tipos Incompatibles de conversion [Metros, Gramos]"));
    }
}

void TestConverter::amount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0,00";
    // Zero has no sign in the output, and the same holds for negative values that round to zero,
    // such as the -1,5e-7 below.
    QTest::newRow("negative zero") << -0.0 << "0,00";
    QTest::newRow("rounded") << 2.0 / 3 << "0,67";
    QTest::newRow("four digits") << 1234.5 << "1.234,50";
    QTest::newRow("five digits") << 86400.0 << "86.400,00";
    QTest::newRow("negative") << -273.15 << "-273,15";
    QTest::newRow("fifteen digits") << 999999999999999.0 << "999.999.999.999.999,00";
    // The switch to exponent form: 999999999999999 still has 15 digits before the comma and is
    // written out, while 1e15 has 16 and is not.
    QTest::newRow("sixteen digits") << 1e15 << "1E15";
    // The exponent form keeps 15 significant digits, so 3.0856802484953068 is cut to
    // 3,08568024849531. In the row with 1.0000000000000002e20 the same rounding removes the stray
    // last digit and leaves 1E20.
    QTest::newRow("parsec in micromicrons") << 3.0856802484953068e28 << "3,08568024849531E28";
    QTest::newRow("large negative") << -1.5e20 << "-1,5E20";
    QTest::newRow("small") << 0.00001 << "0,00";
    QTest::newRow("tiny") << 0.000001 << "0,00";
    QTest::newRow("tiny negative") << -1.5e-7 << "0,00";
    // Binary arithmetic can leave a remainder like this where the exact result is 0. Rounding to
    // two decimals hides it, and small values are not given an exponent that would bring it back.
    QTest::newRow("formula noise") << 2.77555756156289e-17 << "0,00";
    QTest::newRow("noise above 1E15") << 1.0000000000000002e20 << "1E20";
    QTest::newRow("noise below a cent") << 0.29999999999999998 << "0,30";
    QTest::newRow("a million") << 1e6 << "1.000.000,00";
}

void TestConverter::amount()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ConversionText::amount(value), text);
}

void TestConverter::resultLines_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("lines");
    const QStringList family{"Uno", "Decimos", "Diminutos"};
    const QStringList zeros{"0,00 Uno", "0,00 Decimos", "0,00 Diminutos"};
    // The factors of the fixture at work: 2,5 / 0,1 = 25 and 2,5 / 1e-4000 = 2,5E4000.
    QTest::newRow("decimal comma")
        << "2,5"
        << "Uno" << family << QStringList{"2,50 Uno", "25,00 Decimos", "2,5E4000 Diminutos"};
    // The value goes through the base unit: 5 × 0,1 = 0,5 Uno, and 0,5 / 1e-4000 = 5E3999.
    QTest::newRow("from another type")
        << "5"
        << "Decimos" << family << QStringList{"0,50 Uno", "5,00 Decimos", "5E3999 Diminutos"};
    QTest::newRow("empty") << ""
                           << "Uno" << family << zeros;
    // Dots separate thousands in the output but are not accepted in the input. The text counts as
    // 0, as an empty one does, and not as 1 or 1000.
    QTest::newRow("group separator is not a number") << "1.000"
                                                     << "Uno" << family << zeros;
    QTest::newRow("lone sign") << "-"
                               << "Uno" << family << zeros;
    // Only the last target overflows, so the lines before it stay and the message takes the place
    // of the third.
    QTest::newRow("overflow") << "1E1000"
                              << "Uno" << family
                              << QStringList{"1E1000 Uno", "1E1001 Decimos",
                                             "No se puede analizar el valor"};
    // The list ends at the first target that cannot be converted: "Decimos" comes after the
    // foreign unit and gets no line, although it would convert.
    QTest::newRow("foreign type") << "1"
                                  << "Uno" << QStringList{"Uno", "Ajeno", "Decimos"}
                                  << QStringList{"1,00 Uno", "No se puede analizar el valor"};
    QTest::newRow("no selection") << "1"
                                  << "" << family << QStringList{"Seleccione unidad a convertir"};
}

void TestConverter::resultLines()
{
    QFETCH(QString, value);
    QFETCH(QString, selected);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, lines);
    const Fixture fixture;
    QList<int> ids;
    for (const QString &name : targets)
        ids << typeNamed(fixture.registry, name);
    // An empty name in the row stands for no selection and leaves this without a value. An id of
    // -1 would not do, since that is what typeNamed returns for an unknown name.
    std::optional<int> from;
    if (!selected.isEmpty())
        from = typeNamed(fixture.registry, selected);
    QCOMPARE(ConversionText::resultLines(fixture.registry, value, from, ids), lines);
}

namespace {

// A shown converter window with its controls; no dialog may appear.
struct Window
{
    Window() : window(host, &owner)
    {
        window.show();
        // The controls are found by object name and class, and a pointer stays null if either does
        // not match; windowFrame checks all four.
        families = window.findChild<QTabBar *>("ConvFamilies");
        value = window.findChild<NumberSpinEdit *>("ConvValue");
        types = window.findChild<QComboBox *>("ConvTypes");
        results = window.findChild<QPlainTextEdit *>("ConvResults");
    }
    // The body runs before the members are destroyed, so the prompter can still be read. Each test
    // with a Window thereby also checks that no message came up.
    ~Window() { QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join('\n'))); }

    QStringList tabs() const
    {
        QStringList names;
        for (int i = 0; i < families->count(); ++i)
            names << families->tabText(i);
        return names;
    }
    // An empty result box gives a list with one empty string, not an empty list.
    QStringList lines() const { return results->toPlainText().split(QLatin1Char('\n')); }
    // Sent as key presses, so that the box can filter each character as it would for a user. The
    // old text is cleared first, or the new one would be added to it.
    void type(const QString &text)
    {
        value->clear();
        QTest::keyClicks(value, text);
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the window finds its host and owner ready and goes away before them. If the
    // owner went first, it would delete its child window, which is not on the heap.
    ScriptedPrompter prompter;
    FakeToolHost host;
    QWidget owner;
    Tconvertt window;
    QTabBar *families = nullptr;
    NumberSpinEdit *value = nullptr;
    QComboBox *types = nullptr;
    QPlainTextEdit *results = nullptr;
};

} // namespace

void TestConverter::windowFrame()
{
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Trasmut 1.3"));
    QCOMPARE(w.window.objectName(), QStringLiteral("Tconvertt"));
    // It has a parent and is still a window of its own, not a panel drawn inside the owner.
    QVERIFY(w.window.isWindow());
    QCOMPARE(w.window.parentWidget(), &w.owner);
    // 346 x 414, wider where the desktop's font needs room for every tab and unit name.
    QVERIFY(w.window.minimumSize().width() >= 346);
    QCOMPARE(w.window.minimumSize().height(), 414);
    // Equal minimum and maximum sizes mean that the user cannot resize it.
    QCOMPARE(w.window.maximumSize(), w.window.minimumSize());
    // Closing must only hide the window, because it is shown again later with the value kept; here
    // it is also a plain member that Qt must not delete.
    QVERIFY(!w.window.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(w.families && w.value && w.types && w.results);
    // What a screen reader says: what each control holds, never its identifier.
    QCOMPARE(w.families->accessibleName(), QStringLiteral("Tipo de medida"));
    QCOMPARE(w.value->accessibleName(), QStringLiteral("Valor a convertir"));
    QCOMPARE(w.types->accessibleName(), QStringLiteral("Unidad del valor"));
    QCOMPARE(w.results->accessibleName(), QStringLiteral("El valor en cada unidad"));
    const QStringList faults = ScreenReaderWalk::faults(w.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QCOMPARE(w.types->maxVisibleItems(), 30);
    QVERIFY(!w.types->isEditable());
    QVERIFY(w.results->isReadOnly());
    QCOMPARE(w.value->text(), QStringLiteral("1"));
}

void TestConverter::showBuildsTabsAndSelectsFirst()
{
    Window w;
    QCOMPARE(w.tabs(), sortedFamilies);
    QCOMPARE(w.families->currentIndex(), 0);
    QCOMPARE(w.types->count(), 15 + 2);
    QCOMPARE(w.types->currentIndex(), 0);
    QCOMPARE(w.types->currentText(), QStringLiteral("Milímetros cuadrados"));
    const QStringList lines = w.lines();
    QCOMPARE(lines.size(), 15 + 2);
    // The first unit is also the selected one, so its line repeats the initial value of 1.
    QCOMPARE(lines.first(), QStringLiteral("1,00 Milímetros cuadrados"));
    QVERIFY(lines.contains(QStringLiteral("0,00 Kilómetros cuadrados")));
}

void TestConverter::familyTypeAndValueRecompute()
{
    Window w;
    // Tabs stand in sorted order, so a name's position in sortedFamilies is its tab index.
    w.families->setCurrentIndex(sortedFamilies.indexOf("Temperaturas"));
    QCOMPARE(w.types->currentText(), QStringLiteral("Celsius"));
    QCOMPARE(w.lines().size(), 5);
    w.type("100");
    QCOMPARE(w.lines(), (QStringList{"100,00 Celsius", "373,15 Kelvin", "212,00 Fahrenheit",
                                     "671,67 Rankine", "80,00 Reaumur"}));
    w.types->setCurrentIndex(1);
    // The typed 100 stays when the unit changes and is now read as kelvins: 100 - 273,15 =
    // -173,15.
    QCOMPARE(w.lines().first(), QStringLiteral("-173,15 Celsius"));
    w.value->clear();
    QCOMPARE(w.lines().at(1), QStringLiteral("0,00 Kelvin"));

    w.families->setCurrentIndex(sortedFamilies.indexOf("Tiempo"));
    // A change of family selects the first unit of the new one; the earlier position in the list
    // is not carried over.
    QCOMPARE(w.types->currentText(), QStringLiteral("Milisegundos"));
    w.types->setCurrentIndex(w.types->findText("Días"));
    w.type("1");
    QVERIFY(w.lines().contains("86.400,00 Segundos"));
    QVERIFY(w.lines().contains("0,03 Meses"));

    // A Castilian unit says whose value it is where it is chosen.
    w.families->setCurrentIndex(sortedFamilies.indexOf("Distancias"));
    const int vara = w.types->findText(QStringLiteral("Varas (Castilla)"));
    QVERIFY(w.types->itemData(vara, Qt::ToolTipRole).toString().contains("vara de Burgos"));
    // Index 0 is an ordinary metric unit, and such a unit has no note to show.
    QVERIFY(w.types->itemData(0, Qt::ToolTipRole).isNull());
    w.types->setCurrentIndex(vara);
    w.type("3");
    // 3 × 0,835905 = 2,5077 metres, rounded to 2,51 and marked as near.
    QVERIFY(w.lines().contains(QStringLiteral("≈ 2,51 Metros")));
}

void TestConverter::valueBoxTakesNumbersOnly()
{
    Window w;
    w.type("-1a.e5,5");
    // The letters and the dot are dropped one by one as they are typed, while the sign, the digits
    // and the comma stay: "-1a.e5,5" leaves "-15,5".
    QCOMPARE(w.value->text(), QStringLiteral("-15,5"));
    QTest::keyClick(w.value, Qt::Key_Up);
    QCOMPARE(w.value->text(), QStringLiteral("-14,5"));
    QTest::keyClick(w.value, Qt::Key_Down);
    QTest::keyClick(w.value, Qt::Key_Down);
    // A step changes the value by 1 and keeps the fraction: -14,5 goes down twice to -16,5. The
    // next check shows that steps recompute the results just as typing does.
    QCOMPARE(w.value->text(), QStringLiteral("-16,5"));
    QCOMPARE(w.lines().first(), QStringLiteral("-16,50 Milímetros cuadrados"));
    // Steps from a text that is not a number start at 0.
    w.type("+-");
    QTest::keyClick(w.value, Qt::Key_Up);
    QCOMPARE(w.value->text(), QStringLiteral("1"));
}

void TestConverter::showAgainReturnsToFirstFamily()
{
    Window w;
    w.families->setCurrentIndex(sortedFamilies.indexOf("Tiempo"));
    w.type("2");
    w.window.close();
    QVERIFY(w.window.isHidden());
    w.window.show();
    // The full list is compared, because filling the tabs at each show without clearing them first
    // would double them.
    QCOMPARE(w.tabs(), sortedFamilies);
    QCOMPARE(w.families->currentIndex(), 0);
    QCOMPARE(w.types->currentText(), QStringLiteral("Milímetros cuadrados"));
    // Only the family and the unit go back to the first; the typed value survives closing and is
    // applied to the new unit.
    QCOMPARE(w.value->text(), QStringLiteral("2"));
    QCOMPARE(w.lines().first(), QStringLiteral("2,00 Milímetros cuadrados"));
}

void TestConverter::noSelectedType()
{
    Window w;
    // In a QComboBox the index -1 means that nothing is selected, which should give the hint
    // instead of results from an earlier unit.
    w.types->setCurrentIndex(-1);
    QCOMPARE(w.results->toPlainText(), QStringLiteral("Seleccione unidad a convertir"));
}

QTEST_MAIN(TestConverter)
#include "tst_converter.moc"
