/*
 * Tests the click list and the text regrouping as plain data, with no window or event loop. The
 * script tests start from the same three rows, change one through ClickScript and read its fields
 * back as strings. The regrouping tests follow a captured text through the removal of its blanks,
 * the split into groups and, for one sample, the list of key actions that types it.
 */
#include "clicker/ClickScript.h"
#include "clicker/PhoneRewrite.h"

#include <QTest>

// The script's edits and the "Ftel" regrouping, without a window.
class ClickScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void rewriteToggleForcesLeftButtonAndItsWait();
    void buttonToggleClearsRewrite();
    void moveTakesTheWholeEntry_data();
    void moveTakesTheWholeEntry();
    void regrouping_data();
    void regrouping();
    void keystrokesDropCharactersOutsideZeroToZ();
};

namespace {
// The fields are given in the order fix, doi, corx, cory, timpo. Row 0 holds 10, 100 and 1000, row
// 1 holds 20, 200 and 2000, so a corx value is enough to tell which row an entry came from.
ClickScript threeEntries()
{
    ClickScript script;
    for (int i = 1; i <= 3; ++i)
        script.append({QStringLiteral("0"), QStringLiteral("I"), QString::number(i * 10),
                       QString::number(i * 100), QString::number(i * 1000)});
    return script;
}
} // namespace

void ClickScriptTest::rewriteToggleForcesLeftButtonAndItsWait()
{
    ClickScript script = threeEntries();
    script.toggleButton(0, QStringLiteral("1000"));
    script.toggleRewrite(0, QStringLiteral("800"));
    QCOMPARE(script.at(0).fix, QStringLiteral("1"));
    QCOMPARE(script.at(0).doi, QStringLiteral("I"));
    // The wait passed in is not what the row gets: 800 leads to 1400 here, and the window's test
    // expects 1400 from a default of 1000. Switching the rewrite off brings the passed 800 in.
    QCOMPARE(script.at(0).timpo, QStringLiteral("1400"));
    script.toggleRewrite(0, QStringLiteral("800"));
    QCOMPARE(script.at(0).fix, QStringLiteral("0"));
    QCOMPARE(script.at(0).timpo, QStringLiteral("800"));
}

void ClickScriptTest::buttonToggleClearsRewrite()
{
    ClickScript script = threeEntries();
    script.toggleRewrite(1, QStringLiteral("1000"));
    script.toggleButton(1, QStringLiteral("700"));
    QCOMPARE(script.at(1).doi, QStringLiteral("D"));
    QCOMPARE(script.at(1).fix, QStringLiteral("0"));
    // Switching to D replaces the rewrite's wait with 1300; the passed 700 is used when the button
    // returns to I.
    QCOMPARE(script.at(1).timpo, QStringLiteral("1300"));
    script.toggleButton(1, QStringLiteral("700"));
    QCOMPARE(script.at(1).doi, QStringLiteral("I"));
    QCOMPARE(script.at(1).timpo, QStringLiteral("700"));
}

void ClickScriptTest::moveTakesTheWholeEntry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("xs");
    QTest::newRow("first to last row") << 0 << 2 << QStringList{"20", "30", "10"};
    // A target of 3 is one past the last index and must have the same result as 2.
    QTest::newRow("below the last row") << 0 << 3 << QStringList{"20", "30", "10"};
    QTest::newRow("last to first") << 2 << 0 << QStringList{"30", "10", "20"};
    QTest::newRow("onto itself") << 1 << 1 << QStringList{"10", "20", "30"};
}

void ClickScriptTest::moveTakesTheWholeEntry()
{
    QFETCH(int, row);
    QFETCH(int, target);
    QFETCH(QStringList, xs);
    ClickScript script = threeEntries();
    const ClickEntry moved = script.at(row);
    script.move(row, target);
    QStringList actual;
    for (const ClickEntry &entry : script.entries())
        actual << entry.corx;
    QCOMPARE(actual, xs);
    // The order above looks at corx alone; this compares the whole entry, so fields left behind in
    // the old row would show.
    QCOMPARE(script.at(xs.indexOf(moved.corx)), moved);
}

void ClickScriptTest::regrouping_data()
{
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("typed");
    QTest::newRow("spaced") << "12 345 67 89"
                            << "123 456 789";
    QTest::newRow("plain") << "123456789"
                           << "123 456 789";
    // The two blanks between the three groups are there even when the groups are empty.
    QTest::newRow("empty field") << ""
                                 << "  ";
    QTest::newRow("short") << "1234"
                           << "123 4 ";
    QTest::newRow("long") << "123456789012"
                          << "123 456 789";
    // Of the ten characters the first nine are kept, signs included: +34, -60 and 011. The final 2
    // is dropped.
    QTest::newRow("signs count among the nine") << "+34-600112"
                                                << "+34 -60 011";
}

void ClickScriptTest::regrouping()
{
    QFETCH(QString, captured);
    QFETCH(QString, typed);
    QCOMPARE(PhoneRewrite::regrouped(PhoneRewrite::withoutSpaces(captured)), typed);
}

void ClickScriptTest::keystrokesDropCharactersOutsideZeroToZ()
{
    const QList<InputAction> actions = PhoneRewrite::keystrokes(QStringLiteral("+3 a-"));
    // Each of the five characters is followed by a pause, also the + and the - that give no key
    // tap. That is why the list begins with a lone pause and ends with two. The blank is typed
    // although it sorts below 0.
    const QList<InputAction> expected{InputAction::pause(100), InputAction::keyTap(U'3'),
                                      InputAction::pause(100), InputAction::keyTap(U' '),
                                      InputAction::pause(100), InputAction::keyTap(U'a'),
                                      InputAction::pause(100), InputAction::pause(100)};
    QCOMPARE(actions.size(), expected.size());
    QVERIFY(actions == expected);
}

QTEST_GUILESS_MAIN(ClickScriptTest)
#include "tst_clickscript.moc"
