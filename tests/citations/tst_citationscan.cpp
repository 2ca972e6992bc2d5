/*
 * Checks CitationScan::removeCitations in two ways: against texts with a known result, and against
 * the literal removal of ReferenceScan on random ones. Both functions change the text in place and
 * return how many parentheses they took out, so a check compares a text and a count. The fixed
 * rows and the random texts go through as QString and as UTF-8 QByteArray, and both must agree.
 * For the random part, piecesOf() cuts the entries into fragments, randomText() strings these
 * together, and each function gets its own copy of the text with the same entry list.
 */
#include "citations/BookList.h"
#include "citations/CitationScan.h"

#include "ReferenceScan.h"

#include <QTest>

#include <random>

namespace {

// Random texts over a few pieces, dense in parentheses so that removals nest, join and leave
// openers unclosed.
QString randomText(std::mt19937 &random, const QStringList &pieces, int maxPieces)
{
    // Both bounds are included, so the empty text comes up too.
    std::uniform_int_distribution<int> count(0, maxPieces);
    // The last index needs at least one piece; piecesOf() gives four even for an empty entry list.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString text;
    for (int i = count(random); i > 0; --i)
        text += pieces.at(pick(random));
    return text;
}

// "(", ")", blanks and, for every entry, each of its prefixes.
QStringList piecesOf(const QStringList &entries)
{
    // The opener stands twice, so it is drawn twice as often as the closer and many openers stay
    // unclosed.
    QStringList pieces{QStringLiteral("("), QStringLiteral("("), QStringLiteral(")"),
                       QStringLiteral(" ")};
    // "aba" adds "a", "ab" and "aba". Repeated prefixes are kept and drawn more often; an empty
    // entry adds nothing, as lengths start at 1.
    for (const QString &entry : entries)
        for (qsizetype length = 1; length <= entry.size(); ++length)
            pieces << entry.left(length);
    return pieces;
}

} // namespace

class TestCitationScan : public QObject
{
    Q_OBJECT

private slots:
    void bookList()
    {
        const QStringList &entries = BookList::entries();
        QCOMPARE(entries.size(), 170);
        QCOMPARE(entries.first(), QStringLiteral("Génesis"));
        // The list may repeat an entry. In the literal procedure the second pass finds nothing,
        // because the first one ended only when no closed occurrence was left.
        QCOMPARE(entries.at(45), QStringLiteral("Job"));
        QCOMPARE(entries.at(46), QStringLiteral("Job"));
        QCOMPARE(entries.last(), QStringLiteral("Compárese con"));
        // A closer inside an entry would be taken for the end of its own citation, since the
        // search for ")" starts at the opener.
        for (const QString &entry : entries)
            QVERIFY(!entry.contains(QLatin1Char('(')) && !entry.contains(QLatin1Char(')')));
    }

