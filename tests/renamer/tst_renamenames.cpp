#include "renamer/BatchRenamer.h"
#include "renamer/FileMask.h"
#include "renamer/FolderListing.h"
#include "renamer/FolderRenamer.h"
#include "renamer/NewNames.h"
#include "renamer/RenameJournal.h"

#include "../common/BoundedChild.h"
#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// WriteOnly empties a file that is already there, and QFile makes no missing folder, so a path
// into an absent subfolder returns false. The file closes on return, so a later reader sees the
// whole content.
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

// Every file of `dir`, hidden ones too, with what it holds: "name=content".
QStringList holdings(const QTemporaryDir &dir)
{
    QStringList found;
    // The sort is by character code, capitals first, so expected lists must be written in that
    // order: "B2", "D", "a", "d". Hidden files count, so a temporary name with a leading dot left
    // behind by a run shows up as an extra entry. Subfolders are not entered, which is why a
    // journal under "journal/" or "state/" stays out of the list.
    for (const QString &name :
         QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        found << name + '=' + QString::fromUtf8(content(dir.filePath(name)));
    return found;
}

// Files that hold their own name, so that every rename can be followed.
bool makeNamed(const QTemporaryDir &dir, const QStringList &names)
{
    // Stops at the first file that cannot be written and leaves the earlier ones; callers wrap the
    // call in QVERIFY, which ends the test there.
    for (const QString &name : names)
        if (!make(dir.filePath(name), name.toUtf8()))
            return false;
    return true;
}

// The position in the list is the number in the series: {"a.txt", "b.txt"} with "n" gives a.txt to
// n000.txt and b.txt to n001.txt. The ending comes from the old name, so reordering `names`
// changes which file gets which number but not its extension.
QList<BatchRenamer::Rename> series(const QStringList &names, const QString &common)
{
    QList<BatchRenamer::Rename> renames;
    for (qsizetype i = 0; i < names.size(); ++i)
        renames.append({names.at(i), NewNames::inSeries(common, i, names.at(i))});
    return renames;
}

} // namespace

class TestRenameNames : public QObject
{
    Q_OBJECT

private slots:
    // The cut is made at the last dot and the extension is added exactly as given. "c.tar.gz"
    // loses just ".gz", "d." loses its lone dot, and "kvo" without a dot gives "ekvo", since none
    // is put in.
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

    // Three digits are a minimum and not a limit: 9 is padded to "009", while 1000 keeps its four
    // digits instead of being cut or wrapping round.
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

    // The old extension is kept up to four characters, dot included: ".jpeg" becomes ".jpe" and
    // ".html" becomes ".htm", while ".jpg" fits whole. A name without a dot gets no extension, so
    // "z" as number 2 is "foto002".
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

    // The rows fix how a mask differs from a plain wildcard: "*.*" also takes names without a dot,
    // an empty mask takes "x", letter case is ignored, and a semicolon with blanks after it
    // separates alternatives. Brackets stand for themselves, so "[a].txt" is no character set.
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

    // A refused rename must leave both files as they were. The second rename starts from the same
    // file but goes to a free name, which shows that the taken name was the reason for the
    // refusal.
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

