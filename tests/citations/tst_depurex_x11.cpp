/*
 * Drives the citation remover as a user would: text is put on the clipboard, the xdotool program
 * sends a keystroke to the X server, and the clipboard, the counter label or the window position
 * is read back. Each test builds its own host and window, but the desktop's clipboard is shared,
 * so the tests that read it set their own text first.
 */
#include "citations/Tdepurex.h"

#include "FakeToolHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The remover on a real X server with a window manager: the real Ctrl+X, typed through XTest.
class TestDepurexX11 : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test runs none of the tests below, which need X for the typed keys
    // and the window frames.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void ctrlXCleansTheClipboardInsteadOfCutting()
    {
        FakeToolHost host;
        Tdepurex window(host);
        window.show();
        // Another window with a selection and the focus: Ctrl+X must not cut there.
        QLineEdit other(QStringLiteral("texto seleccionado"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.selectAll();

        QGuiApplication::clipboard()->setText(
            QStringLiteral("Dijo (Mateo 5:3) y (Lucas 6:20) que sí."));
        press(QStringLiteral("ctrl+x"));
        const auto *contador = window.findChild<QLabel *>(QStringLiteral("contador"));
        // The window handles the key only while events are processed, so the counter is waited
        // for; the clipboard can then be compared at once.
        QTRY_COMPARE(contador->text(), QStringLiteral("2"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Dijo  y  que sí."));
        QCOMPARE(other.text(), QStringLiteral("texto seleccionado"));
    }

    // Spanish forms with the option, and the typed Ctrl+Z in the active window undoes once.
    void spanishCitationsAndCtrlZ()
    {
        FakeToolHost host;
        Tdepurex window(host);
        window.show();
        window.findChild<QCheckBox *>(QStringLiteral("espanol"))->setChecked(true);
        const QString text = QStringLiteral("Amaos, cf. Mt 5,3-12; Lc 6,20, y (Jn 3,16) perdonad.");
        QGuiApplication::clipboard()->setText(text);
        press(QStringLiteral("ctrl+x"));
        const auto *contador = window.findChild<QLabel *>(QStringLiteral("contador"));
        QTRY_COMPARE(contador->text(), QStringLiteral("2"));
        // The cf. list with its two books counts as one citation and (Jn 3,16) as the second. The
        // blanks on both sides of the bracket stay, hence two before "perdonad".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Amaos, y  perdonad."));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        press(QStringLiteral("ctrl+z"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("Deshacer"))->isEnabled());
    }

    void slidesIntoTheWorkAreaCorner()
    {
        FakeToolHost host;
        Tdepurex window(host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().bottomRight(), area.bottomRight(), 10000);

        // Moved away and its launcher button pressed again: the launcher shows and raises it.
        window.move(area.topLeft());
        // Without this wait the last check could pass on the old corner position, before the move
        // had taken effect.
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), area.topLeft(), 5000);
        window.show();
        window.raise();
        window.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().bottomRight(), area.bottomRight(), 10000);
    }

private:
    static void press(const QString &keys)
    {
        // A failed check in here returns from press alone; the calling test carries on to its own
        // checks.
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
        QVERIFY(xdotool.waitForFinished(10000));
        QCOMPARE(xdotool.exitCode(), 0);
    }
};

QTEST_MAIN(TestDepurexX11)
#include "tst_depurex_x11.moc"
