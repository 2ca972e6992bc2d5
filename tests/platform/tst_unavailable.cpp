/*
 * Asks each factory function for its service and checks the answer given without an X server:
 * false, -1, window 0, an empty list or nullopt. The services are created inside the tests and
 * share no state.
 */
#include "platform/DesktopTweaks.h"
#include "platform/DesktopWindows.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowProbe.h"

#include <QTest>

// Without X11 (here the offscreen platform) every service fails cleanly instead of crashing.
class UnavailableTest : public QObject
{
    Q_OBJECT

private slots:
    void everyServiceReportsItselfUnavailable()
    {
        QVERIFY(!createGlobalHotKeys()->registerHotKey(555, Qt::AltModifier, Qt::Key_C));
        auto tweaks = createDesktopTweaks();
        // -1 lies outside the 0 to 100 range of real volumes, so it can't be mistaken for a silent
        // bell.
        QCOMPARE(tweaks->bellVolume(), -1);
        QVERIFY(!tweaks->setBellVolume(50));
        QVERIFY(!tweaks->setDesktopIconsVisible(false));
        auto input = createSyntheticInput();
        QVERIFY(!input->run({InputAction::leftClick()}));
        QVERIFY(!input->cursorPosition());
        auto probe = createWindowProbe();
        QCOMPARE(probe->windowAt(QPoint(1, 1)), WindowId(0));
        QVERIFY(!probe->pixel(QPoint(1, 1)));
        auto windows = createDesktopWindows();
        QVERIFY(windows->topLevelWindows().isEmpty());
        QVERIFY(!windows->requestClose(1));
    }

    void selectionCannotBeReadAndSaysSoAtOnce()
    {
        // Starts with a text, so ending at nullopt proves that the callback ran. No event loop
        // turns before the comparison, so it must have run inside fetch().
        std::optional<QString> text = QStringLiteral("unset");
        createSelectionText()->fetch(
            QPoint(1, 1), [&](const std::optional<QString> &selected) { text = selected; });
        QCOMPARE(text, std::nullopt);
    }
};

QTEST_MAIN(UnavailableTest)
#include "tst_unavailable.moc"