    void removes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<int>("removed");
        QTest::newRow("Mateo and Lucas") << "Dijo (Mateo 5:3) y luego (Lucas 6:20) que sí."
                                         << "Dijo  y luego  que sí." << 2;
        QTest::newRow("Compárese con") << "Fin (Compárese con Juan 3:16)."
                                       << "Fin ." << 1;
        QTest::newRow("small compárese stays") << "Fin (compárese con Juan 3:16)."
                                               << "Fin (compárese con Juan 3:16)." << 0;
        QTest::newRow("blank after opener stays") << "Véase ( Mt 5:3)."
                                                  << "Véase ( Mt 5:3)." << 0;
        QTest::newRow("two citations, one parenthesis") << "Así (Mt 5:3; Lu 6:20) es."
                                                        << "Así  es." << 1;
        QTest::newRow("any word starting with an entry") << "Él (Lee esto) ya"
                                                         << "Él  ya" << 1;
        QTest::newRow("inside a word") << "x(Jn 1)y"
                                       << "xy" << 1;
        QTest::newRow("unclosed stays") << "a (Mt 5 sin cerrar"
                                        << "a (Mt 5 sin cerrar" << 0;
        QTest::newRow("unclosed ends only its entry") << "(Lu 1) y (Mt 2"
                                                      << " y (Mt 2" << 1;
        // The citation ends at the first ")" after its opener, without counting nested openers:
        // "(Mt 1 (otro)" goes and " resto)" stays.
        QTest::newRow("through the first close") << "(Mt 1 (otro) resto)"
                                                 << " resto)" << 1;
        // Taking out the inner "(Mt 1)" leaves "(Mt 2)", which the same entry must find again,
        // hence 2.
        QTest::newRow("join remakes the entry") << "((Mt 1)Mt 2)"
                                                << "" << 2;
        QTest::newRow("join makes a later entry") << "(Lu(Mt 1)cas 1) a"
                                                  << " a" << 2;
        // Entries are worked through once, in list order. "(Rut 2)" appears only when the pass for
        // its entry is over, so it stays.
        QTest::newRow("join makes an earlier entry, which stays") << "(R(Ro 1)ut 2)"
                                                                  << "(Rut 2)" << 1;
        QTest::newRow("stray closers") << ") (Mt 1) )"
                                       << ")  )" << 1;
        // The emoji is two UTF-16 units but four UTF-8 bytes; neither may be split by a removal
        // next to it.
        QTest::newRow("beyond the basic plane") << "😀(Mt 1)😀"
                                                << "😀😀" << 1;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }

    void removes()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(int, removed);
        QString utf16 = text;
        QCOMPARE(CitationScan::removeCitations(utf16), removed);
        QCOMPARE(utf16, cleaned);
        QByteArray utf8 = text.toUtf8();
        QCOMPARE(CitationScan::removeCitations(utf8), removed);
        QCOMPARE(utf8, cleaned.toUtf8());
    }

    void invalidUtf8PassesThrough()
    {
        // Latin-1 "Gé" is no "Gé".
        QByteArray bytes("\xff(Mt 1)\xc3 (G\xe9 2)\x80 (Gé 3)");
        // A round trip through QString would replace the stray bytes, so this runs on bytes alone.
        // "é" is one byte in "(G\xe9 2)" and two in the entry, so only the first and last
        // parentheses go.
        QCOMPARE(CitationScan::removeCitations(bytes), 2);
        QCOMPARE(bytes, QByteArray("\xff\xc3 (G\xe9 2)\x80 "));
    }

    // Texts built from the entries' own letters against the literal procedure. The small lists
    // hold entries that are prefixes of one another in both orders, so that removals keep
    // making new occurrences of the current entry, of later ones and of earlier ones.
    void sameAsLiteralProcedure_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("maxPieces");
        QTest::addColumn<int>("texts");
        // With "ab", the text "(a(ab)b)" first loses "(ab)" in the middle, becomes "(ab)" and is
        // then removed whole: two removals by one entry.
        QTest::newRow("prefixes") << QStringList{"ab", "a", "aba", "b", "b a"} << 40 << 30000;
        QTest::newRow("one letter") << QStringList{"a", "aa", "aaa"} << 30 << 20000;
        QTest::newRow("no entry") << QStringList{} << 20 << 1000;
        // An empty entry makes the pattern a bare "(", so its pass takes every closed parenthesis
        // and leaves nothing for "x".
        QTest::newRow("empty entry") << QStringList{"", "x"} << 20 << 2000;
        QTest::newRow("book list") << BookList::entries() << 60 << 5000;
    }

    void sameAsLiteralProcedure()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, maxPieces);
        QFETCH(int, texts);
        // The fixed seed gives the same texts in every run with the same standard library, so a
        // failure can be repeated.
        std::mt19937 random(20261221);
        const QStringList pieces = piecesOf(entries);
        for (int i = 0; i < texts; ++i) {
            const QString text = randomText(random, pieces, maxPieces);
            QString expected = text;
            const qsizetype expectedCount = ReferenceScan::removeCitations(expected, entries);
            QString utf16 = text;
            QByteArray utf8 = text.toUtf8();
            const qsizetype count16 = CitationScan::removeCitations(utf16, entries);
            const qsizetype count8 = CitationScan::removeCitations(utf8, entries);
            // The row name does not tell which random text failed, so the text itself is the
            // failure message.
            const QByteArray shown = text.toUtf8();
            QVERIFY2(utf16 == expected && count16 == expectedCount, shown.constData());
            QVERIFY2(utf8 == expected.toUtf8() && count8 == expectedCount, shown.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestCitationScan)
#include "tst_citationscan.moc"
