/*
 * Drives the Tdepurex window through a fake of the global hot keys: a press of key 555 takes the
 * clipboard text, removes its citations, puts the result back and shows the count. Further tests
 * cover the Spanish option, the single undo, a refused key and the slide into the screen corner,
 * which a timer moves on step by step. init() builds a new window for each test and cleanup()
 * destroys it. The clipboard belongs to the application and outlives them, so each test that
 * captures first sets its own content.
 */
#include "citations/CitationCapture.h"
#include "citations/CornerSlide.h"
#include "citations/Tdepurex.h"

#include "FakeGlobalHotKeys.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// The two captions differ only in the blank at the end, which is enough to tell whether a capture
// has run since the window was made.
const QString captionBefore = QStringLiteral("Parentesis con citas bíblicas eliminadas: ");
const QString captionAfter = QStringLiteral("Parentesis con citas bíblicas eliminadas:");

// Hot keys that outlive nothing: what they release is written down outside them.
class ReleaseRecorder : public FakeGlobalHotKeys
{
public:
    // Keeps a reference, so the list must outlive this object.
    explicit ReleaseRecorder(QList<int> &released) : m_released(released) {}
    void unregisterHotKey(int id) override
    {
        m_released.append(id);
        FakeGlobalHotKeys::unregisterHotKey(id);
    }

private:
    QList<int> &m_released;
};

} // namespace