    // Runs of digits compare by value, so "img2.jpg" comes before "img10.jpg" and "b9c" before
    // "b10c". Names that differ just in case or in leading zeros still need a fixed order: "b9C"
    // before "b9c", "IMG1.jpg" before "img01.jpg". In "x007" and "x7a" the numbers are equal, so
    // the name that ends there comes first.
    void naturalOrder()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"img10.jpg", "img2.jpg", "IMG1.jpg", "img01.jpg", "b10c", "b9c",
                                "b9C", "x007", "x7a"}));
        QCOMPARE(FolderListing::files(dir.path(), FileMask("*.*")),
                 (QStringList{"b9C", "b9c", "b10c", "IMG1.jpg", "img01.jpg", "img2.jpg",
                              "img10.jpg", "x007", "x7a"}));
    }

    // The new series takes names that the old one frees: every file goes through a temporary
    // name first.
    void seriesReusesItsOwnNames()
    {
        QTemporaryDir dir;
        // With 0.jpg in front, each target but the last is held by the next file in the list:
        // 0.jpg goes to foto000.jpg, foto000.jpg to foto001.jpg, up to foto009.jpg to foto010.jpg.
        // Renaming straight down the list would meet a taken name at the very first step.
        QStringList names{"0.jpg"};
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("foto%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(makeNamed(dir, names));
        const RenameJournal journal(dir.filePath("journal/korren.deshacer"));
        // Starts at -1, a size no journal can have, so a callback that was not run for index 0
        // fails the check below.
        qsizetype journalled = -1;
        const BatchRenamer::Result result =
            BatchRenamer(journal).run(dir.path(), series(names, "foto"), [&](qsizetype i) {
                if (i == 0)
                    journalled = journal.read()->entries.size();
            });
        QVERIFY(!result.failed());
        QCOMPARE(result.renamed, 11);
        QCOMPARE(result.kept, 0);
        QCOMPARE(journalled, 11); // on the disk before the first file took its new name
        // The content tells the route: foto000.jpg holds "0.jpg", and each later number i holds
        // the name with i - 1, up to foto010.jpg holding "foto009.jpg".
        QStringList expected{"foto000.jpg=0.jpg"};
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("foto%1.jpg=foto%2.jpg")
                            .arg(i, 3, 10, QLatin1Char('0'))
                            .arg(i - 1, 3, 10, QLatin1Char('0'));
        QCOMPARE(holdings(dir), expected);
    }

    // The targets are n000.txt to n003.txt, all free when the run starts. The callback for index 0
    // creates n002.txt, so the checks before the run cannot see the clash and c.txt fails while
    // the batch is under way. The run must then give the four files their old names back and leave
    // the stranger's file untouched.
    void failureMidwayPutsEveryFileBack()
    {
        QTemporaryDir dir;
        const QStringList names{"a.txt", "b.txt", "c.txt", "d.txt"};
        QVERIFY(makeNamed(dir, names));
        const RenameJournal journal(dir.filePath("journal/korren.deshacer"));
        const QList<BatchRenamer::Rename> renames = series(names, "n");
        const BatchRenamer::Result result =
            BatchRenamer(journal).run(dir.path(), renames, [&](qsizetype i) {
                // QVERIFY leaves just the lambda here, so the run goes on even if the file could
                // not be made; Qt Test still records the failure.
                if (i == 0) // another program takes a name the series still needs
                    QVERIFY(make(dir.filePath(renames.at(2).to), "ajeno"));
            });
        QVERIFY(result.failed());
        QCOMPARE(result.failedFrom, QStringLiteral("c.txt"));
        // The error is an errno value, and EEXIST says that the name was taken, as opposed to a
        // missing file or a lack of rights.
        QCOMPARE(result.error, EEXIST);
        // Counts the files that end up under a new name, so after putting them back it is 0,
        // however far the run had got.
        QCOMPARE(result.renamed, 0);
        QVERIFY(result.stranded.isEmpty());
        QCOMPARE(holdings(dir), (QStringList{"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt",
                                             "d.txt=d.txt", "n002.txt=ajeno"}));
        QVERIFY(!journal.read()); // nothing left to undo
    }

    // A file whose new name is taken stays, and so does the one that wanted its name.
    void takenNamesKeepTheirFiles()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"x", "y", "z", "p", "q"}));
        const BatchRenamer::Result result = BatchRenamer(RenameJournal(dir.filePath("j")))
                                                .run(dir.path(), {{"x", "y"},
                                                                  {"y", "z"},
                                                                  {"p", "r"},
                                                                  {"q", "r"},
                                                                  {"q", "q"},
                                                                  {"p", "../fuera"}});
        // Only p to r goes through. z is not part of the batch, so y cannot move to it, and x
        // cannot take y's place. q wants r, which p already claims, q to q changes nothing, and
        // "../fuera" leaves the folder: five pairs kept, counted per pair and not per file.
        QCOMPARE(result.renamed, 1);
        QCOMPARE(result.kept, 5);
        QCOMPARE(holdings(dir), (QStringList{"j=" + QString::fromUtf8(content(dir.filePath("j"))),
                                             "q=q", "r=p", "x=x", "y=y", "z=z"}));
    }

    // A new name that is no plain name is refused up front: that file stays and the rest
    // still go, with no failure midway.
    void namesOutOfTheFolderStayWhileTheRestGo()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"a", "b", "c"}));
        const BatchRenamer::Result result =
            BatchRenamer(RenameJournal(dir.filePath("j")))
                .run(dir.path(), {{"a", "../fuera"}, {"b", "d"}, {"c", ".."}});
        // A refused name counts as kept and not as a failure, since a failure would have put b
        // back under its old name as well.
        QVERIFY(!result.failed());
        QCOMPARE(result.renamed, 1);
        QCOMPARE(result.kept, 2);
        QCOMPARE(holdings(dir),
                 (QStringList{"a=a", "c=c", "d=b",
                              "j=" + QString::fromUtf8(content(dir.filePath("j")))}));
    }

    // The batch is img1.jpg to foto000.jpg, img2.jpg to foto001.jpg and foto000.jpg to
    // foto002.jpg. The undo meets the same overlap as the run: foto000.jpg must be freed of img1's
    // content before the third file can have its old name back.
    void undoAfterRestart()
    {
        QTemporaryDir dir;
        const QStringList names{"img1.jpg", "img2.jpg", "foto000.jpg"};
        QVERIFY(makeNamed(dir, names));
        // No step here creates "state", so the run has to make the folder for its journal.
        const QString journalPath = dir.filePath("state/korren.deshacer");
        QCOMPARE(
            BatchRenamer(RenameJournal(journalPath)).run(dir.path(), series(names, "foto")).renamed,
            3);
        // A new renamer, as after a restart, finds the journal on the disk.
        const BatchRenamer::UndoResult undone = BatchRenamer(RenameJournal(journalPath)).undo();
        QCOMPARE(undone.restored, 3);
        QVERIFY(undone.leftAlone.isEmpty());
        QCOMPARE(holdings(dir), (QStringList{"foto000.jpg=foto000.jpg", "img1.jpg=img1.jpg",
                                             "img2.jpg=img2.jpg"}));
        // A complete undo uses the journal up, so asking again finds nothing instead of moving
        // files a second time.
        QVERIFY(BatchRenamer(RenameJournal(journalPath)).undo().nothingToUndo);
    }

    void undoLeavesChangedFilesAlone()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"a", "b", "c", "d", "e"}));
        const RenameJournal journal(dir.filePath("state/korren.deshacer"));
        QCOMPARE(BatchRenamer(journal)
                     .run(dir.path(), {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}})
                     .renamed,
                 5);
        QVERIFY(QFile::rename(dir.filePath("B"), dir.filePath("B2"))); // renamed again
        QVERIFY(QFile::remove(dir.filePath("C")));                     // deleted
        QVERIFY(make(dir.filePath("d"), "nuevo"));                     // a new file, old name
        QVERIFY(QFile::remove(dir.filePath("E")));                     // another file, new name
        QVERIFY(make(dir.filePath("E"), "otro"));
        const BatchRenamer::UndoResult undone = BatchRenamer(journal).undo();
        QCOMPARE(undone.restored, 1);
        QCOMPARE(undone.leftAlone,
                 (QStringList{"B (antes b): ahora se llama B2", "C (antes c): ya no existe",
                              "E (antes e): es otro archivo",
                              "D (antes d): su nombre anterior lo tiene otro archivo"}));
        QCOMPARE(holdings(dir), (QStringList{"B2=b", "D=d", "E=otro", "a=a", "d=nuevo"}));
        QVERIFY(journal.read()); // kept, so that what was left can be undone once it is free
    }

    // A power cut can leave each file under its old, its temporary or its new name.
    void undoAfterAnInterruptedOperation()
    {
        // The targets are n000.txt, n001.txt and n002.txt. The steps below move entry 0 back to
        // its temporary name and entry 1 back to its old name n000.txt, and leave entry 2 under
        // its new one, so all three states are present at once.
        QTemporaryDir dir;
        const QStringList names{"0.txt", "n000.txt", "n001.txt"};
        QVERIFY(makeNamed(dir, names));
        const RenameJournal journal(dir.filePath("state/korren.deshacer"));
        QCOMPARE(BatchRenamer(journal).run(dir.path(), series(names, "n")).renamed, 3);
        const QList<RenameJournal::Entry> entries = journal.read()->entries;
        QCOMPARE(entries.size(), 3);
        QVERIFY(
            QFile::rename(dir.filePath(entries.at(0).to), dir.filePath(entries.at(0).temporary)));
        // Entry 0 must have left n000.txt before this file can have it back, because QFile::rename
        // refuses a name that exists.
        QVERIFY(
            QFile::rename(dir.filePath(entries.at(1).to), dir.filePath(entries.at(1).temporary)));
        QVERIFY(
            QFile::rename(dir.filePath(entries.at(1).temporary), dir.filePath(entries.at(1).from)));
        const BatchRenamer::UndoResult undone = BatchRenamer(journal).undo();
        // Entry 1 already had its old name, yet it counts as restored.
        QCOMPARE(undone.restored, 3);
        QCOMPARE(holdings(dir),
                 (QStringList{"0.txt=0.txt", "n000.txt=n000.txt", "n001.txt=n001.txt"}));
    }

    // The suite killed midway leaves files under hidden names: the journal is their only
    // record, so no other operation may replace it before they are back.
    void interruptedOperationIsRolledBackNotReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        QStringList names;
        for (int i = 0; i < 8; ++i)
            names << QStringLiteral("img%1.png").arg(i);
        for (const QString &name : names)
            QVERIFY(make(dir.filePath("a/" + name), name.toUtf8()));
        QVERIFY(make(dir.filePath("b/x"), "x"));
        const RenameJournal journal(dir.filePath("state/korren.deshacer"));
        const QString a = dir.filePath("a");
        try {
            BatchRenamer(journal).run(a, series(names, "foto"), [](qsizetype i) {
                if (i == 2)
                    throw std::runtime_error("killed");
            });
            QFAIL("the operation was not cut short");
        } catch (const std::runtime_error &) {
        }
        const QStringList hidden =
            QDir(a).entryList({".korren-*"}, QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(hidden.size(), 5);

        QVERIFY_THROWS_EXCEPTION(KorError,
                                 BatchRenamer(journal).run(dir.filePath("b"), {{"x", "y"}}));
        QVERIFY(QFile::exists(dir.filePath("b/x")));
        QCOMPARE(journal.read()->folder, a);

        const BatchRenamer::Recovery recovery = BatchRenamer(journal).recover();
        QVERIFY(recovery.interrupted);
        QCOMPARE(recovery.folder, a);
        QCOMPARE(recovery.undone.restored, 8);
        QVERIFY(recovery.undone.stranded.isEmpty() && recovery.undone.leftAlone.isEmpty());
        QStringList expected;
        for (const QString &name : names)
            expected << name;
        QCOMPARE(QDir(a).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
        for (const QString &name : names)
            QCOMPARE(content(dir.filePath("a/" + name)), name.toUtf8());
        QVERIFY(!journal.read());
        QVERIFY(!BatchRenamer(journal).recover().interrupted);
        QCOMPARE(BatchRenamer(journal).run(dir.filePath("b"), {{"x", "y"}}).renamed, 1);
    }

    // A completed operation's journal is simply replaced by the next one.
    void completedOperationIsNoInterruption()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"a", "b"}));
        const RenameJournal journal(dir.filePath("state/korren.deshacer"));
        QCOMPARE(BatchRenamer(journal).run(dir.path(), {{"a", "c"}}).renamed, 1);
        QVERIFY(!BatchRenamer(journal).recover().interrupted);
        QCOMPARE(BatchRenamer(journal).run(dir.path(), {{"b", "d"}}).renamed, 1);
        QCOMPARE(journal.read()->entries.first().from, QStringLiteral("b"));
    }

    void damagedJournalIsSetAside()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"a"}));
        QVERIFY(QDir(dir.path()).mkpath("state"));
        const QString path = dir.filePath("state/korren.deshacer");
        QVERIFY(make(path, "korren-deshacer 1\n%2Fc\nbasura\n"));
        const BatchRenamer::Recovery recovery = BatchRenamer(RenameJournal(path)).recover();
        QVERIFY(!recovery.interrupted);
        QCOMPARE(recovery.setAside, path + QStringLiteral(".dañado"));
        QVERIFY(recovery.damaged.contains(path));
        QCOMPARE(content(recovery.setAside), QByteArray("korren-deshacer 1\n%2Fc\nbasura\n"));
        QCOMPARE(BatchRenamer(RenameJournal(path)).run(dir.path(), {{"a", "b"}}).renamed, 1);
    }

    // Journals that are no file, or files built to cost far more than their size: each is
    // refused at once, in little memory.
    void hostileJournal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("64 MiB of spaces") << "spaces";
        QTest::newRow("64 MiB of line ends") << "lines";
    }

    void hostileJournal()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("korren.deshacer");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo") {
            QCOMPARE(mkfifo(name.constData(), 0600), 0);
        } else if (kind == "zero") {
            QCOMPARE(symlink("/dev/zero", name.constData()), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray head = "korren-deshacer 1\n%2Ftmp\n";
            QVERIFY(file.write(head) == head.size());
            const QByteArray block(1024 * 1024, kind == "spaces" ? ' ' : '\n');
            for (int i = 0; i < 63; ++i)
                QVERIFY(file.write(block) == block.size());
            QVERIFY(file.write(block.first(block.size() - head.size() - 1) + '\n'));
        }
        QVERIFY(
            refusedInChild([&path] { RenameJournal(path).read(); }, path, 20, 384 * 1024 * 1024));
    }

    void cleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("accents") << "Canción Última.mp3"
                                 << "Cancion_Ultima.mp3";
        QTest::newRow("eñe") << "Año Ñandú.txt"
                             << "Ano_Nandu.txt";
        QTest::newRow("diaeresis") << "pingüino.jpg"
                                   << "pinguino.jpg";
        QTest::newRow("refused characters") << "a\\b:c*d?e\"f<g>h|i.txt"
                                            << "abcdefghi.txt";
        QTest::newRow("blanks and tabs") << "dos  espacios\tya"
                                         << "dos__espacios_ya";
        QTest::newRow("control characters") << QStringLiteral("a\x01"
                                                              "b\x7f.txt")
                                            << "ab.txt";
        QTest::newRow("already clean") << "foto_001.jpg"
                                       << "foto_001.jpg";
        QTest::newRow("other letters stay") << "ß ø 東京.txt"
                                            << "ß_ø_東京.txt";
        QTest::newRow("other scripts keep their marks") << "ά कं.txt"
                                                        << "ά_कं.txt";
        QTest::newRow("nothing left") << "???"
                                      << "???";
        QTest::newRow("would be hidden") << "*.txt"
                                         << "_.txt";
    }

    void cleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(NewNames::cleaned(name), clean);
        QCOMPARE(NewNames::cleaned(clean), clean);
    }

    void spanishOrder()
    {
        QTemporaryDir dir;
        QVERIFY(makeNamed(dir, {"zeta", "ábaco", "Árbol", "abeto", "ñu", "nube", "oca", "img10",
                                "img2", "Éxito", "espejo"}));
        QCOMPARE(FolderListing::files(dir.path(), FileMask("*.*")),
                 (QStringList{"ábaco", "abeto", "Árbol", "espejo", "Éxito", "img2", "img10", "nube",
                              "ñu", "oca", "zeta"}));
    }

    // A journal is a header line, the folder with its slashes percent-encoded, then one line per
    // entry with three numbers and three names split by single blanks. An operation without
    // entries is valid, but one without a folder is not. Two blanks in a row make an empty name,
    // and a line cut short by a crash lacks a field, so both are refused whole and not read in
    // part.
    void journalFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("whole") << QByteArray("korren-deshacer 1\n%2Fcarpeta\n1 2 3 a b c\n")
                               << true;
        QTest::newRow("no entries") << QByteArray("korren-deshacer 1\n%2Fcarpeta\n") << true;
        QTest::newRow("other header") << QByteArray("korren 2\n%2Fc\n1 2 3 a b c\n") << false;
        QTest::newRow("cut short") << QByteArray("korren-deshacer 1\n%2Fc\n1 2 3 a b") << false;
        QTest::newRow("field missing")
            << QByteArray("korren-deshacer 1\n%2Fc\n1 2 3 a b\n") << false;
        QTest::newRow("inode no number")
            << QByteArray("korren-deshacer 1\n%2Fc\n1 x 3 a b c\n") << false;
        QTest::newRow("empty name") << QByteArray("korren-deshacer 1\n%2Fc\n1 2 3 a  c\n") << false;
        QTest::newRow("no folder") << QByteArray("korren-deshacer 1\n\n") << false;
    }

    void journalFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(RenameJournal::parse(bytes).has_value(), valid);
    }

    void journalKeepsEveryName()
    {
        // The names hold the characters that the line format itself uses: a line break, blanks and
        // a percent sign, besides a letter outside ASCII. Written raw, "a b\nc" would split into
        // extra fields and lines, so getting it back unchanged shows that format and parse encode
        // and decode alike.
        const RenameJournal::Operation operation{
            "/tmp/una carpeta",
            {{"a b\nc", ".t 1", "100%.txt", {7, 9, 11}}, {"ñ", ".t2", "x", {1, 2, 3}}}};
        const std::optional<RenameJournal::Operation> back =
            RenameJournal::parse(RenameJournal::format(operation));
        QVERIFY(back);
        QCOMPARE(back->folder, operation.folder);
        QCOMPARE(back->entries.size(), 2);
        QCOMPARE(back->entries.at(0).from, QStringLiteral("a b\nc"));
        QCOMPARE(back->entries.at(0).temporary, QStringLiteral(".t 1"));
        QCOMPARE(back->entries.at(0).to, QStringLiteral("100%.txt"));
        QVERIFY(back->entries.at(0).file == (FileIdentity{7, 9, 11}));
        QCOMPARE(back->entries.at(1).from, QStringLiteral("ñ"));
    }

    // Each row must be refused by FolderRenamer itself, without the help of the checks that
    // BatchRenamer makes before a run.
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
        // The renamer works one level down, so that a file escaping to "../fuera.txt" would land
        // in a folder this test can look into. "sub" exists, so "sub/a.txt" would be a possible
        // move and its refusal cannot come from a missing folder.
        QVERIFY(QDir(dir.path()).mkpath("inner/sub"));
        const QString inner = dir.filePath("inner");
        QVERIFY(make(inner + "/a.txt", "a"));
        QVERIFY(!FolderRenamer(inner).rename("a.txt", to));
        QCOMPARE(content(inner + "/a.txt"), QByteArray("a"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(inner + "/sub").entryList(QDir::Files), QStringList());
    }
};

// Starts with a QCoreApplication, so no display is needed. The .moc file is included below because
// the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRenameNames)
#include "tst_renamenames.moc"
