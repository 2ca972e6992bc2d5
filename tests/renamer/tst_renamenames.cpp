#include "renamer/FileMask.h"
#include "renamer/FolderRenamer.h"
#include "renamer/NewNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool make(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class TestRenameNames : public QObject
{
    Q_OBJECT

private slots:
    void withExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("plain") << "a.txt"
                               << ".kvo"
                               << "a.kvo";
        QTest::newRow("no dot") << "b"
                                << ".kvo"
                                << "b.kvo";
        QTest::newRow("last dot") << "c.tar.gz"
                                  << ".kvo"
                                  << "c.tar.kvo";
        QTest::newRow("ending dot") << "d."
                                    << ".kvo"
                                    << "d.kvo";
        QTest::newRow("as typed") << "e.txt"
                                  << "kvo"
                                  << "ekvo";
    }

    void withExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, renamed);
        QCOMPARE(NewNames::withExtension(name, extension), renamed);
    }

    void seriesNumber_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        for (const auto &[n, text] :
             std::initializer_list<std::pair<int, const char *>>{{0, "000"},
                                                                 {9, "009"},
                                                                 {10, "010"},
                                                                 {99, "099"},
                                                                 {100, "100"},
                                                                 {999, "999"},
                                                                 {1000, "1000"}})
            QTest::addRow("%d", n) << n << QString::fromLatin1(text);
    }

    void seriesNumber()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(NewNames::seriesNumber(n), text);
    }

    void inSeries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("cut to four") << "x.jpeg" << 0 << "foto000.jpe";
        QTest::newRow("short kept") << "y.jpg" << 1 << "foto001.jpg";
        QTest::newRow("no extension") << "z" << 2 << "foto002";
        QTest::newRow("last dot") << "w.tar.html" << 10 << "foto010.htm";
    }

    void inSeries()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, renamed);
        QCOMPARE(NewNames::inSeries(QStringLiteral("foto"), n, name), renamed);
    }

    void mask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("*.* without dot") << "*.*"
                                         << "LEEME" << true;
        QTest::newRow("*.* with dot") << "*.*"
                                      << "a.txt" << true;
        QTest::newRow("case ignored") << "*.jpg"
                                      << "FOTO.JPG" << true;
        QTest::newRow("other extension") << "*.jpg"
                                         << "foto.jpeg" << false;
        QTest::newRow("several") << "*.txt; *.gz"
                                 << "c.tar.gz" << true;
        QTest::newRow("question mark") << "?.txt"
                                       << "ab.txt" << false;
        QTest::newRow("brackets are letters") << "[a].txt"
                                              << "[a].txt" << true;
        QTest::newRow("empty mask") << ""
                                    << "x" << true;
    }

    void mask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(FileMask(mask).matches(name), matches);
    }

    void renameNeverReplaces()
    {
        QTemporaryDir dir;
        QVERIFY(make(dir.filePath("a.txt"), "a") && make(dir.filePath("a.kvo"), "kvo"));
        const FolderRenamer renamer(dir.path());
        QVERIFY(!renamer.rename("a.txt", "a.kvo"));
        QCOMPARE(content(dir.filePath("a.txt")), QByteArray("a"));
        QCOMPARE(content(dir.filePath("a.kvo")), QByteArray("kvo"));
        QVERIFY(renamer.rename("a.txt", "b.txt"));
        QCOMPARE(content(dir.filePath("b.txt")), QByteArray("a"));
        QVERIFY(!QFile::exists(dir.filePath("a.txt")));
    }

    void renameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("to");
        QTest::newRow("parent") << "../fuera.txt";
        QTest::newRow("subfolder") << "sub/a.txt";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    void renameStaysInTheFolder()
    {
        QFETCH(QString, to);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("inner/sub"));
        const QString inner = dir.filePath("inner");
        QVERIFY(make(inner + "/a.txt", "a"));
        QVERIFY(!FolderRenamer(inner).rename("a.txt", to));
        QCOMPARE(content(inner + "/a.txt"), QByteArray("a"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(inner + "/sub").entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRenameNames)
#include "tst_renamenames.moc"
