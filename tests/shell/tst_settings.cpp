/*
 * Checks which of two candidate settings files gets chosen at start-up, and what ticking or
 * unticking the remember box does to an ini file. Both tests are table driven: a slot ending in
 * _data fills named columns, and the slot it is named after runs once per row and fetches them.
 * Each run works in a fresh temporary folder, with a ScriptedPrompter answering for the user and
 * keeping the questions and messages for comparison. Rows share nothing but the default locale.
 */
#include "common/IniFile.h"
#include "common/RememberOnExit.h"
#include "common/SettingsLocation.h"
#include "ScriptedPrompter.h"
#include "shell/SettingsChoice.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// The start-up choice of the settings file, and the remember-on-exit box the tools share.
class TestSettings : public QObject
{
    Q_OBJECT
private:
    // QFile makes no folders, so the parent folder must be there before this is called.
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // A missing file and an empty one both give an empty array, so callers that care must test for
    // existence as well.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void choice_data()
    {
        QTest::addColumn<bool>("firstExists");
        QTest::addColumn<bool>("secondExists");
        QTest::addColumn<bool>("programFolderExists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("choosesFirst");

        QTest::newRow("neither: beside the program")
            << false << false << true << false << false << false;
        // The unwritable folder is imitated by not making it at all.
        QTest::newRow("neither, program folder not writable: per-user file")
            << false << false << false << false << false << true;
        QTest::newRow("only the first, without a question")
            << true << false << true << false << false << true;
        QTest::newRow("only the second") << false << true << true << false << false << false;
        QTest::newRow("both, Yes: the first") << true << true << true << true << true << true;
        QTest::newRow("both, No: the second") << true << true << true << false << true << false;
    }

    void choice()
    {
        QFETCH(bool, firstExists);
        QFETCH(bool, secondExists);
        QFETCH(bool, programFolderExists);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, choosesFirst);

        QTemporaryDir dir;
        // The config folder is made only for rows where the first file exists; in the per-user row
        // it must come into being between here and the final save.
        const QString first = dir.filePath(QStringLiteral("config/korvanix.kvo"));
        const QString second = dir.filePath(QStringLiteral("program/korvanix.kvo"));
        if (firstExists) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config")));
            touch(first);
        }
        // This has to precede the creation of the second file, which lives in that folder.
        if (programFolderExists)
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
        if (secondExists)
            touch(second);

        ScriptedPrompter prompter;
        // An answer is queued in every row, even where no question is expected; an unwanted
        // question then shows up in the questions list.
        prompter.yesNoAnswers.enqueue(answer);
        SettingsChoice choice(first, second);
        const QString chosen = choice.choose(prompter);

        QCOMPARE(chosen, choosesFirst ? first : second);
        // The found flags report what was on disk, not what was picked: in "both, No" the second
        // file is returned and both flags are true.
        QCOMPARE(choice.foundAtRoot(), firstExists);
        QCOMPARE(choice.foundBesideProgram(), secondExists);
        QVERIFY(prompter.messages.isEmpty());
        if (asked) {
            QCOMPARE(prompter.questions,
                     QStringList{QStringLiteral("ATENCIÓN: se han detectado 2 archivos de "
                                                "almacenaje de configuración de korvanix:\r\n") +
                                 first + QStringLiteral(", y ") + second +
                                 QStringLiteral("\r\nPulse YES para usar el primero, y NO para "
                                                "usar el segundo")});
        } else {
            QVERIFY(prompter.questions.isEmpty());
        }
        // The chosen file is made by the first save: its folder must be there for it.
        IniFile(chosen).writeString(QStringLiteral("Cobrix"), QStringLiteral("recuerda"),
                                    QStringLiteral("0"));
        QVERIFY(QFile::exists(chosen));
    }

    void rememberToggle_data()
    {
        // An empty array stands for "no file", both before the toggle and after it.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("explained");

        const QByteArray remembered("[Cobrix]\r\nrecuerda=1\r\nnombre=Ana\r\n");
        QTest::newRow("ticked: only the message") << remembered << true << remembered << true;
        QTest::newRow("ticked, no file: nothing made")
            << QByteArray() << true << QByteArray() << true;
        QTest::newRow("unticked: flag off at once, other keys stay")
            << remembered << false << QByteArray("[Cobrix]\r\nrecuerda=0\r\nnombre=Ana\r\n")
            << false;
        QTest::newRow("unticked, no file: file made")
            << QByteArray() << false << QByteArray("[Cobrix]\r\nrecuerda=0\r\n") << false;
    }

    void rememberToggle()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, ticked);
        QFETCH(QByteArray, after);
        QFETCH(bool, explained);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korvanix.kvo"));
        // The inner block closes the file, so its bytes are on disk before IniFile works on the
        // path.
        if (!before.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        ScriptedPrompter prompter;
        IniFile ini(path);
        RememberOnExit(QStringLiteral("Cobrix")).toggled(ini, ticked, prompter);

        // Existence is compared apart from the contents, because contents() cannot tell a missing
        // file from an empty one.
        QCOMPARE(QFile::exists(path), !after.isEmpty());
        QCOMPARE(contents(path), after);
        QCOMPARE(prompter.messages,
                 explained ? QStringList{RememberOnExit::explanation()} : QStringList());
        // The comparison above takes its expected text from explanation() itself, so the start and
        // end of the wording are pinned here independently.
        if (explained) {
            QVERIFY(prompter.messages[0].startsWith(QStringLiteral(
                "Todos los datos se guardarán en el archivo: \"korvanix.kvo\" en la misma carpeta "
                "donde estes ejecutando Korvanix.\r\nSi te molesta el archivo ahí, simplemente "
                "muévelo a ")));
            QVERIFY(prompter.messages[0].endsWith(
                QStringLiteral("\"%1\"").arg(SettingsLocation::firstCandidate())));
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