class TestDepurex : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The window takes ownership of the fake, so its address is noted before the move. The
        // pointer is good only as long as m_window lives.
        auto hotKeys = std::make_unique<FakeGlobalHotKeys>();
        m_hotKeys = hotKeys.get();
        m_window = std::make_unique<Tdepurex>(m_host, std::move(hotKeys));
    }
    // Destroys the fake along with the window; m_hotKeys dangles until the next init().
    void cleanup() { m_window.reset(); }

    void startsWithCtrlXAndItsTexts()
    {
        // The constructor itself registers Ctrl+X, under the id 555 that the tests press later.
        QCOMPARE(m_hotKeys->registered.value(555),
                 (FakeGlobalHotKeys::Key{Qt::ControlModifier, Qt::Key_X}));
        QCOMPARE(m_window->windowTitle(), QStringLiteral(" Depurex 0.1beta"));
        // 325 x 48, wider only where the desktop's font needs it, higher by the notice that
        // Ctrl+X is taken and by the row of the Spanish option and the undo button.
        QVERIFY(m_window->width() >= 325);
        QLabel *notice = label("avisoCtrlX");
        // The window is not shown yet, so isVisible() would be false for all its children;
        // isHidden() tells only whether the label itself was hidden.
        QVERIFY(!notice->isHidden());
        QCOMPARE(notice->text(), QStringLiteral("Hasta que se cierre Korvanix, Ctrl+X es de "
                                                "Depurex en todos los programas: en ellos ya no "
                                                "corta."));
        QVERIFY(notice->geometry().top() > label("Label1")->geometry().bottom());
        const QRect options = m_window->findChild<QCheckBox *>("espanol")->geometry();
        // QRect::bottom() is the last row inside the rectangle, so + 3 leaves two free rows: a
        // notice ending at row 60 puts the options at row 63.
        QCOMPARE(options.top(), notice->geometry().bottom() + 3);
        // The + 1 turns the last row of the options into the first one below them; 4 and 20 more
        // make the height.
        QCOMPARE(m_window->height(), options.bottom() + 1 + 4 + 20);
        QVERIFY(!m_window->findChild<QCheckBox *>("espanol")->isChecked());
        QVERIFY(!m_window->findChild<QPushButton *>("Deshacer")->isEnabled());
        QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(label("Label1")->text(), captionBefore);
        QCOMPARE(label("contador")->text(), QStringLiteral("0"));
        QCOMPARE(label("Panel1")->text(),
                 QStringLiteral(
                     "Pulsar las teclas \"Ctrl + X\"  para procesar el texto del portapapeles."));
        // The slide timer exists from the start but runs only once the window is shown.
        QCOMPARE(timer()->interval(), 50);
        QVERIFY(!timer()->isActive());
    }

    void releasesTheKeyWhenGone()
    {
        // Declared outside the inner block, so it can still be read after the window and its hot
        // keys are gone. The window from init() has a fake of its own, so the two registrations of
        // 555 do not meet.
        QList<int> released;
        {
            Tdepurex window(m_host, std::make_unique<ReleaseRecorder>(released));
            QVERIFY(released.isEmpty());
        }
        // Compares the whole list: the key is released exactly once, and no other id with it.
        QCOMPARE(released, QList<int>{555});
    }

    void capture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("count");
        QTest::newRow("Mateo and Lucas") << "Dijo (Mateo 5:3) y (Lucas 6:20) que sí."
                                         << "Dijo  y  que sí."
                                         << "2";
        QTest::newRow("Compárese con") << "Así (Compárese con Is 1:1)."
                                       << "Así ."
                                       << "1";
        // Only the capital form is an entry; the match heeds case.
        QTest::newRow("compárese con stays") << "Así (compárese con Is 1:1)."
                                             << "Así (compárese con Is 1:1)."
                                             << "0";
        QTest::newRow("blank after the opener stays") << "Así ( Mt 5:3)."
                                                      << "Así ( Mt 5:3)."
                                                      << "0";
        QTest::newRow("two citations, one parenthesis") << "Así (Mt 5:3; Lu 6:20) es."
                                                        << "Así  es."
                                                        << "1";
    }

    void capture()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(QString, count);
        QGuiApplication::clipboard()->setText(text);
        // The press must succeed, which also shows that the key was registered. The capture is
        // done by the time it returns, so the clipboard can be compared at once.
        QVERIFY(m_hotKeys->press(555));
        QCOMPARE(QGuiApplication::clipboard()->text(), cleaned);
        QCOMPARE(label("contador")->text(), count);
        QVERIFY(!label("contador")->isHidden());
        QCOMPARE(label("Label1")->text(), captionAfter);
    }

    void countShowsTheLastCaptureOnly()
    {
        QGuiApplication::clipboard()->setText("(Mt 1) (Mt 2)");
        QVERIFY(m_hotKeys->press(555));
        QCOMPARE(label("contador")->text(), QStringLiteral("2"));
        // The second capture must show 1, not 3: the count starts anew with every press.
        QGuiApplication::clipboard()->setText("(Mt 3)");
        QVERIFY(m_hotKeys->press(555));
        QCOMPARE(label("contador")->text(), QStringLiteral("1"));
    }

    // The Spanish forms go only with the option; the count adds both kinds.
    void spanishCitationsWithTheOption()
    {
        const QString text =
            QStringLiteral("Dijo (Mateo 5:3) y creó el mundo (Gn 1,1), cf. Lc 6,20.");
        QGuiApplication::clipboard()->setText(text);
        QVERIFY(m_hotKeys->press(555));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Dijo  y creó el mundo (Gn 1,1), cf. Lc 6,20."));
        QCOMPARE(label("contador")->text(), QStringLiteral("1"));
        // Now " (Gn 1,1)" goes with the blank before it, and ", cf. Lc 6,20" with its comma. Those
        // two and "(Mateo 5:3)" make 3.
        m_window->findChild<QCheckBox *>("espanol")->setChecked(true);
        // The first press left its cleaned text on the clipboard, so the full text has to be set
        // again.
        QGuiApplication::clipboard()->setText(text);
        QVERIFY(m_hotKeys->press(555));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Dijo  y creó el mundo."));
        QCOMPARE(label("contador")->text(), QStringLiteral("3"));
    }

    // "Deshacer" and Ctrl+Z put back the text of before the latest cleaning, once; a capture
    // that changed nothing leaves nothing to undo.
    void undoPutsBackTheTextOnce()
    {
        auto *undo = m_window->findChild<QPushButton *>("Deshacer");
        QGuiApplication::clipboard()->setText(QStringLiteral("Uno (Mt 1:1) dos"));
        QVERIFY(m_hotKeys->press(555));
        QVERIFY(undo->isEnabled());
        undo->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Uno (Mt 1:1) dos"));
        QVERIFY(!undo->isEnabled());
        // Fresh text shows whether a second undo acts: the button is disabled now, so click() does
        // nothing and this text must stay.
        QGuiApplication::clipboard()->setText(QStringLiteral("otro texto"));
        undo->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("otro texto"));

        QVERIFY(m_hotKeys->press(555)); // nothing removed
        QVERIFY(!undo->isEnabled());

        // Key sequences need an active window to reach the shortcut; the clicks above worked
        // without showing it.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QGuiApplication::clipboard()->setText(QStringLiteral("Tres (Lucas 2:1)"));
        QVERIFY(m_hotKeys->press(555));
        QTest::keySequence(m_window.get(), QKeySequence::Undo);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Tres (Lucas 2:1)"));
        // The undo was used up by the first Ctrl+Z, so the second must leave this newer text
        // alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("después"));
        QTest::keySequence(m_window.get(), QKeySequence::Undo);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("después"));
    }

    void clipboardWithoutTextIsKept()
    {
        // The clipboard takes ownership of the object in setMimeData(), so it is not deleted here.
        auto *picture = new QMimeData;
        picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QGuiApplication::clipboard()->setMimeData(picture);
        QVERIFY(m_hotKeys->press(555));
        // The capture does run, as the changed caption shows, but with nothing to count.
        QCOMPARE(label("contador")->text(), QStringLiteral("0"));
        QCOMPARE(label("Label1")->text(), captionAfter);
        const QMimeData *held = QGuiApplication::clipboard()->mimeData();
        QVERIFY(held && held->hasFormat(QStringLiteral("image/png")));
        // Writing an empty cleaned text back would have replaced the picture.
        QVERIFY(!held->hasText());
    }

    void otherHotKeysAreIgnored()
    {
        QGuiApplication::clipboard()->setText("(Mt 1)");
        // The signal is emitted directly with an id that is not the window's. The unchanged
        // caption shows that no capture ran at all, not merely that nothing was removed.
        emit m_hotKeys->activated(556);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(Mt 1)"));
        QCOMPARE(label("Label1")->text(), captionBefore);
    }

    void refusedKeyIsSilent()
    {
        // Made before the window, because the refused registration already happens in its
        // constructor.
        ScriptedPrompter prompter;
        auto hotKeys = std::make_unique<FakeGlobalHotKeys>();
        // Has to be set before the fake is handed over, for the same reason.
        hotKeys->refused.insert(555);
        FakeGlobalHotKeys *fake = hotKeys.get();
        Tdepurex window(m_host, std::move(hotKeys));
        // One attempt only: a refusal is not followed by another try.
        QCOMPARE(fake->registrations, 1);
        QVERIFY(!fake->press(555));
        QVERIFY(prompter.messages.isEmpty());
        // Without the key there is nothing to tell: the options follow the count.
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("avisoCtrlX"))->isHidden());
        const QRect options = window.findChild<QCheckBox *>("espanol")->geometry();
        // The hidden notice takes no room: the options keep the same distance, now measured from
        // the caption instead.
        QCOMPARE(options.top(),
                 window.findChild<QLabel *>(QStringLiteral("Label1"))->geometry().bottom() + 3);
        QCOMPARE(window.height(), options.bottom() + 1 + 4 + 20);
    }

    void tooLargeLength()
    {
        // The limit itself is already too large: 2147483599 is the last length accepted, 47 below
        // the greatest 32-bit int before the last step of one.
        QVERIFY(!CitationCapture::isTooLarge(2147483599));
        QVERIFY(CitationCapture::isTooLarge(2147483600));
    }

    void slideSteps_data()
    {
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QPoint>("next");
        const QPoint corner(1000, 900);
        // A step adds 50 across and 60 down while the corner lies ahead.
        QTest::newRow("far") << QPoint(100, 200) << QPoint(150, 260);
        // The step is not shortened near the corner: 990 + 50 = 1040 passes 1000, and 880 + 60 =
        // 940 passes 900. The next row brings such a point back to the corner exactly.
        QTest::newRow("overshoots") << QPoint(990, 880) << QPoint(1040, 940);
        QTest::newRow("put back") << QPoint(1040, 940) << corner;
        // Each axis moves on its own: x is already at 1000 and stays, while y goes from 100 to
        // 160.
        QTest::newRow("one side there") << QPoint(1000, 100) << QPoint(1000, 160);
        QTest::newRow("there") << corner << corner;
    }

    void slideSteps()
    {
        QFETCH(QPoint, current);
        QFETCH(QPoint, next);
        QCOMPARE(CornerSlide::step(current, QPoint(1000, 900)), next);
    }

    void slidesIntoTheCornerWhenShown()
    {
        m_window->show();
        QVERIFY(timer()->isActive());
        // The timer must stop by itself. Ten seconds hold 200 ticks of 50 ms, which at one step a
        // tick is 10,000 pixels across.
        QTRY_VERIFY_WITH_TIMEOUT(!timer()->isActive(), 10000);
        // The available area leaves out panels and docks, and the frame counts as part of the
        // window, so it is the outer edge that has to touch the corner.
        const QRect area = m_window->screen()->availableGeometry();
        QCOMPARE(m_window->frameGeometry().bottomRight(), area.bottomRight());

        // Hidden and moved away, the window must slide again when it is next shown, not only the
        // first time.
        m_window->hide();
        m_window->move(area.topLeft());
        m_window->show();
        QVERIFY(timer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry().bottomRight(), area.bottomRight(),
                                  10000);
    }

    // The launcher shows and raises a window it has already made: every press slides it back
    // into the corner, also when it is still shown elsewhere.
    void slidesAgainAtEveryPress()
    {
        m_window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!timer()->isActive(), 10000);
        const QRect area = m_window->screen()->availableGeometry();
        m_window->move(area.topLeft());
        // A move alone does not start the slide; the calls below have to.
        QVERIFY(!timer()->isActive());
        // The window is still visible, so show() sends no new show event; a slide started from
        // that event alone would not run here.
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        QVERIFY(timer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry().bottomRight(), area.bottomRight(),
                                  10000);
    }

private:
    // Finds a label by its object name, so renaming one in the window breaks these tests. Without
    // a match the result is null.
    QLabel *label(const char *name) const
    {
        return m_window->findChild<QLabel *>(QString::fromLatin1(name));
    }
    QTimer *timer() const { return m_window->findChild<QTimer *>(QStringLiteral("Timer1")); }

    // Declared before m_window and so destroyed after it, since the window is built on this host.
    FakeToolHost m_host;
    // Not owned: it points into the window made by init().
    FakeGlobalHotKeys *m_hotKeys = nullptr;
    std::unique_ptr<Tdepurex> m_window;
};

// Widgets and the clipboard need a full QApplication, unlike the tests that run without a GUI.
QTEST_MAIN(TestDepurex)
#include "tst_depurex.moc"
