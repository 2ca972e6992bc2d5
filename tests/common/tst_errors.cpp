/*
 * Checks how a thrown exception turns into the message the user sees, and how the choice to
 * remember data is kept in an ini file. A ScriptedPrompter is created before the code under test
 * runs, and its `messages` list is what the checks read afterwards. The program runs under a
 * KorApplication instead of a plain QApplication, because one test lets an exception leave a
 * queued slot and needs the application object to catch it.
 */
#include "common/ErrorGuard.h"
#include "common/IniFile.h"
#include "common/KorApplication.h"
#include "common/RememberOnExit.h"
#include "common/SettingsLocation.h"

#include "ScriptedPrompter.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestErrors : public QObject
{
    Q_OBJECT

private slots:
    void guardMessageFormat_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("kind");
        QTest::newRow("convert") << "Error:\r(ConvertError) 'x' is not a valid integer value" << 0;
        QTest::newRow("list") << "Error:\r(ListError) List index out of bounds (3)" << 1;
        QTest::newRow("io") << "Error:\r(InOutError) I/O error 28" << 2;
        QTest::newRow("not found") << "Error:\r(InOutError) File not found" << 3;
        QTest::newRow("ini") << "Error:\r(IniError) Unable to write to /x/korvanix.kvo" << 4;
    }

    // Each row carries a number, and the switch turns it into the throw inside the guard; 4 takes
    // the default branch. The texts are compared whole, including the lone CR after "Error:".
    void guardMessageFormat()
    {
        QFETCH(QString, expected);
        QFETCH(int, kind);
        ScriptedPrompter prompter;
        ErrorGuard::run([kind] {
            switch (kind) {
            case 0:
                throw ConvertError::notInteger(QStringLiteral("x"));
            case 1:
                throw ListError(3);
            case 2:
                throw InOutError(28);
            case 3:
                throw InOutError::fileNotFound();
            default:
                throw IniError(QStringLiteral("/x/korvanix.kvo"));
            }
        });
        QCOMPARE(prompter.messages, QStringList{expected});
    }

    void guardedSlotGoesOn()
    {
        ScriptedPrompter prompter;
        QPushButton button;
        int runs = 0;
        // Without the guard the first exception would leave the slot. Two clicks and two runs show
        // that the connection still works after a throw.
        QObject::connect(&button, &QPushButton::clicked, &button, ErrorGuard::guarded([&runs] {
            ++runs;
            throw std::runtime_error("boom");
        }));
        button.click();
        button.click();
        QCOMPARE(runs, 2);
        // A standard exception has no class name of its own in the message: it appears as
        // "Exception", followed by its what() text.
        QCOMPARE(prompter.messages, QStringList(2, QStringLiteral("Error:\r(Exception) boom")));
    }

    void applicationIsLastSafetyNet()
    {
        ScriptedPrompter prompter;
        QObject receiver;
        bool after = false;
        // The exception unwinds from a queued slot through Qt's event delivery to notify(). Not
        // a mouse click: the unwinding skips the destructors of the event copies Qt's mouse
        // delivery keeps on its frames, and every run would leak them.
        QMetaObject::invokeMethod(
            &receiver, [] { throw ListError(-1); }, Qt::QueuedConnection);
        // Posted to the same receiver after the throwing call, so Qt delivers it second; `after`
        // can become true only if the loop outlived the exception.
        QMetaObject::invokeMethod(
            &receiver, [&after] { after = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(after); // the event loop goes on with what came next
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("Error:\r(ListError) List index out of bounds (-1)")});
    }

    void rememberOnExitToggle()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("korvanix.kvo")));
        const RememberOnExit remember(QStringLiteral("Cobrix"));

        remember.toggled(ini, true, prompter);
        QCOMPARE(prompter.messages, QStringList{RememberOnExit::explanation()});
        QVERIFY(!ini.exists()); // ticking writes nothing yet

        bool ticked = false;
        QVERIFY(!remember.load(ini, ticked));
        // The box is ticked at the save, not by toggled: load answers false just before this call
        // and true once the save has begun and a value is written.
        QVERIFY(remember.beginSave(ini, true));
        ini.writeString(QStringLiteral("Cobrix"), QStringLiteral("nombre"), QStringLiteral("Ana"));
        QVERIFY(remember.load(ini, ticked));
        QVERIFY(ticked);

        // `ticked` is still true here, so the check below also proves that load resets it when it
        // answers false. Unticking explains nothing: the message count stays at 1.
        remember.toggled(ini, false, prompter);
        QVERIFY(!remember.load(ini, ticked));
        QVERIFY(!ticked);
        QCOMPARE(ini.readString(QStringLiteral("Cobrix"), QStringLiteral("nombre")),
                 QStringLiteral("Ana")); // old keys stay, no longer loaded
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(!remember.beginSave(ini, false));
    }

    void explanationNamesRealPaths()
    {
        qputenv("XDG_CONFIG_HOME", "/home/ana/.config");
        QCOMPARE(
            RememberOnExit::explanation(),
            QStringLiteral("Todos los datos se guardarán en el archivo: \"korvanix.kvo\" en la "
                           "misma carpeta donde estes ejecutando Korvanix.\r\nSi te molesta el "
                           "archivo ahí, simplemente muévelo a /home/ana/.config, y desde ese "
                           "momento Korvanix grabara los datos en "
                           "\"/home/ana/.config/korvanix.kvo\""));
        // Must follow the comparison above, which needs the variable; without it the first
        // candidate falls back to .config in the home folder.
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(SettingsLocation::firstCandidate(), QDir::homePath() + "/.config/korvanix.kvo");
    }
};

int main(int argc, char **argv)
{
    KorApplication app(argc, argv);
    TestErrors test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errors.moc"
