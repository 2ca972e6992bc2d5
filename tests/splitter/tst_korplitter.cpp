/*
 * Drives the Tkorplitter window as a user would and checks both what it shows and what it leaves
 * on disk. A test queues its answers in a prompter, clicks controls found by object name, then
 * compares the recorded messages and questions, the labels and lists, and the files in a temporary
 * folder. Answers are taken in order, so they are queued before the click that needs them, in the
 * order the dialogs and questions come. A copy goes on after the click returns, so the helpers
 * split and join turn the event loop until the controls are enabled again. Tests that act in the
 * middle of a copy click the buttons themselves.
 */
#include "splitter/PieceNaming.h"
#include "splitter/SpinEdit.h"
#include "splitter/Tkorplitter.h"

#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"
#include "SplitterFiles.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// Answers Yes/No from the queue, running `onQuestion` first (to change files meanwhile).
class HookedPrompter : public ScriptedPrompter
{
public:
    bool askYesNo(const QString &text) override
    {
        // Calling an empty std::function throws, so a test that sets no hook gets the plain
        // scripted answer.
        if (onQuestion)
            onQuestion();
        // The answer is taken after the hook has run, so the window sees the changed files as soon
        // as it gets its Yes or No.
        return ScriptedPrompter::askYesNo(text);
    }
    // Runs at each question, not just the first. A test that expects several questions has to tell
    // them apart itself.
    std::function<void()> onQuestion;
};

// Keeps the folder each file dialog starts in.
class FolderPrompter : public ScriptedPrompter
{
public:
    // File and folder dialogs record into the same list, in the order they open, so a test can
    // follow the start folder from one kind of dialog to the other.
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        starts.append(folder);
        return ScriptedPrompter::openFileName(caption, folder, filter);
    }
    QString folderName(const QString &caption, const QString &folder) override
    {
        starts.append(folder);
        return ScriptedPrompter::folderName(caption, folder);
    }
    QStringList starts;
};

// Both a split and a join are expected to ask this same question. A split with several pieces in
// the way asks it once for the whole set.
const QString overwrite =
    QStringLiteral("Existe un archivo con el mismo nombre del que se va a crear. ¿sobreescribir?");

// Qt Test runs each private slot as a test, apart from initTestCase and the slots ending in _data,
// which supply the rows for the slot of the same name. The static helpers stand outside the slots
// section so that they are not run as tests.
class TestKorplitter : public QObject
{
    Q_OBJECT

    FakeToolHost m_host;

    // Finds a control by object name and class. T may be a base class: controlsDuringCopy asks for
    // QWidget to go through controls of different kinds in one loop.
    template <typename T> static T *child(QWidget &window, const char *name)
    {
        T *control = window.findChild<T *>(QLatin1String(name));
        // A wrong name or a wrong class ends the whole run here, so callers use the pointer
        // without a null check.
        if (!control)
            qFatal("no control %s", name);
        return control;
    }

    static QString label(QWidget &window, const char *name)
    {
        return child<QLabel>(window, name)->text();
    }

