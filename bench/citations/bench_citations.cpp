// Times the citation scan against the literal procedure (one search from the start of the
// text per removal) on the same texts, after checking that both give the same text and count.
//   bench_citations [--quick]
#include "citations/CitationScan.h"

#include "ReferenceScan.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Prose with an ordinary remark every few sentences and a citation about every kilobyte,
// plus now and then a remark that only looks like one ("( Mt", small "compárese").
QString makeText(qsizetype bytes, unsigned seed)
{
    // Several words hold letters that take two bytes in UTF-8 (día, corazón), so offsets differ
    // between the QString and the QByteArray form of the text, and main can compare both overloads
    // on it.
    static const QStringList words = {
        "el",       "camino",  "de",        "los",     "justos",  "es",     "como", "la",
        "luz",      "que",     "va",        "en",      "aumento", "hasta",  "día",  "perfecto",
        "palabra",  "corazón", "sabiduría", "y",       "pueblo",  "ciudad", "año",  "después",
        "entonces", "dijo",    "así",       "también", "porque",  "tierra"};
    static const QStringList citations = {
        "(Mateo 5:3)", "(Mt 6:9-13)",   "(Lucas 6:20; Mt 5:3)", "(Juan 3:16)",
        "(Ro 8:28)",   "(1 Co 13:4-7)", "(Génesis 1:1)",        "(Sal 23:1)",
        "(Pr 4:18)",   "(Isa 53:4, 5)", "(Revelación 21:4)",    "(Compárese con Hebreos 11:1)",
        "(2 Ti 3:16)", "(Heb 4:12)"};
    static const QStringList remarks = {"(véase arriba)", "(es decir, el pueblo)", "( Mt 5:3)",
                                        "(compárese con lo anterior)", "(1998)"};
    // The caller's seed fixes the whole sequence, so one build makes the same text for the same
    // size and seed on every run.
    std::mt19937 random(seed);
    const auto pick = [&](const QStringList &list) {
        return list.at(std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random));
    };
    QString text;
    qsizetype utf8Bytes = 0;
    qsizetype sinceCitation = 0;
    // The target counts UTF-8 bytes, not characters, and is tested before a piece is added, so the
    // text may run past it by part of a piece; zero gives an empty text.
    while (utf8Bytes < bytes) {
        QString piece = pick(words);
        if (random() % 40 == 0)
            piece += QLatin1Char(' ') + pick(remarks);
        // The first piece after more than 1000 bytes takes the citation, and its own bytes count
        // towards the next gap. A text of 100'000 bytes thus holds at most 99, and the removals
        // grow with the size.
        if (sinceCitation > 1000) {
            piece += QLatin1Char(' ') + pick(citations);
            sinceCitation = 0;
        }
        piece += random() % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
        text += piece;
        const qsizetype added = piece.toUtf8().size();
        utf8Bytes += added;
        sinceCitation += added;
    }
    return text;
}

QString deepCopy(const QString &text)
{
    // Building from pointer and length copies the characters. A plain copy would share the
    // source's buffer, and the scan's first write would then pay for the copy inside the timed
    // part.
    return QString(text.constData(), text.size());
}

struct Timed
{
    QString text;
    qsizetype removed = 0;
    double seconds = 0;
};

template <typename Scan> Timed timed(const QString &source, Scan scan)
{
    Timed run;
    run.text = deepCopy(source);
    QElapsedTimer clock;
    clock.start();
    // The scan edits run.text in place and returns its count; the source stays whole for the other
    // scan.
    run.removed = scan(run.text);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    // The option counts only as the first argument.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const QList<qsizetype> sizes = quick ? QList<qsizetype>{10'000, 100'000}
                                         : QList<qsizetype>{100'000, 1'000'000, 10'000'000};
    std::printf("%10s %10s %12s %12s %9s %12s\n", "bytes", "removed", "scan s", "literal s",
                "ratio", "scan s/MB");
    // Both sides first run once on a small text, so that neither pays for the first touches.
    const QString warmUp = makeText(10'000, 3);
    timed(warmUp, [](QString &text) { return CitationScan::removeCitations(text); });
    timed(warmUp, [](QString &text) { return ReferenceScan::removeCitations(text); });
    for (const qsizetype size : sizes) {
        const QString source = makeText(size, 7);
        const Timed ours =
            timed(source, [](QString &text) { return CitationScan::removeCitations(text); });
        const Timed literal =
            timed(source, [](QString &text) { return ReferenceScan::removeCitations(text); });
        // The UTF-8 overload is checked but not timed: it must leave the bytes of the literal
        // result and report the same count.
        QByteArray bytes = source.toUtf8();
        const qsizetype removedBytes = CitationScan::removeCitations(bytes);
        if (ours.text != literal.text || ours.removed != literal.removed ||
            bytes != literal.text.toUtf8() || removedBytes != literal.removed) {
            std::fprintf(stderr, "different results at %lld bytes: %lld and %lld removed\n",
                         static_cast<long long>(size), static_cast<long long>(ours.removed),
                         static_cast<long long>(literal.removed));
            return 1;
        }
        // The size before removal is the divisor. If the seconds per megabyte stay level from row
        // to row, the time grows in proportion to the text.
        const double megabytes = static_cast<double>(source.toUtf8().size()) / 1e6;
        std::printf("%10lld %10lld %12.6f %12.6f %8.0fx %12.6f\n",
                    static_cast<long long>(source.toUtf8().size()),
                    static_cast<long long>(ours.removed), ours.seconds, literal.seconds,
                    literal.seconds / ours.seconds, ours.seconds / megabytes);
    }
    return 0;
}
