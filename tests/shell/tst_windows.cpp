/*
 * Builds four of the shell's windows and checks their texts, sizes and responses to simulated
 * input. Controls are looked up by object name, so names such as Memo1 are part of what the tests
 * rely on, and a renamed control has to be renamed here too. Windows that need a tool host get a
 * FakeToolHost, declared before the window so that it is destroyed after it.
 */
#include "common/Deployment.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "shell/Tconsupermiso.h"
#include "shell/Tinstrucciones.h"
#include "shell/Tnovedades.h"
#include "shell/TSplashForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The shell's help and information windows.
class TestWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void helpFillReplacesThePreviousText()
    {
        Tinstrucciones help;
        QVERIFY(!help.isVisible());
        // Each list item becomes one line, and the empty string in the middle survives as a blank
        // line: three items give two line breaks.
        help.fillAndShow({QStringLiteral("Ayuda del chat"), QString(), QStringLiteral("fin")});
        auto *memo = help.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("Ayuda del chat\n\nfin"));
        QVERIFY(help.isVisible());
        help.hide();
        // Filling again after hide() must both drop the old lines and bring the window back.
        help.fillAndShow({QStringLiteral("Ayuda del correo")});
        QCOMPARE(memo->toPlainText(), QStringLiteral("Ayuda del correo"));
        QVERIFY(help.isVisible());
        QCOMPARE(help.size(), QSize(466, 362));
    }

    void helpTextTakesNoTypingAndShowsNoCaret()
    {
        Tinstrucciones help;
        help.fillAndShow({QStringLiteral("Línea uno"), QStringLiteral("Línea dos")});
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto *memo = help.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // The viewport, not the memo, receives mouse events in a scroll area. The click lands near
        // the top, putting the cursor in the first line, so that Shift+Down below has a second
        // line to extend the selection to.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
        QTest::keyClicks(memo, QStringLiteral("xyz"));
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Línea uno\nLínea dos"));
        // A width of zero hides the caret while the cursor itself goes on working.
        QCOMPARE(memo->cursorWidth(), 0);
        QVERIFY(memo->textCursor().hasSelection()); // keyboard selection still works
    }

    void releaseNotesNewestFirst()
    {
        FakeToolHost host;
        Tnovedades notes(host);
        QCOMPARE(notes.windowTitle(), QStringLiteral(" Novedades "));
        notes.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notes));
        QCOMPARE(notes.size(), QSize(437, 408));
        auto *memo = notes.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QCOMPARE(memo->size(), QSize(426, 399));
        const QString text = memo->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Korvanix 2.0 (Linux)")));
        QVERIFY(text.contains(QStringLiteral("-----")));
        // The user may write in it; nothing is kept.
        QVERIFY(!memo->isReadOnly());
        // The cursor goes to the start so that the typed text lands ahead of the heading, where
        // startsWith can find it.
        memo->moveCursor(QTextCursor::Start);
        QTest::keyClicks(memo, QStringLiteral("nota "));
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("nota Korvanix 2.0")));
    }

    void splashSaysLoading()
    {
        // The splash is never shown here: its title, size and labels must be ready once it is
        // constructed.
        TSplashForm splash;
        QCOMPARE(splash.windowTitle(), QStringLiteral(" Cargando ..."));
        QCOMPARE(splash.size(), QSize(199, 74));
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Cargando"));
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Por favor, espere..."));
    }

    void sponsorAddressCopied()
    {
        FakeToolHost host;
        Tconsupermiso sponsor(host);
        QCOMPARE(sponsor.size(), QSize(568, 481));
        auto *address = sponsor.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QCOMPARE(address->text(), Deployment::sponsorUrl());
        QVERIFY(address->isReadOnly());
        // Other text is put on the clipboard first, so the final comparison can pass only if the
        // button really copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("otra cosa"));
        auto *copy = sponsor.findChild<QPushButton *>(QStringLiteral("SpeedButton1"));
        QCOMPARE(copy->text(), QStringLiteral("Copiar dirección al portapapeles"));
        copy->click();
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), Deployment::sponsorUrl());
    }
};

// Widgets and the clipboard need a full GUI application, so the guiless main would not do.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
