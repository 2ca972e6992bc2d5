/*
 * Checks that SpanishCitations::remove cuts citations out of a string in place and returns how
 * many it cut. A table of short sentences pairs each text with its expected remainder and count, a
 * loop tries the names that SpanishBooks supplies, and two tests with very large strings show that
 * the work stays in proportion to the text. The tests share no state and need no window.
 */
#include "citations/SpanishBooks.h"
#include "citations/SpanishCitations.h"

#include <QTest>

// Citations written in the Spanish way, and text that only looks like them.
class TestSpanishCitations : public QObject
{
    Q_OBJECT

private slots:
    void removes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<int>("count");
        // The blank before the bracket goes with the citation, so the full stop closes up to
        // "mundo".
        QTest::newRow("in parentheses") << "Tanto amó Dios al mundo (Jn 3,16)."
                                        << "Tanto amó Dios al mundo." << 1;
        // Books joined by a semicolon are one citation, so the count is 1. The comma that led into
        // it goes too, since a full stop follows.
        QTest::newRow("cf. and a list of two books") << "Bienaventurados, cf. Mt 5,3-12; Lc 6,20."
                                                     << "Bienaventurados." << 1;
        // Here the sentence goes on after the list: of the commas on either side of it just one is
        // left.
        QTest::newRow("list inside a sentence") << "Amaos, cf. Mt 5,3-12; Lc 6,20, y perdonad."
                                                << "Amaos, y perdonad." << 1;
        // The 1 belongs to the book's name and must go with it; left behind, it would stand as a
        // stray number in the sentence.
        QTest::newRow("numbered book") << "El amor es paciente 1 Co 13,4-7 y bondadoso."
                                       << "El amor es paciente y bondadoso." << 1;
        QTest::newRow("numbered book without the blank") << "Es paciente (1Co 13,4) siempre."
                                                         << "Es paciente siempre." << 1;
        QTest::newRow("colon") << "El Señor es mi pastor Sal 23:1-4."
                               << "El Señor es mi pastor." << 1;
        QTest::newRow("range across chapters, part verse")
            << "La creación (Gn 1,1–2,4a) abre el libro."
            << "La creación abre el libro." << 1;
        // The part after the semicolon names no book and still belongs to the citation before it.
        QTest::newRow("same book, next chapter") << "Como dice Mt 5,3; 6,1 hoy."
                                                 << "Como dice hoy." << 1;
        QTest::newRow("verse list") << "Leemos Jn 3,16.18 hoy."
                                    << "Leemos hoy." << 1;
        QTest::newRow("two citations") << "Lee Jn 3,16 y también Rom 8,28."
                                       << "Lee y también." << 2;
        QTest::newRow("véase, abbreviation with a full stop") << "Lo dice, véase Mt. 5,3, ahora."
                                                              << "Lo dice, ahora." << 1;
        QTest::newRow("full name") << "Según (Apocalipsis 21,4) no habrá llanto."
                                   << "Según no habrá llanto." << 1;
        // Left as they are.
        QTest::newRow("a word that starts like a book") << "Jnr. 3,16 firmó."
                                                        << "Jnr. 3,16 firmó." << 0;
        QTest::newRow("a time") << "Llegó a las 3,16 h del día."
                                << "Llegó a las 3,16 h del día." << 0;
        QTest::newRow("a company") << "Trabaja en Transportes 1 Co S.A. desde 1990."
                                   << "Trabaja en Transportes 1 Co S.A. desde 1990." << 0;
        QTest::newRow("a chapter without verse") << "Lee Jn 3 entero."
                                                 << "Lee Jn 3 entero." << 0;
        QTest::newRow("small letters") << "el jn 3,16 aquí"
                                       << "el jn 3,16 aquí" << 0;
        // Both are ordinary Spanish words, and the decimal comma makes 3,5 and 2,5 look like
        // chapter and verse.
        QTest::newRow("a decimal after an everyday word")
            << "Si 3,5 millones votan, Mi 2,5 %."
            << "Si 3,5 millones votan, Mi 2,5 %." << 0;
        QTest::newRow("inside a word") << "ABCJn 3,16"
                                       << "ABCJn 3,16" << 0;
    }

    void removes()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(int, count);
        // QFETCH gives a local copy of the row's text, which remove then edits. In the rows with
        // count 0 the text must come back unchanged.
        QCOMPARE(SpanishCitations::remove(text), count);
        QCOMPARE(text, cleaned);
    }

    void everyBookIsFound()
    {
        // The names come from the table itself, so a book added there is tried here without a new
        // row.
        for (const QString &name : SpanishBooks::names()) {
            QString text = QStringLiteral("a (") + name + QStringLiteral(" 1,1) b");
            QCOMPARE(SpanishCitations::remove(text), 1);
            QCOMPARE(text, QStringLiteral("a b"));
        }
    }

    // 10 MB with 100,000 citations: every one goes in a single pass (a search from the start
    // after every removal would not end within the test's time).
    void largeTextInOnePass()
    {
        const QString sentence = QStringLiteral("Y dijo el maestro lo que estaba escrito, ");
        QString filler;
        // The sentence has 41 characters, so three copies are joined and the filler has 123.
        while (filler.size() < 100)
            filler += sentence;
        QString text;
        QString expected;
        for (int i = 0; i < 100000; ++i) {
            // Chapters run from 1 to 21 and verses from 1 to 40, with the range ending one verse
            // later: i = 45 gives (Jn 4,6-7).
            text +=
                filler +
                QStringLiteral("(Jn %1,%2-%3). ").arg(i % 21 + 1).arg(i % 40 + 1).arg(i % 40 + 2);
            // The filler ends in a comma and a blank; both are cut, and the full stop after the
            // citation follows "escrito" directly.
            expected += filler.chopped(2) + QStringLiteral(". "); // the comma goes too
        }
        QVERIFY(text.size() * 2 > 10 * 1000 * 1000 / 2);
        QCOMPARE(SpanishCitations::remove(text), 100000);
        QCOMPARE(text, expected);
    }

    // Long runs of what a citation is made of cost no more than their length.
    void longChainsAndRuns()
    {
        QString chain = QStringLiteral("Ver Mt 1,1");
        // Each piece is a further chapter and verse of the same book, so the 200,000 pieces and
        // the start make a single citation.
        for (int i = 0; i < 200000; ++i)
            chain += QStringLiteral("; 2,3");
        chain += QStringLiteral(" fin.");
        QCOMPARE(SpanishCitations::remove(chain), 1);
        QCOMPARE(chain, QStringLiteral("Ver fin."));
        QString blanks = QString(1000000, QLatin1Char(' ')) + QStringLiteral("Jn 3,16");
        QCOMPARE(SpanishCitations::remove(blanks), 1);
        // Just one blank goes with the citation, however many stand before it.
        QCOMPARE(blanks, QString(999999, QLatin1Char(' ')));
    }
};

QTEST_GUILESS_MAIN(TestSpanishCitations)
#include "tst_spanishcitations.moc"