    static QStringList listed(QWidget &window)
    {
        QStringList items;
        auto *list = child<QListWidget>(window, "apegarlist");
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    // Picks `path` with "Buscar".
    static void choose(Tkorplitter &window, ScriptedPrompter &prompter, const QString &path)
    {
        // File and folder dialogs draw on the same queue. The path has to be in it before the
        // click, because the dialog is answered while click() is still running.
        prompter.fileAnswers.enqueue(path);
        child<QPushButton>(window, "buscapartible")->click();
    }

    // Runs "Partir" into `folder` and waits for the end of the split.
    static void split(Tkorplitter &window, ScriptedPrompter &prompter, const QString &folder)
    {
        // A prompter may already hold messages from earlier steps, so the wait looks for one more
        // than there were, not for a first one.
        const qsizetype before = prompter.messages.size();
        prompter.fileAnswers.enqueue(folder);
        child<QPushButton>(window, "separapartible")->click();
        auto *path = child<QLineEdit>(window, "rutapartible");
        // Waits for both signs of the end: a new message, which may report success, refusal or an
        // error, and the path box enabled again. On a timeout the macro returns from this helper
        // only, so callers check QTest::currentTestFailed() before they go on.
        QTRY_VERIFY_WITH_TIMEOUT(prompter.messages.size() > before && path->isEnabled(), 20000);
    }

    // Lists the set of `index` on the "PEGAR" tab.
    static void list(Tkorplitter &window, ScriptedPrompter &prompter, const QString &index)
    {
        prompter.fileAnswers.enqueue(index);
        child<QPushButton>(window, "selecionabuton")->click();
    }

    // Runs "Pegar trozos" into `folder`; waits for the join when it starts.
    static void join(Tkorplitter &window, ScriptedPrompter &prompter, const QString &folder)
    {
        prompter.fileAnswers.enqueue(folder);
        // click() does nothing on a disabled button. The set must have been listed without error
        // first, or the folder answer stays in the queue and the next dialog would take it.
        child<QPushButton>(window, "pegalo")->click();
        auto *pick = child<QPushButton>(window, "selecionabuton");
        // The "selecionabuton" button is disabled while a join runs. If the join is refused at
        // once, the button is enabled already and the wait ends without delay.
        QTRY_VERIFY_WITH_TIMEOUT(pick->isEnabled(), 20000);
    }

    // Splits `source` into pieces of 1 KB beside it and returns the index path.
    static QString makeSet(const QString &source, qint64 size)
    {
        SplitterFiles::make(source, size);
        ScriptedPrompter prompter;
        FakeToolHost host;
        Tkorplitter window(host);
        choose(window, prompter, source);
        // With the KB unit, a 1 here gives pieces of 2048 bytes. A source of 5000 bytes becomes
        // 2048 + 2048 + 904, three pieces, and one of 9000 becomes four of 2048 and one of 808,
        // five pieces.
        child<SpinEdit>(window, "SpinEdit1")->setText("1");
        split(window, prompter, QFileInfo(source).path());
        return source + ".kvt";
    }

private slots:
    // Qt Test calls this once before the first test. Fixing the locale keeps numbers shown with a
    // decimal comma, such as the "2,8" in splitExample, independent of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void initialState()
    {
        Tkorplitter window(m_host);
        QCOMPARE(window.objectName(), QStringLiteral("Tkorplitter"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvanix - Korplit 1.5"));
        auto *tabs = child<QTabWidget>(window, "PageControl1");
        QCOMPARE(tabs->tabText(0), QStringLiteral("PARTIR"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("PEGAR"));
        QCOMPARE(tabs->currentIndex(), 0);
        // Neither tab can start work yet: no file has been chosen to split and no set has been
        // listed to join.
        QVERIFY(!child<QPushButton>(window, "separapartible")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "pegalo")->isEnabled());
        // 1400 with RadioButton2, the KB unit, is the default that later tests rely on when they
        // leave the piece size alone.
        QCOMPARE(child<SpinEdit>(window, "SpinEdit1")->text(), QStringLiteral("1400"));
        QVERIFY(child<QRadioButton>(window, "RadioButton2")->isChecked());
        QCOMPARE(label(window, "Label10"), QStringLiteral("0"));
        QVERIFY(!child<QLabel>(window, "seveparte")->isVisible());
    }

    // A screen reader hears what a person sees, on both tabs: the caption beside the path box,
    // the group's title for the piece size, Spanish names for the lists and bars, and Tab
    // reaches every box.
    void readableControls()
    {
        Tkorplitter window(m_host);
        // The walk returns a list of faults. Comparing it with an empty list makes a failure print
        // them.
        QCOMPARE(ScreenReaderWalk::faults(window), QStringList());
        auto *path = child<QLineEdit>(window, "rutapartible");
        QCOMPARE(path->accessibleName(), QStringLiteral("Ruta archivo"));
        // The buddy link is what ties the caption to the box for assistive technology. Standing
        // next to it on the screen is not enough.
        QCOMPARE(child<QLabel>(window, "text")->buddy(), path);
        QCOMPARE(child<SpinEdit>(window, "SpinEdit1")->accessibleName(),
                 QStringLiteral("Tamaño máximo de los trozos creados"));
        QCOMPARE(child<QListWidget>(window, "apegarlist")->accessibleName(),
                 QStringLiteral("Trozos a pegar"));
        // focusPolicy is a set of flags, so the Tab bit is tested by itself. A box that takes
        // focus by click as well still passes.
        QVERIFY(path->focusPolicy() & Qt::TabFocus);
        // An accessible name set on a label is read out in place of its text. On a label that
        // shows a count or a size it would hide the value, so the labels must have none.
        for (const QLabel *label : window.findChildren<QLabel *>())
            QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    }

    // Every dialog of the window starts in the folder the last one used; a cancelled one
    // changes nothing.
    void dialogsStartWhereTheLastOneEnded()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("origen"));
        QVERIFY(QDir(dir.path()).mkpath("trozos"));
        const QString source = dir.filePath("origen/d.bin");
        QVERIFY(SplitterFiles::make(source, 3000));
        FolderPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        split(window, prompter, dir.filePath("trozos"));
        // A null path is what a cancelled dialog returns. It is queued here so that the next
        // dialog shows whether the cancel changed the remembered folder.
        prompter.fileAnswers.enqueue(QString());
        child<QPushButton>(window, "selecionabuton")->click();
        // The first entry is skipped because no dialog had been used before it. The second is the
        // folder dialog of the split, which starts where the source was picked. The third is the
        // index dialog, which starts where the pieces went.
        QCOMPARE(prompter.starts.mid(1),
                 (QStringList{dir.filePath("origen"), dir.filePath("trozos")}));
        list(window, prompter, dir.filePath("trozos/d.bin.kvt"));
        // The dialog before this one was cancelled, so still starting in "trozos" shows that the
        // cancel left the folder as it was.
        QCOMPARE(prompter.starts.last(), dir.filePath("trozos"));
    }

    // The worked example: 2,800,000 bytes at 1400 KB.
    void splitExample()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("trozos"));
        const QString source = dir.filePath("datos.zip");
        QVERIFY(SplitterFiles::make(source, 2800000));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        QCOMPARE(child<QLineEdit>(window, "rutapartible")->text(), source);
        QCOMPARE(label(window, "tamanofile"), QStringLiteral("2800000"));
        QCOMPARE(label(window, "tamanofilek"), QStringLiteral("2800"));
        QCOMPARE(label(window, "tamanofilem"), QStringLiteral("2,8"));
        QCOMPARE(label(window, "Label9"), QStringLiteral("2800000"));
        // The estimate is the whole quotient plus one: 2800000 / 1400000 = 2, plus 1 gives 3. It
        // can be one more than the number of pieces made, as it is here.
        QCOMPARE(label(window, "Label10"), QStringLiteral("3"));

