/*
 * Checks that the user is shown a web address when it could not be opened, and is left alone when
 * it could. Each row puts a small script, or nothing, in an otherwise empty directory and makes
 * that the whole PATH while WebLink::open runs.
 */
#include "common/WebLink.h"

#include "ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The browser is whatever xdg-open finds; a stand-in on PATH answers as a desktop would.
class TestWebLink : public QObject
{
    Q_OBJECT

private slots:
    void addressShownWhenNoBrowserTakesIt_data()
    {
        QTest::addColumn<QByteArray>("opener"); // script body; empty: no xdg-open at all
        QTest::addColumn<bool>("shown");
        QTest::newRow("browser opened") << QByteArray("exit 0") << false;
        QTest::newRow("no browser") << QByteArray("exit 3") << true;
        QTest::newRow("no xdg-open") << QByteArray() << true;
    }

    void addressShownWhenNoBrowserTakesIt()
    {
        QFETCH(QByteArray, opener);
        QFETCH(bool, shown);
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + opener + "\n");
            // Closing writes out the buffer, and Linux refuses to run a file that is still open
            // for writing.
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // PATH names this directory alone, so an xdg-open installed on the machine is not found.
        // The script still starts, because it names /bin/sh in full.
        qputenv("PATH", QFile::encodeName(bin.path()));
        ScriptedPrompter prompter;
        const QString address = QStringLiteral("https://example.org/autor");
        WebLink::open(address);
        qputenv("PATH", path);
        if (shown) {
            // The message may arrive after open() has returned, so the check is repeated until it
            // matches or times out.
            QTRY_COMPARE(prompter.messages, QStringList{WebLink::notOpenedMessage(address)});
        } else {
            // The absence of a message cannot be polled for, so events are processed for 300 ms
            // before the list is checked.
            QTest::qWait(300);
            QCOMPARE(prompter.messages, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestWebLink)
#include "tst_weblink.moc"
