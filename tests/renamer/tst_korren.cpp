/*
 * Drives the KorREN window through its child widgets, found by object name, against real files in
 * a temporary folder, and compares what ends up on disk with what the window says. A typical test
 * writes files with files(), builds the window with open(), queues its answers in the prompter and
 * then calls click(), which returns only when the whole operation is over; answers queued later
 * would come too late. files() stores in each file its own name, so content() tells which file now
 * sits under a given name. init() and cleanup() give every test its own folder, state folder and
 * prompter, so no rename or undo record leaks into the next one.
 */
#include "renamer/Tkorren.h"

#include "renamer/BatchRenamer.h"
#include "renamer/NewNames.h"

#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <stdexcept>

namespace {

// Compared whole, line break included, both when there are files to rename and when the folder is
// empty.
const QString extensionQuestion =
    QStringLiteral("Se van a renombrar las extensiones de los archivos del cuadro de la derecha, "
                   "¿ESTAS SEGURO?.\r\nCUIDADO con esta utilidad");

} // namespace

// Holds at most one window at a time in m_window; the private helpers look widgets up afresh on
// every call, so they keep working after a test closes the window and opens another.
class TestKorren : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so nothing set here is
    // shared between them.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<QTemporaryDir>();
        // Set before a window is built, so whatever is stored through this variable stays out of
        // the user's own state folder and starts empty. The path is encoded because the
        // environment holds bytes, not QString.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
        m_prompter = std::make_unique<ScriptedPrompter>();
        // open() changes the working directory of the whole process; this is what cleanup() goes
        // back to.
        m_previous = QDir::currentPath();
    }

    // Runs after failed tests too, so m_window may be null here; resetting it is then harmless.
    void cleanup()
    {
        // The window goes first, while the prompter and the folder it works with still exist.
        m_window.reset();
        m_prompter.reset();
        // Leaves the temporary folder before it is removed, so the process is not left in a
        // directory that no longer exists.
        QDir::setCurrent(m_previous);
        m_dir.reset();
        m_state.reset();
    }

    void listsEveryFileSortedWithItsCount()
    {
        // The names are given out of order and in mixed case: "C.txt" has to come after "b", where
        // a plain comparison of character codes would put it first. The hidden file and the
        // subfolder must appear neither in the list nor in the count.
        files({"b", "C.txt", "a.txt", ".oculto"});
        QVERIFY(QDir(m_dir->path()).mkpath("carpeta"));
        open();
        QCOMPARE(listed(), (QStringList{"a.txt", "b", "C.txt"}));
        QCOMPARE(label()->text(), QStringLiteral("Ficheros: 3"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("KorREN 1.0"));
    }

    // A screen reader hears what a person sees: the edit boxes by the buttons beside them,
    // the rest by what they hold, the status bar by its message; labels read their text.
    void readableControls_data()
    {
        // The first column is the object name used to find the widget, the second the accessible
        // name it must carry.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("drives") << "DriveComboBox1"
                                << "Unidad";
        QTest::newRow("folders") << "DirectoryListBox1"
                                 << "Carpetas";
        QTest::newRow("files") << "FileListBox1"
                               << "Ficheros de la carpeta";
        QTest::newRow("mask") << "FlatEdit1"
                              << "Filtrar por la extensión";
        QTest::newRow("extension") << "edit1"
                                   << "Renombrar extensiones a";
        QTest::newRow("progress") << "lleva"
                                  << "Ficheros renombrados";
    }

    void readableControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, spoken);
        open();
        QCOMPARE(m_window->findChild<QWidget *>(control)->accessibleName(), spoken);
        // A label with no accessible name of its own is announced by its text; a name set by hand
        // could drift away from what is shown. The search is recursive, so labels nested in other
        // widgets are checked too.
        for (const QLabel *shown : m_window->findChildren<QLabel *>())
            QVERIFY2(shown->accessibleName().isEmpty(), qPrintable(shown->objectName()));
    }

    void statusIsReadAloud()
    {
        files({"a.txt"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        // Asks the accessibility interface instead of the widget, since a message can be visible
        // in the bar without being exposed as its name.
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(
            m_window->findChild<QStatusBar *>(QStringLiteral("estado")));
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Completado"));
    }

    // Every box a person types into is reached with Tab, in the order the window reads.
    void tabFollowsReadingOrder()
    {
        open();
        m_window->show();
        m_window->activateWindow();
        // Keyboard focus needs an active window; without one focusWidget() could be null and the
        // key presses below would have no target.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *first = m_window->findChild<QWidget *>(QStringLiteral("DriveComboBox1"));
        first->setFocus(Qt::TabFocusReason);
        QStringList reached;
        // Ten presses starting at the drive box visit the nine other controls and come back to it,
        // so the test also proves that the chain closes with nothing extra in it.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"SpeedButton3", "FlatEdit1", "DirectoryListBox1",
                                       "FileListBox1", "SpeedButton1", "edit1", "SpeedButton2",
                                       "limpios", "deshacer", "DriveComboBox1"}));
    }

    void maskFiltersByPatterns()
    {
        // "c.tar.GZ" has to match "*.gz", so patterns ignore case, and the semicolon separates
        // alternatives: a file stays if one of them fits.
        files({"a.txt", "b", "c.tar.GZ", "d.jpg"});
        open();
        edit("FlatEdit1")->setText("*.txt;*.gz");
        QCOMPARE(listed().size(), 4); // the mask changes only with the button
        click("SpeedButton3");
        QCOMPARE(listed(), (QStringList{"a.txt", "c.tar.GZ"}));
        QCOMPARE(label()->text(), QStringLiteral("Ficheros: 2"));
    }

    void newExtension()
    {
        // Three shapes of name: one suffix, none, and two. Only the last suffix is replaced, so
        // "c.tar.gz" becomes "c.tar.kvo", and "b" gains one. The test never touches edit1, so
        // "kvo" is the extension the window starts with.
        files({"a.txt", "b", "c.tar.gz"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        QCOMPARE(m_prompter->questions, QStringList{extensionQuestion});
        QCOMPARE(onDisk(), (QStringList{"a.kvo", "b.kvo", "c.tar.kvo"}));
        // The list is read again after the rename, so it shows the new names and not the ones it
        // was filled with.
        QCOMPARE(listed(), onDisk());
        QCOMPARE(status(), QStringLiteral("Completado"));
        QCOMPARE(bar()->maximum(), 3);
        QCOMPARE(bar()->value(), 3);
        QCOMPARE(label()->text(), QStringLiteral("Ficheros: 3"));
    }

    void newExtensionCancelled()
    {
        files({"a.txt"});
        open();
        // No answer is queued, and the test relies on that counting as a refusal. The status stays
        // empty because the work never began.
        click("SpeedButton1");
        QCOMPARE(m_prompter->messages, QStringList{"Renombrado de extensiones CANCELADO"});
        QCOMPARE(onDisk(), QStringList{"a.txt"});
        QCOMPARE(status(), QString());
    }

    void series()
    {
        // Numbers start at 0, have three digits and follow the order of the list. The extension is
        // cut to three characters, so "x.jpeg" becomes "foto000.jpe", while "z" has none and gets
        // none.
        files({"x.jpeg", "y.jpg", "z"});
        open();
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QCOMPARE(m_prompter->inputs.size(), 1);
        QCOMPARE(m_prompter->inputs.first().caption,
                 QStringLiteral("NOmbre común a todos los ficheros"));
        QCOMPARE(m_prompter->inputs.first().prompt,
                 QStringLiteral("Escribe el nombre común que tendrán los ficheros de la serie: "));
        QCOMPARE(m_prompter->inputs.first().initial, QString());
        QCOMPARE(m_prompter->questions,
                 QStringList{"Estas seguro de querer crear la serie: foto###?"});
        QCOMPARE(onDisk(), (QStringList{"foto000.jpe", "foto001.jpg", "foto002"}));
        QCOMPARE(status(), QStringLiteral("Completado"));
    }

    void seriesGoesOnWhenTheNameIsCancelled()
    {
        files({"x.txt"});
        open();
        // An empty optional stands for the name box being cancelled. That does not stop the
        // series: it goes on with an empty common name, and only the question that follows can
        // call it off, so "x.txt" becomes "000.txt".
        m_prompter->inputAnswers.enqueue(std::nullopt);
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QCOMPARE(m_prompter->questions, QStringList{"Estas seguro de querer crear la serie: ###?"});
        QCOMPARE(onDisk(), QStringList{"000.txt"});
    }

    void seriesCancelled()
    {
        files({"x.txt"});
        open();
        // Here the name is given and the question is the one left unanswered, so the refusal comes
        // at the second step.
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        click("SpeedButton2");
        QCOMPARE(m_prompter->messages, QStringList{"Renombrado en serie CANCELADO"});
        QCOMPARE(onDisk(), QStringList{"x.txt"});
    }

    void eleventhAndHundredAndFirst()
    {
        // 101 files take the index through 10 and 100, where it gains a digit. Zero padding keeps
        // the sorted names in numeric order, so position 10 on disk must be "n010.txt" and
        // position 100 "n100.txt".
        QStringList names;
        for (int i = 0; i < 101; ++i)
            names << QStringLiteral("a%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        files(names);
        open();
        m_prompter->inputAnswers.enqueue(QStringLiteral("n"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        const QStringList renamed = onDisk();
        QCOMPARE(renamed.size(), 101);
        QCOMPARE(renamed.at(10), QStringLiteral("n010.txt"));
        QCOMPARE(renamed.at(100), QStringLiteral("n100.txt"));
        QCOMPARE(bar()->value(), 101);
    }

    void existingNameKeepsBothFiles()
    {
        // "a.txt" wants "a.kvo", which is taken, and "a.kvo" already has the name it would get.
        // Both count as keeping their name, hence 0 and 2; the contents prove that neither file
        // was overwritten.
        files({"a.kvo", "a.txt"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        QCOMPARE(onDisk(), (QStringList{"a.kvo", "a.txt"}));
        QCOMPARE(content("a.kvo"), QByteArray("a.kvo"));
        QCOMPARE(content("a.txt"), QByteArray("a.txt"));
        QCOMPARE(status(), QStringLiteral("Completado: 0 renombrados, 2 conservan su nombre"));
    }

    void countsWhatWasRenamedAndWhatKeptItsName()
    {
        // One file of the three moves: "b.txt" becomes "b.kvo". The status also has to use the
        // singular for that one and the plural for the other two.
        files({"a.kvo", "a.txt", "b.txt"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        QCOMPARE(onDisk(), (QStringList{"a.kvo", "a.txt", "b.kvo"}));
        QCOMPARE(status(), QStringLiteral("Completado: 1 renombrado, 2 conservan su nombre"));
    }

    // The series frees the names it reuses: every file lands.
    void seriesNameTakenLaterInTheList()
    {
        // The first file, "a.jpg", needs "foto000.jpg", which the third still holds. Renaming one
        // by one in list order would collide, so the old names have to be freed before the new
        // ones are given. The contents show the shift: what was "foto000.jpg" ends as
        // "foto002.jpg".
        files({"a.jpg", "b.jpg", "foto000.jpg"});
        open();
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QCOMPARE(onDisk(), (QStringList{"foto000.jpg", "foto001.jpg", "foto002.jpg"}));
        QCOMPARE(content("foto000.jpg"), QByteArray("a.jpg"));
        QCOMPARE(content("foto001.jpg"), QByteArray("b.jpg"));
        QCOMPARE(content("foto002.jpg"), QByteArray("foto000.jpg"));
        QCOMPARE(status(), QStringLiteral("Completado"));
    }

    // Another program takes a name the series still needs: every file goes back, and neither
    // the status nor the message tells it as done.
    void failureMidwayIsNoCompletion()
    {
        files({"a.jpg", "b.jpg", "c.jpg"});
        open();
        auto *bar = m_window->findChild<QStatusBar *>(QStringLiteral("estado"));
        bool taken = false;
        // The signal arrives on the same thread in the middle of the rename, so this runs before
        // the next file is handled. It acts on the first progress message only and takes the name
        // meant for the third file, "c.jpg". NewOnly makes the open fail if the name already
        // exists, so `taken` is true only when this handler created the file.
        connect(bar, &QStatusBar::messageChanged, this, [&](const QString &text) {
            if (!taken && text.startsWith(QStringLiteral("Renombrando")))
                taken = QFile(m_dir->filePath("foto002.jpg")).open(QIODevice::NewOnly);
        });
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        // Without this check the test could fail to provoke the collision and nobody would notice.
        QVERIFY(taken);
        // "foto002.jpg" is the intruder's file, which must survive; the other three are back under
        // their old names.
        QCOMPARE(onDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "foto002.jpg"}));
        QCOMPARE(content("c.jpg"), QByteArray("c.jpg"));
        QVERIFY(!status().startsWith(QStringLiteral("Completado")));
        QVERIFY(!m_prompter->messages.isEmpty());
        QVERIFY(m_prompter->messages.last().startsWith(
            QStringLiteral("No se ha podido renombrar c.jpg a foto002.jpg")));
    }

    void seriesFollowsNumbersByValue()
    {
        // Without padding, text order would put "img10.jpg" straight after "img1.jpg". The list
        // compares the numbers by value, so "img2.jpg" is second and becomes "foto001.jpg".
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("img%1.jpg").arg(i);
        files(names);
        open();
        QCOMPARE(listed(), names);
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        // Checked by content, since the new names alone would look right whatever order the files
        // were taken in.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(content(QStringLiteral("foto%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
                     names.at(i).toUtf8());
    }

    void returnAppliesTheMask()
    {
        files({"a.txt", "b.jpg"});
        open();
        QLineEdit *mask = edit("FlatEdit1");
        mask->setText("*.jpg");
        // Return in the mask box must do the same as pressing SpeedButton3.
        QTest::keyClick(mask, Qt::Key_Return);
        QCOMPARE(listed(), QStringList{"b.jpg"});
    }

    void undoAfterRestart()
    {
        files({"x.jpeg", "y.jpg", "z"});
        open();
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QCOMPARE(onDisk(), (QStringList{"foto000.jpe", "foto001.jpg", "foto002"}));
        // Closed explicitly because open() builds the new window before it lets go of the old one.
        // With the first window gone, undo can work only from what was saved outside it.
        m_window.reset();
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("deshacer");
        QCOMPARE(m_prompter->questions.last(),
                 QStringLiteral("Se van a devolver sus nombres a los 3 ficheros del último "
                                "renombrado en %1, ¿ESTAS SEGURO?")
                     .arg(QDir(m_dir->path()).absolutePath()));
        // "foto000.jpe" gets "x.jpeg" back, which could not be worked out from the shortened
        // extension: the old names have to come from the record.
        QCOMPARE(onDisk(), (QStringList{"x.jpeg", "y.jpg", "z"}));
        QCOMPARE(listed(), onDisk());
        QCOMPARE(m_prompter->messages.last(),
                 QStringLiteral("Deshecho: 3 ficheros han recuperado su nombre."));
        // A successful undo uses up its record. No answer is queued because with nothing to undo
        // no question is asked.
        click("deshacer");
        QCOMPARE(m_prompter->messages.last(),
                 QStringLiteral("No hay ningún renombrado que deshacer"));
    }

    void undoReportsChangedFiles()
    {
        files({"a.txt", "b.txt"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        // A file that vanished after the rename must not stop the undo: "a.kvo" still goes back,
        // and the message lists "b.kvo" with its former name and the reason.
        QVERIFY(QFile::remove(m_dir->filePath("b.kvo")));
        m_prompter->yesNoAnswers.enqueue(true);
        click("deshacer");
        QCOMPARE(onDisk(), QStringList{"a.txt"});
        QCOMPARE(m_prompter->messages.last(),
                 QStringLiteral("Deshecho: 1 fichero ha recuperado su nombre.\r\nHan cambiado "
                                "desde entonces y no se han tocado:\r\nb.kvo (antes b.txt): ya "
                                "no existe"));
    }

    void undoCancelled()
    {
        files({"a.txt"});
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        // Refusing leaves the renamed file as it is.
        m_prompter->yesNoAnswers.enqueue(false);
        click("deshacer");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Deshacer CANCELADO"));
        QCOMPARE(onDisk(), QStringList{"a.kvo"});
    }

    void namesLeavingTheFolderAreRefused()
    {
        // The window works in a subfolder, so a name with "../" would land in the parent, which is
        // temporary as well and can be checked.
        QVERIFY(QDir(m_dir->path()).mkpath("dentro"));
        QFile file(m_dir->filePath("dentro/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Done by hand because open() would make the parent the working folder, and the window
        // starts in whichever folder is current.
        QDir::setCurrent(m_dir->filePath("dentro"));
        m_window = std::make_unique<Tkorren>(m_host);
        m_prompter->inputAnswers.enqueue(QStringLiteral("../fuera"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QCOMPARE(QDir(m_dir->filePath("dentro")).entryList(QDir::Files), QStringList{"a.txt"});
        // The series would have produced "../fuera000.txt"; an empty parent shows that no file
        // left the subfolder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(status(), QStringLiteral("Completado: 0 renombrados, 1 conserva su nombre"));
    }

    void emptyFolderStillAsks()
    {
        // With no files the question is still asked and the result is the plain "Completado",
        // since no file kept its name.
        open();
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton1");
        QCOMPARE(m_prompter->questions, QStringList{extensionQuestion});
        QCOMPARE(bar()->value(), 0);
        QCOMPARE(status(), QStringLiteral("Completado"));
        QCOMPARE(label()->text(), QStringLiteral("Ficheros: 0"));
    }

    // A series fails midway and some files cannot go back (another program took their old
    // names): the window says how many stay hidden and that undo tries again.
    void doubleFailureSaysWhatStaysHidden()
    {
        files({"a.jpg", "b.jpg", "c.jpg"});
        open();
        auto *bar = m_window->findChild<QStatusBar *>(QStringLiteral("estado"));
        bool taken = false;
        connect(bar, &QStatusBar::messageChanged, this, [&](const QString &text) {
            if (taken || !text.startsWith(QStringLiteral("Renombrando")))
                return;
            // By the time of the first progress message the old names are already free, so all
            // three can be created. The new files are empty, which is how content() tells them
            // from the real ones later.
            taken = QFile(m_dir->filePath("foto002.jpg")).open(QIODevice::NewOnly) &&
                    QFile(m_dir->filePath("b.jpg")).open(QIODevice::NewOnly) &&
                    QFile(m_dir->filePath("c.jpg")).open(QIODevice::NewOnly);
        });
        m_prompter->inputAnswers.enqueue(QStringLiteral("foto"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("SpeedButton2");
        QVERIFY(taken);
        // Counting the two files: "a.jpg" can go back because its name is free, "b.jpg" is already
        // "foto001.jpg" and finds its old name taken, and "c.jpg" can reach neither its new name
        // nor its old one.
        const QString message = m_prompter->messages.last();
        QVERIFY2(!message.contains(QStringLiteral("ningún fichero ha cambiado")),
                 qPrintable(message));
        QVERIFY2(message.startsWith(QStringLiteral(
                     "No se ha podido renombrar c.jpg a foto002.jpg (ya hay un fichero con ese "
                     "nombre). No se ha podido devolver su nombre anterior a 2 ficheros; «Deshacer "
                     "último renombrado» lo intentará de nuevo:")),
                 qPrintable(message));
        QCOMPARE(status(), QStringLiteral("Renombrado fallido: 2 ficheros sin su nombre anterior"));
        // One under its new name, one under a hidden one.
        QCOMPARE(onDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "foto001.jpg", "foto002.jpg"}));
        // Hidden names are not in onDisk(), so the file that was "c.jpg" has to be looked for
        // separately; the "c.jpg" listed there is the intruder's.
        QCOMPARE(hiddenFiles().size(), 1);
        // Once their names are free, undo brings them back.
        for (const char *name : {"b.jpg", "c.jpg", "foto002.jpg"})
            QVERIFY(QFile::remove(m_dir->filePath(name)));
        m_prompter->yesNoAnswers.enqueue(true);
        click("deshacer");
        QCOMPARE(onDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        // Shows that the real file came back and not an empty one with the same name.
        QCOMPARE(content("c.jpg"), QByteArray("c.jpg"));
        QVERIFY(hiddenFiles().isEmpty());
    }

    // The suite was killed in the middle of a series: opening KorREN puts the files back and
    // says so, before anything else can replace the record of their hidden names.
    void interruptedSeriesIsRolledBackWhenOpened()
    {
        QStringList names;
        for (int i = 0; i < 6; ++i)
            names << QStringLiteral("img%1.png").arg(i);
        files(names);
        QList<BatchRenamer::Rename> renames;
        // Builds the list with the same naming function the series is checked against elsewhere by
        // result: index 0 gives "foto000.png".
        for (int i = 0; i < names.size(); ++i)
            renames.append(
                {names.at(i), NewNames::inSeries(QStringLiteral("foto"), i, names.at(i))});
        // Calls the renamer without a window, so that the exception can cut it short with nothing
        // to catch it and put the files back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 BatchRenamer().run(m_dir->path(), renames, [](qsizetype i) {
                                     if (i == 1)
                                         throw std::runtime_error("killed");
                                 }));
        // All six files were moved to hidden names first. Indexes 0 and 1 had reached their final
        // names when the callback threw, which leaves 6 - 2 = 4 hidden.
        QCOMPARE(hiddenFiles().size(), 4);
        open();
        // Building the window is enough to trigger the recovery; no button is pressed. Comparing
        // the whole list proves that it is told exactly once.
        QCOMPARE(m_prompter->messages,
                 QStringList{QStringLiteral("El último renombrado en %1 no llegó a terminar y se "
                                            "ha deshecho: 6 ficheros han recuperado su nombre.")
                                 .arg(m_dir->path())});
        QCOMPARE(onDisk(), names);
        QVERIFY(hiddenFiles().isEmpty());
        QCOMPARE(listed(), names);
    }

    // "Nombres limpios": every new name is shown first; a name that is taken keeps its file.
    void cleanNames()
    {
        files({"Canción Última.mp3", "a b.txt", "a_b.txt", "limpio.txt"});
        open();
        QList<QStringList> shown;
        // Has to come before the click, which does not return until the preview is closed.
        answerPreview(true, &shown);
        click("limpios");
        // Rows follow the order of the list. Accents are dropped and spaces become underscores, so
        // "a b.txt" would turn into "a_b.txt", a name another file already holds.
        QCOMPARE(shown,
                 (QList<QStringList>{{"a b.txt", "(conserva su nombre: a_b.txt ya está ocupado)"},
                                     {"a_b.txt", "(ya es limpio)"},
                                     {"Canción Última.mp3", "Cancion_Ultima.mp3"},
                                     {"limpio.txt", "(ya es limpio)"}}));
        QCOMPARE(m_previewFaults, QStringList());
        QCOMPARE(onDisk(), (QStringList{"Cancion_Ultima.mp3", "a b.txt", "a_b.txt", "limpio.txt"}));
        QCOMPARE(content("Cancion_Ultima.mp3"), QByteArray("Canción Última.mp3"));
        QCOMPARE(status(), QStringLiteral("Completado: 1 renombrado, 3 conservan su nombre"));
        m_prompter->yesNoAnswers.enqueue(true);
        click("deshacer");
        QVERIFY(QFile::exists(m_dir->filePath("Canción Última.mp3")));

        // Second round on the restored name: the preview is now turned down, and the file must
        // stay as it was.
        answerPreview(false);
        click("limpios");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Nombres limpios CANCELADO"));
        QVERIFY(QFile::exists(m_dir->filePath("Canción Última.mp3")));
    }

    // Two names that clean to the same one: the first in the list takes it, the other stays.
    void cleanNamesThatMeet()
    {
        files({"á.txt", "à.txt"});
        open();
        // Which of the two accented names sorts first is left to the window, so the expected rows
        // are built from the order it actually shows.
        const QStringList before = listed();
        QList<QStringList> shown;
        answerPreview(true, &shown);
        click("limpios");
        QCOMPARE(shown, (QList<QStringList>{
                            {before.at(0), "a.txt"},
                            {before.at(1), "(conserva su nombre: a.txt ya está ocupado)"}}));
        QCOMPARE(content("a.txt"), before.at(0).toUtf8());
        QCOMPARE(content(before.at(1)), before.at(1).toUtf8());
        QCOMPARE(status(), QStringLiteral("Completado: 1 renombrado, 1 conserva su nombre"));
    }

    void cleanNamesWithNothingToDo()
    {
        files({"ya_limpio.txt"});
        open();
        // No preview is awaited here: the message takes its place, and an open dialog would hold
        // up the click.
        click("limpios");
        QCOMPARE(m_prompter->messages, QStringList{"Todos los nombres ya son limpios"});
    }

    void choosingFoldersAndDrives()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("fotos"));
        QFile file(m_dir->filePath("fotos/x.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        open();
        auto *folders = m_window->findChild<QListWidget *>(QStringLiteral("DirectoryListBox1"));
        // Matched by its ending because the rows may carry leading spaces, which is also why the
        // text is trimmed below.
        const QList<QListWidgetItem *> found =
            folders->findItems(QStringLiteral("fotos"), Qt::MatchEndsWith);
        QCOMPARE(found.size(), 1);
        // Emitted directly, standing in for a double click or Return on the row.
        emit folders->itemActivated(found.first());
        QCOMPARE(m_window->folder(), QDir(m_dir->filePath("fotos")).absolutePath());
        QCOMPARE(listed(), QStringList{"x.jpg"});
        QCOMPARE(folders->currentItem()->text().trimmed(), QStringLiteral("fotos"));

        auto *drives = m_window->findChild<QComboBox *>(QStringLiteral("DriveComboBox1"));
        const int root = drives->findData(QStringLiteral("/"));
        QVERIFY(root >= 0);
        QVERIFY(drives->findData(QDir::homePath()) >= 0);
        // Changing the index from code does not emit activated(), which Qt keeps for choices made
        // by the user, so the signal is sent by hand.
        drives->setCurrentIndex(root);
        emit drives->activated(root);
        QCOMPARE(m_window->folder(), QStringLiteral("/"));
        QCOMPARE(folders->item(0)->text(), QStringLiteral("/"));
    }

private:
    // Each QFile is closed at the end of its turn of the loop, so the data is written out before a
    // window reads the folder.
    void files(const QStringList &names)
    {
        for (const QString &name : names) {
            QFile file(m_dir->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
    }
    // The folder is made current first because the window takes its starting folder from there
    // when it is built.
    void open()
    {
        QDir::setCurrent(m_dir->path());
        m_window = std::make_unique<Tkorren>(m_host);
    }
    // Runs the connected slots before returning, including dialogs with their own event loop, so
    // the results can be checked on the next line.
    void click(const char *name)
    {
        m_window->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    QLineEdit *edit(const char *name) const
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QStringList listed() const
    {
        auto *list = m_window->findChild<QListWidget *>(QStringLiteral("FileListBox1"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Sorted by QDir with capitals first, unlike the window's list: "Cancion_Ultima.mp3" comes
    // before "a b.txt" here and after it there. The two can be compared directly only for names
    // where both orders agree.
    QStringList onDisk() const
    {
        QStringList names = QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
        return names;
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray content(const QString &name) const
    {
        QFile file(m_dir->filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList hiddenFiles() const
    {
        // Names starting with a dot are left out by QDir unless Hidden is asked for.
        return QDir(m_dir->path())
            .entryList({QStringLiteral(".korren-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }
    // Answers the preview of "Nombres limpios" once it shows, keeping its rows in `rows`.
    void answerPreview(bool rename, QList<QStringList> *rows = nullptr)
    {
        // The preview blocks click() in its own event loop, and timers still fire there, so a
        // timer is the way to reach it from outside.
        auto *poll = new QTimer(this);
        // Captured by value, since this outlives the call to answerPreview(). `rows` is only a
        // pointer, so the caller's list has to live until the preview has been answered.
        connect(poll, &QTimer::timeout, this, [this, poll, rename, rows] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The timer cannot be deleted inside its own signal, so its deletion waits for the
            // event loop; stopping it keeps it from firing again in the meantime.
            poll->deleteLater();
            poll->stop();
            m_previewFaults = ScreenReaderWalk::faults(*dialog);
            auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("nombres"));
            // With `rows` null the loop does nothing and the preview is just answered.
            for (int i = 0; rows && list && i < list->topLevelItemCount(); ++i)
                rows->append({list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)});
            // Pressed last, because the click closes the dialog and everything above has to be
            // read while it is still open.
            dialog
                ->findChild<QPushButton *>(rename ? QStringLiteral("renombrar")
                                                  : QStringLiteral("cancelar"))
                ->click();
        });
        poll->start(10);
    }
    QLabel *label() const { return m_window->findChild<QLabel *>(QStringLiteral("Label1")); }
    QProgressBar *bar() const
    {
        return m_window->findChild<QProgressBar *>(QStringLiteral("lleva"));
    }
    QString status() const
    {
        return m_window->findChild<QStatusBar *>(QStringLiteral("estado"))->currentMessage();
    }

    // Declared before m_window so that it outlives it: members are destroyed in reverse order, and
    // the window is built on a reference to this host.
    FakeToolHost m_host;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_previous;
    std::unique_ptr<Tkorren> m_window;
    // Written by answerPreview() each time a preview shows, replacing what the one before left.
    QStringList m_previewFaults;
};

QTEST_MAIN(TestKorren)
#include "tst_korren.moc"
