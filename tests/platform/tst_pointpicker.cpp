/*
 * Checks the layer that turns one click into a screen point, first alone and then as the clicker
 * window uses it. The first test watches the picker's picked and cancelled signals through a
 * click, Escape and a close. The second gives the window a pointer with no readable position, so
 * that its add-point key has to open a picker, and follows the clicked point into the two
 * coordinate lists.
 */
#include "clicker/Tpulsomatprinc.h"
#include "FakeGlobalHotKeys.h"
#include "FakeSelectionText.h"
#include "FakeSyntheticInput.h"
#include "FakeToolHost.h"
#include "platform/PointPicker.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Recording a point where the pointer's position cannot be read: a layer over the screen that
// takes the click.
class PointPickerTest : public QObject
{
    Q_OBJECT

private:
    // Looks among the application's top-level windows, since the tool window makes the picker
    // itself. Hidden pickers are passed over, so null means that no layer is up.
    static PointPicker *shownPicker()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *picker = qobject_cast<PointPicker *>(window); picker && picker->isVisible())
                return picker;
        }
        return nullptr;
    }

private slots:
    void clickGivesTheScreenPointAndEscapeNothing()
    {
        PointPicker picker;
        QSignalSpy picked(&picker, &PointPicker::picked);
        QSignalSpy cancelled(&picker, &PointPicker::cancelled);
        picker.start();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // The layer must cover the whole screen for a click inside it to map to a screen point: a
        // screen at (0, 0) gives (30, 40) unchanged.
        QCOMPARE(picker.geometry(), picker.screen()->geometry());
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(30, 40));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0][0].toPoint(), picker.screen()->geometry().topLeft() + QPoint(30, 40));
        QVERIFY(!picker.isVisible());

        picker.start();
        QTest::keyClick(&picker, Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
        picker.start();
        picker.close(); // the desktop took it away
        QCOMPARE(cancelled.size(), 2);
        // Neither Escape nor closing may report a point, so the count is still the one from the
        // click.
        QCOMPARE(picked.size(), 1);
    }

    void pulsomatRecordsTheClickedPoint()
    {
        FakeToolHost host;
        auto keys = std::make_unique<FakeGlobalHotKeys>();
        // Taken before the pointer is moved into the window, so that the test can still press
        // keys.
        FakeGlobalHotKeys &fake = *keys;
        auto input = std::make_unique<FakeSyntheticInput>();
        input->cursor = std::nullopt; // as on Wayland
        Tpulsomatprinc window(
            host, nullptr,
            {std::move(keys), std::move(input), std::make_unique<FakeSelectionText>()});
        window.show();
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activation);
        // press() is false for an id that is not registered, so this also checks that the window
        // has claimed the key by now.
        QVERIFY(fake.press(Tpulsomatprinc::addPointKey));
        PointPicker *picker = shownPicker();
        QVERIFY(picker);
        QVERIFY(fake.press(Tpulsomatprinc::addPointKey)); // no second layer
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(300, 200));

        auto *corx = window.findChild<QListWidget *>(QStringLiteral("corx"));
        auto *cory = window.findChild<QListWidget *>(QStringLiteral("cory"));
        QCOMPARE(corx->count(), 1);
        // The lists hold screen coordinates, so the screen's own origin is added to the clicked
        // position.
        const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
        QCOMPARE(corx->item(0)->text(), QString::number(origin.x() + 300));
        QCOMPARE(cory->item(0)->text(), QString::number(origin.y() + 200));
        QTRY_VERIFY(!shownPicker());
    }
};

QTEST_MAIN(PointPickerTest)
#include "tst_pointpicker.moc"