        split(window, prompter, dir.filePath("trozos"));
        // A failed wait inside split returns only from the helper. Without this check the test
        // would go on to read files that may not be complete.
        if (QTest::currentTestFailed())
            return;
        const QString base = dir.filePath("trozos/datos.zip");
        QCOMPARE(prompter.messages,
                 QStringList{"Proceso finalizado.\rEl archivo indice se ha guardado en: " + base +
                             ".kvt"});
        // The index holds the number of pieces and then the size of each, every line ending in CR
        // LF. 1400 KB counts as 1400000 bytes, rounded up to a multiple of 2048: 684 * 2048 =
        // 1400832. The second piece takes the rest, 2800000 - 1400832 = 1399168.
        QCOMPARE(SplitterFiles::read(base + ".kvt"), QByteArray("2\r\n1400832\r\n1399168\r\n"));
        QCOMPARE(QFileInfo(base + ".001").size(), 1400832);
        QCOMPARE(QFileInfo(base + ".002").size(), 1399168);
        QCOMPARE(child<QPlainTextEdit>(window, "memovis")->toPlainText(),
                 base + ".001\n" + base + ".002");
        QCOMPARE(label(window, "Label4"), QStringLiteral("2"));
        QCOMPARE(label(window, "Label9"), QStringLiteral("Finalizado"));
        auto *bar = child<QProgressBar>(window, "ProgressBar1");
        // The maximum comes from the estimate of 3 although only two pieces are made, so the bar
        // has to be brought to its end when the split finishes.
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);
        QVERIFY(!child<QLabel>(window, "seveparte")->isVisible());
        // Both timers have to be stopped at the end, or they would go on firing in an idle window.
        QVERIFY(!child<QTimer>(window, "Timer1")->isActive());
        QVERIFY(!child<QTimer>(window, "Timer2")->isActive());
        QVERIFY(child<QTabWidget>(window, "PageControl1")->isEnabled());
        QVERIFY(child<SpinEdit>(window, "SpinEdit1")->isEnabled());

        // Joined back through the other tab, into a third folder.
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        list(window, prompter, base + ".kvt");
        QCOMPARE(listed(window), (QStringList{base + ".001", base + ".002"}));
        QCOMPARE(label(window, "Label1"), QStringLiteral("2"));
        // Answers the offer to delete the joined pieces. With No, the first piece is still there
        // at the end of the test.
        prompter.yesNoAnswers.enqueue(false);
        join(window, prompter, dir.filePath("unido"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/datos.zip")));
        // The counter has gone from 2 to 0 by the end of the join, while the bar pb2 has moved the
        // other way, up to 2.
        QCOMPARE(label(window, "Label1"), QStringLiteral("0"));
        QCOMPARE(child<QProgressBar>(window, "pb2")->value(), 2);
        QVERIFY(QFileInfo::exists(base + ".001"));
    }

    void cancelledFolderChangesNothing()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 5000));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        child<QPushButton>(window, "separapartible")->click(); // folder dialog cancelled
        QVERIFY(prompter.messages.isEmpty());
        // The folder dialog opens before anything is written, so a cancel leaves no first piece
        // beside the source.
        QVERIFY(!QFileInfo::exists(source + ".001"));
        QVERIFY(child<QPushButton>(window, "separapartible")->isEnabled());
    }

    void pathBox()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 1234));
        Tkorplitter window(m_host);
        auto *path = child<QLineEdit>(window, "rutapartible");
        auto *start = child<QPushButton>(window, "separapartible");
        // setText stands for typing a path. Unlike a choice through the dialog, it shows the size
        // as a sentence and leaves the estimate at 0.
        path->setText(source);
        QVERIFY(start->isEnabled());
        QCOMPARE(label(window, "tamanofile"), QStringLiteral("Tamaño del archivo: 1234 Bytes"));
        QCOMPARE(label(window, "Label10"), QStringLiteral("0"));
        // A click on the unit already checked recomputes the estimate too.
        window.show();
        QTest::mouseClick(child<QRadioButton>(window, "RadioButton2"), Qt::LeftButton);
        // 1234 bytes are less than one piece of 1400 KB, so the quotient is 0 and the estimate 0 +
        // 1 = 1.
        QCOMPARE(label(window, "Label10"), QStringLiteral("1"));
        path->setText(dir.filePath("no-existe"));
        QVERIFY(!start->isEnabled());
        path->setText(dir.path()); // a folder is no file to split
        QVERIFY(!start->isEnabled());
    }

    // Typed spin values: the estimate, and the values that cannot give a piece size.
    void spinValues_data()
    {
        // The columns "estimate" and "text" hold what the window shows after the value was
        // handled. In a refused row they belong to the 1400 that is put back, not to the typed
        // value.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("megabytes");
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // 5000000 bytes / 1000000 = 5, plus 1 gives 6.
        QTest::newRow("KB") << "1000" << false << "6"
                            << "1000" << false;
        QTest::newRow("MB") << "2" << true << "3"
                            << "2" << false;
        // A refused value falls back to 1400 KB: 5000000 / 1400000 = 3, plus 1 gives 4. The zero
        // row ends the same way.
        QTest::newRow("decimal") << "12,5" << false << "4"
                                 << "1400" << true;
        QTest::newRow("zero") << "0" << false << "4"
                              << "1400" << true;
        // The unit stays at MB when the text falls back to 1400. The file is far smaller than 1400
        // MB, so the quotient is 0 and the estimate 1.
        QTest::newRow("negative") << "-3" << true << "1"
                                  << "1400" << true;
        // An empty box is not refused, since it is what a user passes through while retyping the
        // number. It is estimated as 1 KB: 5000000 / 1000 = 5000, plus 1 gives 5001.
        QTest::newRow("empty counts as 1") << "" << false << "5001"
                                           << "" << false;
    }

    void spinValues()
    {
        QFETCH(QString, typed);
        QFETCH(bool, megabytes);
        QFETCH(QString, estimate);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 5000000));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        // The unit is set before the text, so the typed value is judged and estimated with the
        // unit of its row.
        if (megabytes)
            child<QRadioButton>(window, "RadioButton1")->setChecked(true);
        auto *spin = child<SpinEdit>(window, "SpinEdit1");
        spin->setText(typed);
        QCOMPARE(spin->text(), text);
        QCOMPARE(label(window, "Label10"), estimate);
        const QStringList refusal{
            "El valor introducido no es correcto. tiene que ser un número entero sin decimales"};
        // A refused value gives exactly one message, although putting 1400 back changes the text a
        // second time.
        QCOMPARE(prompter.messages, refused ? refusal : QStringList{});
    }

    // An empty spin text splits at 1400 KB, with the estimate and the progress bar to match.
    void emptySpinSplitsAtDefault()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 5000000));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        auto *spin = child<SpinEdit>(window, "SpinEdit1");
        spin->setText("");
        // While the box is empty the estimate counts it as 1 KB. Starting the split is what turns
        // the empty text into 1400.
        QCOMPARE(label(window, "Label10"), QStringLiteral("5001"));
        split(window, prompter, dir.path());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(spin->text(), QStringLiteral("1400"));
        // The estimate and the bar have to be computed again after the text becomes 1400. With the
        // old 5001 as its maximum, the bar would hardly move during the four pieces.
        QCOMPARE(label(window, "Label10"), QStringLiteral("4"));
        QCOMPARE(child<QProgressBar>(window, "ProgressBar1")->maximum(), 4);
        QCOMPARE(QFileInfo(source + ".001").size(), 1400832);
        // Three pieces of 1400832 bytes make 4202496, and the fourth holds the remaining 797504.
        QCOMPARE(label(window, "Label4"), QStringLiteral("4"));
    }

    // A value that gives no piece size never starts a split.
    void zeroNeverSplits()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 500)); // below 1000 bytes: the estimate checks nothing
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        child<SpinEdit>(window, "SpinEdit1")->setText("0");
        // A usable folder is queued, so the absence of a split cannot come from a cancelled folder
        // dialog.
        prompter.fileAnswers.enqueue(dir.path());
        child<QPushButton>(window, "separapartible")->click();
        // The list holds exactly one message. The file is too small for the estimate to have
        // complained when the text was set, so the refusal comes from the click on the start
        // button.
        QCOMPARE(prompter.messages,
                 QStringList{"El valor introducido no es correcto. tiene que ser un número "
                             "entero sin decimales"});
        QCOMPARE(child<SpinEdit>(window, "SpinEdit1")->text(), QStringLiteral("1400"));
        QVERIFY(!QFileInfo::exists(source + ".001"));
        QVERIFY(child<QPushButton>(window, "separapartible")->isEnabled());
    }

    // A piece that cannot be created half-way: the error, the window usable again, the
    // earlier pieces intact and no index, not even an old one.
    void failureHalfWay()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 5000));
        QVERIFY(QDir(dir.path()).mkdir("out"));
        // A folder with the name of the third piece makes creating that file fail, whatever rights
        // the test runs with. 5000 bytes give pieces of 2048, 2048 and 904, so two are finished
        // before the failure.
        QVERIFY(QDir(dir.path()).mkdir("out/datos.bin.003"));
        // An index of an earlier split whose sizes would match the new pieces.
        QVERIFY(SplitterFiles::write(dir.filePath("out/datos.bin.kvt"),
                                     "3\r\n2048\r\n2048\r\n904\r\n"));
        ScriptedPrompter prompter;
        // The old index and the folder in the way both count as something to replace. One Yes
        // answers for them together.
        prompter.yesNoAnswers.enqueue(true); // replace what is there
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        child<SpinEdit>(window, "SpinEdit1")->setText("1");
        split(window, prompter, dir.filePath("out"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.questions, QStringList{overwrite});
        QCOMPARE(prompter.messages, QStringList{"Error:\r(InOutError) I/O error 21"});
        const QByteArray bytes = SplitterFiles::read(source);
        // The two finished pieces must hold the first 4096 bytes of the source in order, so the
        // failure on the third has not damaged them.
        QCOMPARE(SplitterFiles::read(dir.filePath("out/datos.bin.001")), bytes.left(2048));
        QCOMPARE(SplitterFiles::read(dir.filePath("out/datos.bin.002")), bytes.mid(2048, 2048));
        // The old index would fit the new pieces in number and size. If it were left, an
        // incomplete set could be taken for a finished one, so it has to be gone even when the
        // split fails.
        QVERIFY(!QFileInfo::exists(dir.filePath("out/datos.bin.kvt")));
        QCOMPARE(label(window, "Label4"), QStringLiteral("2"));
        QVERIFY(!child<QTimer>(window, "Timer1")->isActive());
        QVERIFY(!child<QTimer>(window, "Timer2")->isActive());
        QVERIFY(child<QTabWidget>(window, "PageControl1")->isEnabled());
        // An error has to release the controls just as a success does, or the window could not be
        // used for another attempt.
        QVERIFY(child<QPushButton>(window, "separapartible")->isEnabled());
        QVERIFY(child<QPushButton>(window, "buscapartible")->isEnabled());
        QVERIFY(!child<QLabel>(window, "seveparte")->isVisible());
    }

    void listingErrors_data()
    {
        // "index" is the raw content of the .kvt file, "present" the piece numbers to create, and
        // "line" the one entry expected in the list. A "line" that starts with a dot is a suffix
        // for the base path, which is known only once the test has its folder.
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        // The index announces three pieces but the third is missing. The fourth, which does exist,
        // must not make up for it: the error names d.bin.003 and replaces the pieces found before
        // it.
        QTest::newRow("gap") << QByteArray("3\r\n2\r\n2\r\n2\r\n") << QList<int>{1, 2, 4}
                             << "ERROR: falta el archivo d.bin.003"
                             << "ERROR: falta el archivo d.bin.003";
        // The first piece is already in the list when the count turns out not to be a number. The
        // second is never reached, although its file exists.
        QTest::newRow("count not a number")
            << QByteArray("tres\r\n2\r\n") << QList<int>{1, 2}
            << "Error:\r(ConvertError) 'tres' is not a valid integer value"
            << ".001";
        // An empty index has no line to read the count from, so the error is about the list index
        // and not about a number.
        QTest::newRow("empty index") << QByteArray() << QList<int>{1, 2}
                                     << "Error:\r(ListError) List index out of bounds (0)"
                                     << ".001";
    }

    void listingErrors()
    {
        QFETCH(QByteArray, index);
        QFETCH(QList<int>, present);
        QFETCH(QString, message);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString base = dir.filePath("d.bin");
        for (const int n : present)
            QVERIFY(SplitterFiles::write(PieceNaming::pieceName(base, n), "ab"));
        QVERIFY(SplitterFiles::write(base + ".kvt", index));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        list(window, prompter, base + ".kvt");
        QCOMPARE(prompter.messages, QStringList{message});
        QCOMPARE(listed(window), QStringList{line.startsWith('.') ? base + line : line});
        // A listing that ended in an error must not leave the join button enabled, even when a
        // piece is shown in the list.
        QVERIFY(!child<QPushButton>(window, "pegalo")->isEnabled());
        // Only a missing piece turns the counter into "()". The rows with an unreadable count do
        // not check it.
        if (line.startsWith(QLatin1String("ERROR")))
            QCOMPARE(label(window, "Label1"), QStringLiteral("()"));
    }

    void corruptPieceStopsTheJoin()
    {
        QTemporaryDir dir;
        const QString index = makeSet(dir.filePath("d.bin"), 5000);
        const QString second = dir.filePath("d.bin.002");
        // The second piece shrinks from 2048 to 2047 bytes while the index still says 2048, so the
        // size check has something to find.
        QVERIFY(SplitterFiles::write(second, SplitterFiles::read(second).chopped(1)));
        // With the source gone, no overwrite question can come up, and finding d.bin at the end
        // could only mean that the join wrote it.
        QVERIFY(QFile::remove(dir.filePath("d.bin")));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        list(window, prompter, index);
        prompter.fileAnswers.enqueue(dir.path());
        child<QPushButton>(window, "pegalo")->click();
        // The check of the sizes ends inside the click, so the messages are compared at once,
        // without waiting for a copy.
        QCOMPARE(prompter.messages,
                 (QStringList{"Antes de pegar los archivos se va a comprobar su integridad",
                              "ERROR: algunos ficheros están corruptos"}));
        // The list is replaced by a heading and the pieces at fault. The intact first and third
        // pieces are not shown.
        QCOMPARE(listed(window),
                 (QStringList{"ERROR: NO SE PUEDE CONTINUAR, ARCHIVOS CORRUPTOS:", second}));
        QVERIFY(!child<QPushButton>(window, "pegalo")->isEnabled());
        QVERIFY(!QFileInfo::exists(dir.filePath("d.bin")));
    }

    void sizeLineNotANumber()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::write(base + ".001", "ab"));
        // The count is valid, so the listing succeeds. The size line starts with the right number,
        // 2, but the whole line has to be a number, so the text after it is an error.
        QVERIFY(SplitterFiles::write(base + ".kvt", "1\r\n2 bytes\r\n"));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        list(window, prompter, base + ".kvt");
        prompter.fileAnswers.enqueue(dir.path());
        child<QPushButton>(window, "pegalo")->click();
        // The sizes are read when the join starts, not when the set is listed, so the error
        // appears only now and before any output exists.
        QCOMPARE(prompter.messages.last(),
                 QStringLiteral("Error:\r(ConvertError) '2 bytes' is not a valid integer value"));
        QVERIFY(!QFileInfo::exists(base));
    }

    // An index that cannot be read leaves the set listed before whole: joined under its own
    // name, its own index deleted.
    void unreadableIndexKeepsTheSet()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        // A folder whose name ends like an index is something that can be picked but not read as a
        // file.
        QVERIFY(QDir(dir.path()).mkdir("otro.kvt"));
        const QString index = makeSet(dir.filePath("d.bin"), 5000);
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        list(window, prompter, index);
        list(window, prompter, dir.filePath("otro.kvt"));
        QCOMPARE(prompter.messages, QStringList{"Error:\r(InOutError) " + dir.filePath("otro.kvt") +
                                                " es una carpeta"});
        // 5000 bytes made three pieces, and all three are still listed after the failed choice.
        QCOMPARE(listed(window).size(), 3);
        // The target folder is empty, so the one question to come is whether to delete the pieces.
        // Yes shows which index the window still holds.
        prompter.yesNoAnswers.enqueue(true);
        join(window, prompter, dir.filePath("unido"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SplitterFiles::same(dir.filePath("d.bin"), dir.filePath("unido/d.bin")));
        // If the failed choice had replaced part of the remembered set, the output would be named
        // after "otro" or the wrong index would be deleted. The checks here cover both.
        QVERIFY(!QFileInfo::exists(dir.filePath("unido/otro")));
        QVERIFY(!QFileInfo::exists(index));
        QVERIFY(QFileInfo(dir.filePath("otro.kvt")).isDir());
    }

    void overwriteDeclined()
    {
        QTemporaryDir dir;
        const QString index = makeSet(dir.filePath("d.bin"), 5000);
        // The source is overwritten after the split, so the join meets a file with its target name
        // and known content.
        QVERIFY(SplitterFiles::write(dir.filePath("d.bin"), "antiguo"));
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(false);
        Tkorplitter window(m_host);
        list(window, prompter, index);
        prompter.fileAnswers.enqueue(dir.path());
        child<QPushButton>(window, "pegalo")->click();
        QCOMPARE(prompter.questions,
                 QStringList{"Existe un archivo con el mismo nombre del que se va a crear. "
                             "¿sobreescribir?"});
        QCOMPARE(prompter.messages.last(), QStringLiteral("Proceso cancelado"));
        // No has to stop the join before it touches the target. The old content must still be
        // there, not an empty or half-written file.
        QCOMPARE(SplitterFiles::read(dir.filePath("d.bin")), QByteArray("antiguo"));
    }

    // Joined into another folder, then the pieces and the index deleted; a piece already gone
    // is skipped and the later ones still go.
    void joinElsewhereThenDelete()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString source = dir.filePath("d.bin");
        const QString index = makeSet(source, 9000);
        HookedPrompter prompter;
        prompter.yesNoAnswers.enqueue(true);
        // The target folder is empty, so the first question is the one about deleting the pieces.
        // The join is complete by then, and the second piece disappears between the copy and the
        // deletion.
        prompter.onQuestion = [&] { QFile::remove(dir.filePath("d.bin.002")); };
        Tkorplitter window(m_host);
        list(window, prompter, index);
        QCOMPARE(label(window, "Label1"), QStringLiteral("5"));
        join(window, prompter, dir.filePath("unido"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.questions, QStringList{"¿Desea borrar los trozos ya pegados?"});
        QCOMPARE(
            prompter.messages,
            (QStringList{"Antes de pegar los archivos se va a comprobar su integridad",
                         "Todos los archivos están correctos. se va a proceder al pegado",
                         "Pegados todos los trozos en: \"" + dir.filePath("unido/d.bin") + "\"",
                         "Proceso terminado"}));
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/d.bin")));
        // The loop covers the pieces after the second, so one that is already missing must not end
        // the deletion early.
        for (int n = 1; n <= 5; ++n)
            QVERIFY(!QFileInfo::exists(PieceNaming::pieceName(source, n)));
        QVERIFY(!QFileInfo::exists(index));
        // The source lies beside the pieces and shares their base name. The deletion must take the
        // pieces and the index but not this file.
        QVERIFY(QFileInfo::exists(source));
        QVERIFY(listed(window).isEmpty());
        QCOMPARE(child<QProgressBar>(window, "pb2")->value(), 5);
        QVERIFY(!child<QPushButton>(window, "pegalo")->isEnabled());
        QVERIFY(child<QPushButton>(window, "selecionabuton")->isEnabled());
    }

    // A byte changed in a piece of the right size: the join names the file that is wrong,
    // leaves the good file already there as it was, even after the user agreed to replace it,
    // and never offers to delete the pieces.
    void checksumMismatchKeepsThePieces()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        const QString index = makeSet(source, 5000);
        // The split also leaves a .crc file beside the index. The join needs it here, since the
        // sizes alone will not show the change.
        QVERIFY(QFileInfo::exists(source + ".crc"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString good = dir.filePath("unido/d.bin");
        QVERIFY(QFile::copy(source, good));
        QByteArray piece = SplitterFiles::read(source + ".003");
        // Flipping one bit gives a different byte whatever the value was. The piece keeps its
        // length, so it passes the size check.
        piece[0] = char(piece[0] ^ 1);
        QVERIFY(SplitterFiles::write(source + ".003", piece));
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(true);
        Tkorplitter window(m_host);
        list(window, prompter, index);
        join(window, prompter, dir.filePath("unido"));
        // There is just the overwrite question. A second one, offering to delete the pieces, would
        // mean that the failed check was ignored.
        QCOMPARE(prompter.questions, QStringList{overwrite});
        // The joined bytes are kept under a name of their own ending in ".no-coincide", so the
        // user can look at them without losing the good file.
        QVERIFY2(prompter.messages.last().startsWith("ERROR: el archivo pegado " + good +
                                                     ".no-coincide no coincide con " + source +
                                                     ".crc"),
                 qPrintable(prompter.messages.last()));
        QVERIFY(prompter.messages.last().endsWith(good + " sigue como estaba. Los trozos no se "
                                                         "borran."));
        QVERIFY(SplitterFiles::same(source, good));
        for (const char *kept : {".001", ".002", ".003", ".kvt", ".crc"})
            QVERIFY(QFileInfo::exists(source + kept));
    }

    // A checksum file that names itself as the joined file: refused after the questions, and
    // nothing is deleted.
    void outputNamedAfterTheSetRefused()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("x");
        QVERIFY(SplitterFiles::write(base + ".001", "uno"));
        QVERIFY(SplitterFiles::write(base + ".002", "dos"));
        // The checksum file is built from "unodos", the two pieces joined, so its content fits the
        // set and the name it gives is what has to be refused.
        QVERIFY(SplitterFiles::write(base + ".crc", SplitterFiles::crcFile("x.crc", "unodos")));
        ScriptedPrompter prompter;
        // Two Yes answers are queued, enough to agree both to replace and to delete. The set must
        // survive even so.
        prompter.yesNoAnswers.enqueue(true);
        prompter.yesNoAnswers.enqueue(true);
        Tkorplitter window(m_host);
        list(window, prompter, base + ".001");
        join(window, prompter, dir.path());
        QCOMPARE(prompter.messages.last(),
                 "ERROR: el archivo pegado se llamaría " + base +
                     ".crc, que es uno de los archivos de los trozos. No se pega ni se borra "
                     "nada.");
        // The exact list of files shows that nothing was deleted and that no partial output was
        // left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"x.001", "x.002", "x.crc"}));
        QCOMPARE(SplitterFiles::read(base + ".002"), QByteArray("dos"));
    }

    // A set without our index, chosen by its first piece: told before joining that no size is
    // checked, joined under the name without the suffix, deleted without an index.
    void foreignSet()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 2500));
        const QByteArray bytes = SplitterFiles::read(source);
        QVERIFY(QDir(dir.path()).mkdir("trozos"));
        const QString base = dir.filePath("trozos/d.bin");
        // The pieces are written by hand in sizes of 1000, 1000 and 500, with no .kvt or .crc
        // beside them, as another program could leave them.
        QVERIFY(SplitterFiles::write(base + ".001", bytes.first(1000)));
        QVERIFY(SplitterFiles::write(base + ".002", bytes.sliced(1000, 1000)));
        QVERIFY(SplitterFiles::write(base + ".003", bytes.sliced(2000)));
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(true);
        Tkorplitter window(m_host);
        // Without an index to open, the first piece is picked in its place and the others are
        // found by their numbering.
        list(window, prompter, base + ".001");
        QCOMPARE(listed(window), (QStringList{base + ".001", base + ".002", base + ".003"}));
        QCOMPARE(label(window, "Label1"), QStringLiteral("3"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        join(window, prompter, dir.filePath("unido"));
        // The two messages about the size check are missing, because there are no sizes to compare
        // with. The notice about the missing index takes their place.
        QCOMPARE(
            prompter.messages,
            (QStringList{"Estos trozos no tienen archivo indice .kvt: no se puede comprobar "
                         "su tamaño antes de pegarlos.",
                         "Pegados todos los trozos en: \"" + dir.filePath("unido/d.bin") + "\"",
                         "Proceso terminado"}));
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/d.bin")), bytes);
        // The pieces have a folder to themselves, so an empty folder shows that they were deleted
        // and that nothing was added.
        QVERIFY(QDir(dir.filePath("trozos")).isEmpty());
    }

    // A set of ".0" pieces with a header, chosen by its first piece: listed, checked against the
    // header, told what the header says and joined under the header's name.
    void headedSet()
    {
        QTemporaryDir dir;
        // The data, the set and the header use three different names: "original", "descarga" and
        // "datos.zip". The name of the output therefore shows where it was taken from.
        QVERIFY(SplitterFiles::make(dir.filePath("original"), 2500));
        const QByteArray bytes = SplitterFiles::read(dir.filePath("original"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString base = dir.filePath("descarga");
        // 2500 bytes in pieces of at most 1000 make three. The paths returned are in joining
        // order, so they can be compared directly with the list in the window.
        const QStringList pieces =
            SplitterFiles::makeHeadedSet(base, bytes, 1000, {"datos.zip", -1, -1});
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(false);
        Tkorplitter window(m_host);
        list(window, prompter, base + ".0");
        QCOMPARE(listed(window), pieces);
        QCOMPARE(label(window, "Label1"), QStringLiteral("3"));
        join(window, prompter, dir.filePath("unido"));
        // The notice about the header comes after the size check and before the result. The user
        // learns that the output was not verified even though the sizes were right.
        QCOMPARE(prompter.messages,
                 (QStringList{"Antes de pegar los archivos se va a comprobar su integridad",
                              "Todos los archivos están correctos. se va a proceder al pegado",
                              "La cabecera de " + base +
                                  ".0 describe el archivo datos.zip: 2500 bytes en 3 trozos. No "
                                  "trae suma de comprobación. El archivo pegado queda sin "
                                  "comprobar.",
                              "Pegados todos los trozos en: \"" + dir.filePath("unido/datos.zip") +
                                  "\""}));
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/datos.zip")), bytes);
    }

    // A join cut short left its first piece: the next join of the set into the same folder
    // offers to continue, and Yes continues after it, No starts over; both give the file whole.
    void continuesWhereItStopped_data()
    {
        QTest::addColumn<bool>("continues");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }

    void continuesWhereItStopped()
    {
        QFETCH(bool, continues);
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        const QString index = makeSet(source, 5000);
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString partial = dir.filePath("unido/d.bin.korvanix-parcial");
        // The partial file holds exactly the first piece, 2048 of the 5000 bytes, so the question
        // has to say 1 of 3 pieces.
        QVERIFY(SplitterFiles::write(partial, SplitterFiles::read(source + ".001")));
        ScriptedPrompter prompter;
        // The first answer decides whether the join continues or starts over. The second, for the
        // offer to delete the pieces, is No in both rows.
        prompter.yesNoAnswers.enqueue(continues);
        prompter.yesNoAnswers.enqueue(false);
        Tkorplitter window(m_host);
        list(window, prompter, index);
        join(window, prompter, dir.filePath("unido"));
        QCOMPARE(prompter.questions.value(0),
                 "Hay un pegado a medias en " + partial +
                     ": 1 de 3 trozos. ¿Continuar donde se quedó? (Con No se empieza de nuevo.)");
        QCOMPARE(prompter.messages.last(),
                 "Pegados todos los trozos en: \"" + dir.filePath("unido/d.bin") + "\"");
        // If the join continued at the wrong place, or started over without emptying the partial
        // file, bytes would be repeated or lost. Comparing the whole file catches either.
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/d.bin")));
        QVERIFY(!QFileInfo::exists(partial));
    }

    // Closing the window only hides it: the split goes on and ends as usual.
    void closeWhileSplitting()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        // The source is large so that the split is still running when the window is closed a
        // moment later.
        QVERIFY(SplitterFiles::make(source, 64 * 1048576));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        window.show();
        choose(window, prompter, source);
        child<QRadioButton>(window, "RadioButton1")->setChecked(true);
        child<SpinEdit>(window, "SpinEdit1")->setText("1");
        // The trailing slash must not reach the piece names in a way that moves the output: the
        // index is expected right beside the source.
        prompter.fileAnswers.enqueue(dir.path() + "/");
        child<QPushButton>(window, "separapartible")->click();
        window.close();
        QVERIFY(!window.isVisible());
        // split() is not used because the test has to act between the click and the end. The wait
        // turns the event loop, which a hidden window needs as well to finish its split.
        QTRY_COMPARE_WITH_TIMEOUT(prompter.messages.size(), 1, 20000);
        QVERIFY(prompter.questions.isEmpty());
        QVERIFY(prompter.messages.first().startsWith("Proceso finalizado."));
        // The first line, "64" with CR LF, takes 4 bytes. Each of the 64 size lines, "1048576"
        // with CR LF, takes 9, so a complete index has 4 + 576 = 580 bytes.
        QCOMPARE(QFileInfo(source + ".kvt").size(), qint64(4 + 64 * 9));
    }

    // Destroying the window (the program ends) while a split runs stops it cleanly: every
    // piece left on disk is whole, and an index exists only for a complete set.
    void destroyWhileSplitting()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 256 * 1048576));
        {
            ScriptedPrompter prompter;
            Tkorplitter window(m_host);
            choose(window, prompter, source);
            child<QRadioButton>(window, "RadioButton1")->setChecked(true);
            child<SpinEdit>(window, "SpinEdit1")->setText("8");
            prompter.fileAnswers.enqueue(dir.path());
            child<QPushButton>(window, "separapartible")->click();
            // A few milliseconds of event loop let the split get under way. The end of the block
            // then destroys the window, and the prompter after it.
            QTest::qWait(5);
        }
        // How many pieces were finished depends on the speed of the machine, so no number is
        // expected. What has to hold is the rule: with an index, all 32 pieces exist, and a piece
        // that exists has its full 8 MB.
        const bool complete = QFileInfo::exists(source + ".kvt");
        for (int n = 1; n <= 32; ++n) {
            const QString piece = PieceNaming::pieceName(source, n);
            if (QFileInfo::exists(piece))
                QCOMPARE(QFileInfo(piece).size(), 8 * 1048576);
            else
                QVERIFY(!complete);
        }
    }
    // The application quits (Salir, an end signal) while a split runs: asked first. No leaves
    // everything running and the split ends as usual; Yes stops it cleanly and quits.
    void quitWhileCopying_data()
    {
        QTest::addColumn<bool>("copying");
        QTest::addColumn<bool>("answer");
        QTest::newRow("copying, No") << true << false;
        QTest::newRow("copying, Yes") << true << true;
        QTest::newRow("idle, not asked") << false << false;
    }

    void quitWhileCopying()
    {
        QFETCH(bool, copying);
        QFETCH(bool, answer);
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 64 * 1048576));
        // An exit code that quit(), which gives 0, cannot produce. The initial -1 means that the
        // event loop never ran.
        constexpr int refused = 7;
        int status = -1;
        // Lives outside the block because the questions are compared after the window has been
        // destroyed.
        ScriptedPrompter prompter;
        {
            Tkorplitter window(m_host);
            window.show();
            choose(window, prompter, source);
            child<QRadioButton>(window, "RadioButton1")->setChecked(true);
            child<SpinEdit>(window, "SpinEdit1")->setText("1");
            prompter.fileAnswers.enqueue(dir.path());
            // The answer is queued in the idle row too. It must stay unused there, which the empty
            // list of questions confirms.
            prompter.yesNoAnswers.enqueue(answer);
            // quit() has an effect only while the event loop runs, so both steps are put off until
            // exec() has started.
            QTimer::singleShot(0, [&] {
                if (copying)
                    child<QPushButton>(window, "separapartible")->click();
                QCoreApplication::quit();
            });
            // A refused quit leaves the loop running: it ends here once the split is done.
            QTimer done;
            connect(&done, &QTimer::timeout, [&] {
                // In the Yes and idle rows quit() itself ends the loop. Only after a refused quit
                // does this timer wait for the message that ends the split and then leave with the
                // special code.
                if (!prompter.messages.isEmpty())
                    QCoreApplication::exit(refused);
            });
            done.start(10);
            status = QCoreApplication::exec();
            // The window must still be visible after a refused quit and hidden after an accepted
            // one.
            QCOMPARE(window.isVisible(), status == refused);
        }
        const QStringList question{
            "Se está partiendo o pegando un archivo. ¿Salir de todos modos?"};
        QCOMPARE(prompter.questions, copying ? question : QStringList{});
        QCOMPARE(status, copying && !answer ? refused : 0);
        const bool indexed = QFileInfo::exists(source + ".kvt");
        // The split may finish, and so write its index, only when it was running and the user said
        // No.
        QCOMPARE(indexed, copying && !answer);
        for (int n = 1; n <= 64; ++n) {
            const QFileInfo piece(PieceNaming::pieceName(source, n));
            // The rule is the same as in destroyWhileSplitting: no shortened pieces on disk, and
            // no index beside an incomplete set. In the idle row there are no pieces at all and
            // the loop just confirms that.
            if (piece.exists())
                QCOMPARE(piece.size(), 1048576);
            else
                QVERIFY(!indexed);
        }
    }

    // During a copy only what could start another one is disabled, and the other tab; the
    // counts, the lists and the bars stay readable.
    void controlsDuringCopy()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 16 * 1048576));
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        window.show();
        choose(window, prompter, source);
        child<QRadioButton>(window, "RadioButton1")->setChecked(true);
        child<SpinEdit>(window, "SpinEdit1")->setText("1");
        prompter.fileAnswers.enqueue(dir.path());
        child<QPushButton>(window, "separapartible")->click();
        auto *tabs = child<QTabWidget>(window, "PageControl1");
        // The tab widget itself has to stay enabled. Disabling it would disable its children too,
        // and the counts and bars would become unreadable along with the buttons.
        QVERIFY(tabs->isEnabled());
        QVERIFY(tabs->isTabEnabled(0));
        QVERIFY(!tabs->isTabEnabled(1));
        // No event loop has run since the click, so these checks see the window while the copy is
        // under way. The name passed to QVERIFY2 tells which control failed.
        for (const char *name : {"separapartible", "buscapartible", "rutapartible", "SpinEdit1"})
            QVERIFY2(!child<QWidget>(window, name)->isEnabled(), name);
        for (const char *name :
             {"Label4", "Label9", "Label10", "tamanofile", "memovis", "ProgressBar1"})
            QVERIFY2(child<QWidget>(window, name)->isEnabled(), name);
        QTRY_VERIFY_WITH_TIMEOUT(!prompter.messages.isEmpty(), 20000);
        QVERIFY(tabs->isTabEnabled(1));

        tabs->setCurrentIndex(1);
        list(window, prompter, source + ".kvt");
        // The output goes to another folder because a.bin still lies beside the pieces. Joining
        // there would bring up the overwrite question.
        prompter.fileAnswers.enqueue(dir.filePath("unido"));
        child<QPushButton>(window, "pegalo")->click();
        // The roles are reversed during a join: the tab for splitting is closed off and the one
        // for joining stays open.
        QVERIFY(!tabs->isTabEnabled(0));
        QVERIFY(tabs->isTabEnabled(1));
        for (const char *name : {"selecionabuton", "pegalo"})
            QVERIFY2(!child<QWidget>(window, name)->isEnabled(), name);
        for (const char *name : {"Label1", "apegarlist", "pb1", "pb2"})
            QVERIFY2(child<QWidget>(window, name)->isEnabled(), name);
        // A join can show messages before it copies, so the button coming back is the sign of its
        // end, not the first message.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(window, "selecionabuton")->isEnabled(), 20000);
        QVERIFY(tabs->isTabEnabled(0));
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/a.bin")));
    }

    // Pieces already there (a file, a dangling symlink) are replaced only when the user agrees,
    // and a symlink is replaced itself, never written through.
    void splitAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void splitAsksBeforeReplacing()
    {
        QFETCH(bool, answer);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 5000));
        const QString base = dir.filePath("out/d.bin");
        // Of the three pieces to come, the first is free, the second exists as a file and the
        // third as a link. One question has to cover both that are in the way.
        QVERIFY(SplitterFiles::write(base + ".002", "antiguo"));
        // The first argument is the target, which is never created. QFileInfo::exists follows
        // links and reports false for such a link, so a plain existence test would not notice it.
        QVERIFY(QFile::link(dir.filePath("fuera"), base + ".003"));
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(answer);
        Tkorplitter window(m_host);
        choose(window, prompter, source);
        child<SpinEdit>(window, "SpinEdit1")->setText("1");
        split(window, prompter, dir.filePath("out"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.questions, QStringList{overwrite});
        // Writing through the link would create "fuera". It must be missing after either answer.
        QVERIFY(!QFileInfo::exists(dir.filePath("fuera")));
        if (!answer) {
            QCOMPARE(prompter.messages, QStringList{"Proceso cancelado"});
            QCOMPARE(SplitterFiles::read(base + ".002"), QByteArray("antiguo"));
            // The first piece was free to be written, so its absence shows that the question comes
            // before any writing.
            QVERIFY(!QFileInfo::exists(base + ".001"));
            return;
        }
        QVERIFY(prompter.messages.first().startsWith("Proceso finalizado."));
        const QByteArray bytes = SplitterFiles::read(source);
        QCOMPARE(SplitterFiles::read(base + ".002"), bytes.mid(2048, 2048));
        // The link must have given way to a real file. Correct content alone would not prove that,
        // since reading follows links.
        QVERIFY(SplitterFiles::isPlainFile(base + ".003"));
        // The third piece holds what is left after two pieces of 2048 bytes: 5000 - 4096 = 904.
        QCOMPARE(SplitterFiles::read(base + ".003"), bytes.mid(4096));
    }

    // A dangling symlink at the target counts as a file there: asked, then replaced itself.
    void joinOverDanglingSymlink()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString index = makeSet(dir.filePath("d.bin"), 5000);
        QVERIFY(QFile::link(dir.filePath("fuera"), dir.filePath("unido/d.bin")));
        ScriptedPrompter prompter;
        // The first answer agrees to replace the target and the second keeps the pieces. The list
        // of questions below confirms that order.
        prompter.yesNoAnswers.enqueue(true);
        prompter.yesNoAnswers.enqueue(false);
        Tkorplitter window(m_host);
        list(window, prompter, index);
        join(window, prompter, dir.filePath("unido"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.questions,
                 (QStringList{overwrite, "¿Desea borrar los trozos ya pegados?"}));
        QVERIFY(!QFileInfo::exists(dir.filePath("fuera")));
        QVERIFY(SplitterFiles::isPlainFile(dir.filePath("unido/d.bin")));
        QVERIFY(SplitterFiles::same(dir.filePath("d.bin"), dir.filePath("unido/d.bin")));
    }

    // Any file can be picked as index: a binary one or a FIFO gives one short, clear message.
    void unusableIndex_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("binary") << false;
        QTest::newRow("FIFO") << true;
    }

    void unusableIndex()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString index = dir.filePath("raro.kvt");
        // The FIFO is made in one row only but has to live until the end of the test, so it is
        // kept in an optional outside the if.
        std::optional<SplitterFiles::Fifo> pipe;
        if (fifo)
            QVERIFY(pipe.emplace(index).made());
        else
            QVERIFY(SplitterFiles::make(index, 300 * 1024));
        // Opening a FIFO for reading normally blocks until somebody opens it for writing, which
        // would freeze the window. The error therefore has to come from the kind of file, before
        // any read.
        ScriptedPrompter prompter;
        Tkorplitter window(m_host);
        list(window, prompter, index);
        QCOMPARE(prompter.messages.size(), 1);
        const QString message = prompter.messages.first();
        if (fifo)
            QCOMPARE(message, "Error:\r(InOutError) " + index + " no es un archivo normal");
        // The binary file has 307200 bytes and may contain hardly any line ends, so the error must
        // not quote the whole first line. On failure only the first 200 characters are printed.
        QVERIFY2(message.size() < 100, qPrintable(message.left(200)));
        QVERIFY(message.endsWith("' is not a valid integer value") || fifo);
        // The carriage return after "Error:" is a control character itself, so the check starts
        // behind it and covers the text taken from the file or its path.
        for (const QChar c : message.sliced(message.indexOf(u'\r') + 1))
            QVERIFY(c.category() != QChar::Other_Control);
        QVERIFY(!child<QPushButton>(window, "pegalo")->isEnabled());
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the code that moc generates for it has
// to be included here, after the declaration.
QTEST_MAIN(TestKorplitter)
#include "tst_korplitter.moc"
