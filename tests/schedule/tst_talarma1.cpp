/*
 * Drives the Talarma1 window through its own widgets, on a private message bus, and checks what
 * the user is told and which logind calls go out. A typical test builds a Fixture, sets the clock
 * with at(), fills the boxes and ticks the activation box with arm(), then calls tick() to run one
 * timer event and the action it queued. The clock, hang-up and sound objects are handed over to
 * the window, while the fixture keeps raw pointers to steer and read them. The bus and the history
 * folder are shared by the whole run, so initTestCase must come first, and a test that replaces a
 * bus method puts a working one back.
 */
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "FakeToolHost.h"
#include "PrivateSystemBus.h"
#include "schedule/ActionHistory.h"
#include "schedule/AlarmSound.h"
#include "schedule/ConnectionHangUp.h"
#include "schedule/Talarma1.h"
#include "schedule/WallClock.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Compared whole with the text the prompter received, so a change of wording in the window has to
// be made here as well.
const QString NoTime =
    QStringLiteral("Debes poner una hora a la que quieres que se active el VIGILIA");
const QString BadFollowUp =
    QStringLiteral("La opción numérica marcada para la opción 7 es incorrecta");
const QString Alarm = QStringLiteral("Es la hora");
// A fixed day keeps the tests apart from the machine's date; at() counts its daysLater from here,
// so 1 means 15 March 2024.
const QDate Today(2024, 3, 14);

struct FakeClock : WallClock
{
    // Time stands still between calls: it moves when a test assigns moment, usually through at().
    QDateTime now() const override { return moment; }
    QDateTime moment{Today, QTime(9, 0)};
};

struct FakeHangUp : ConnectionHangUp
{
    void hangUpAll() override { ++count; }
    // A count, not a flag, so that a second hang-up on a later tick would show.
    int count = 0;
};

struct FakeSound : AlarmSound
{
    void start() override { playing = true; }
    void stop() override { playing = false; }
    bool playing = false;
};

// Notes whether the alarm was sounding while its box was open.
struct AlarmPrompter : ScriptedPrompter
{
    void message(const QString &text) override
    {
        // The sound is noted before whileOpen runs, because whileOpen may spin the event loop and
        // change things. With no sound set, false is noted.
        ScriptedPrompter::message(text);
        soundingAtMessage << (sound && sound->playing);
        if (whileOpen)
            whileOpen();
    }
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        // Noted before the scripted answer is taken, so a cancelled dialog leaves its entry too.
        openDialogs << caption + QLatin1Char('|') + folder;
        return ScriptedPrompter::openFileName(caption, folder, filter);
    }
    // Not owned: it points at the sound object handed to the window.
    const FakeSound *sound = nullptr;
    QStringList openDialogs;         // caption|folder of each file-open dialog
    std::function<void()> whileOpen; // runs while the box would be open
    QList<bool> soundingAtMessage;
};

// Lets Fixture, which lies outside the test class, reach the bus. It does not own it: initTestCase
// sets it and cleanupTestCase clears it, so no Fixture may be built outside that span.
PrivateSystemBus *systemBus = nullptr;

// A window on the private bus whose clock the test sets and whose ticks the test gives.
struct Fixture
{
    Fixture()
    {
        // Asked before the window exists, because the window's actions send power-off and restart
        // requests over this very connection.
        systemBus->requirePrivate();
        auto ownClock = std::make_unique<FakeClock>();
        auto ownHangUp = std::make_unique<FakeHangUp>();
        auto ownSound = std::make_unique<FakeSound>();
        // The raw pointers must be taken before the moves below; afterwards the unique_ptrs are
        // null and get() would give nothing.
        clock = ownClock.get();
        hangUp = ownHangUp.get();
        sound = ownSound.get();
        prompter.sound = sound;
        window = std::make_unique<Talarma1>(
            host, Talarma1::Services{systemBus->connection(), std::move(ownClock),
                                     std::move(ownHangUp), std::move(ownSound)});
        // Showing the window is what starts Timer1; realClockTicksEverySecond checks that it is
        // idle until then.
        window->show();
        // The timer keeps running, but only the test's ticks reach the clock in time.
        timer()->setInterval(24 * 3600 * 1000);
        // The bus outlives each fixture, so calls recorded during earlier tests would otherwise
        // turn up in this one's lists.
        systemBus->clearCalls();
    }

    // Finds a control by type and object name at whatever depth in the window. A wrong name ends
    // the whole run through qFatal, which is why callers use the result without a null check.
    template <typename Control> Control *get(const QString &name) const
    {
        auto *control = window->findChild<Control *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QTimer *timer() const { return get<QTimer>(QStringLiteral("Timer1")); }
    QCheckBox *armed() const { return get<QCheckBox>(QStringLiteral("activador")); }
    // The number is the one the follow-up box uses too: action(5) finds RadioButton5, the alarm.
    QRadioButton *action(int number) const
    {
        return get<QRadioButton>(QStringLiteral("RadioButton%1").arg(number));
    }
    // Moves the clock but wakes nothing; the window notices at its next tick. For example at(14,
    // 29, 59, 1) is one second before 14:30 on the following day.
    void at(int hour, int minute, int second = 0, int daysLater = 0)
    {
        clock->moment = QDateTime(Today.addDays(daysLater), QTime(hour, minute, second));
    }
    // The activation box comes last because checking it makes the window read the other controls.
    // Qt signals no change when a checked box is checked again, so a second arm() needs the window
    // to have disarmed itself or been disarmed first. The follow-up is judged whichever option is
    // selected, hence a valid default of 2.
    void arm(const QString &time, int number, const QString &followUp = QStringLiteral("2"))
    {
        get<QLineEdit>(QStringLiteral("MaskEdit1"))->setText(time);
        get<QLineEdit>(QStringLiteral("Edit2"))->setText(followUp);
        action(number)->setChecked(true);
        armed()->setChecked(true);
    }
    // One timer event, then what it left for the event loop (the action it fired).
    void tick() const
    {
        // QTimer::timeout is a private signal that cannot be emitted from here, so it is invoked
        // by name. The direct connection makes it fire before the call returns; sendPostedEvents
        // then delivers the calls queued for the window, without letting unrelated events run. A
        // failed QVERIFY here leaves tick() but not the test that called it.
        QVERIFY(QMetaObject::invokeMethod(timer(), "timeout", Qt::DirectConnection));
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    }
    // True after any box that went through message(), the alarm's own included.
    bool warningsShown() const { return !prompter.messages.isEmpty(); }

    FakeToolHost host;
    AlarmPrompter prompter;
    FakeClock *clock = nullptr;
    FakeHangUp *hangUp = nullptr;
    FakeSound *sound = nullptr;
    // Declared last and therefore destroyed first, while the host and the prompter are still
    // alive.
    std::unique_ptr<Talarma1> window;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, each once per row of its _data
// function. State that outlives a test is the bus with its methods and the history file under
// m_state.
class TestTalarma1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the default locale, so that results do not follow the settings of the machine
        // running the tests.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // Checked before the path is used: a folder that could not be made has an empty path, and
        // an empty XDG_STATE_HOME counts as unset, which would point at the user's own state
        // folder.
        QVERIFY(m_state.isValid());
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8()); // where the history is kept
        m_bus = std::make_unique<PrivateSystemBus>();
        // An empty string means success and anything else is the reason for failure; addMethod
        // answers in the same way.
        const QString failure = m_bus->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_bus->requirePrivate();
        systemBus = m_bus.get();
    }
    void cleanupTestCase()
    {
        // Cleared before the bus goes, so the global never points at a destroyed object.
        systemBus = nullptr;
        m_bus.reset();
    }

    // Pins the starting state other tests lean on: option 5 selected, follow-up 2 and nothing
    // armed.
    void initialWindow()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Vigilia 2.0"));
        QCOMPARE(f.window->size(), QSize(428, 444));
        // The input mask shows its unfilled places as blanks around the colon.
        QCOMPARE(f.get<QLineEdit>("MaskEdit1")->displayText(), QStringLiteral("  :  "));
        QVERIFY(f.action(5)->isChecked());
        QCOMPARE(f.get<QLineEdit>("Edit2")->text(), QStringLiteral("2"));
        QVERIFY(!f.armed()->isChecked());
        QVERIFY(f.get<QLabel>("tapadera")->isVisible());
        QCOMPARE(f.get<QLabel>("tapadera")->text(), QString(58, QLatin1Char('-')));
        QVERIFY(!f.get<QLabel>("a1")->isVisible());
        // Activation shows the target time (midnight until armed) and starts the clock.
        QCOMPARE(f.get<QLabel>("Label4")->text(), QStringLiteral("00:00:00"));
        QCOMPARE(f.get<QLabel>("Label1")->text(), QStringLiteral("09:00:00"));
        QVERIFY(f.timer()->isActive());
    }

    void realClockTicksEverySecond()
    {
        FakeToolHost host;
        // Built by hand because Fixture would bring a fake clock and stretch the timer's interval
        // to a day.
        Talarma1 window(host, {systemBus->connection(), std::make_unique<SystemWallClock>(),
                               std::make_unique<FakeHangUp>(), std::make_unique<FakeSound>()});
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
        window.show();
        QSignalSpy ticks(timer, &QTimer::timeout);
        // Returns at the first tick; 2500 ms leaves room for one that comes late on a busy
        // machine.
        QVERIFY(ticks.wait(2500));
        const auto shown =
            QTime::fromString(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                              QStringLiteral("HH:mm:ss"));
        // The label was written at the tick and is read a moment later, so up to two seconds of
        // difference are accepted.
        QVERIFY(qAbs(shown.secsTo(QTime::currentTime())) <= 2);
    }

    void armingShowsTheSuiteMustStayOpen()
    {
        Fixture f;
        f.at(14, 0);
        f.arm(QStringLiteral("14:30"), 5);
        QVERIFY(f.armed()->isChecked());
        // Once armed, the label carries the time as typed, without the seconds of the initial
        // 00:00:00.
        QCOMPARE(f.get<QLabel>("Label4")->text(), QStringLiteral("14:30"));
        QVERIFY(f.get<QLabel>("a1")->isVisible());
        QVERIFY(f.get<QLabel>("a2")->isVisible());
        // The row of dashes and the two labels a1 and a2 trade places: arming hides the dashes,
        // disarming brings them back.
        QVERIFY(!f.get<QLabel>("tapadera")->isVisible());
        f.armed()->setChecked(false);
        QVERIFY(!f.get<QLabel>("a1")->isVisible());
        QVERIFY(f.get<QLabel>("tapadera")->isVisible());
        QVERIFY(!f.warningsShown());
    }

    void refusedArming_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("followUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("no time") << ""
                                 << "2" << NoTime;
        // Option 7 is the one that runs the follow-up, so 7 would name itself; the next row's 10
        // lies beyond the nine options.
        QTest::newRow("follow-up 7") << "14:30"
                                     << "7" << BadFollowUp;
        QTest::newRow("follow-up 10") << "14:30"
                                      << "10" << BadFollowUp;
        // An empty box is refused, not taken as 0, which would be valid and mean no follow-up.
        QTest::newRow("empty follow-up") << "14:30"
                                         << "" << BadFollowUp;
        QTest::newRow("hour above 23")
            << "25:00"
            << "2" << ErrorGuard::text(ConvertError(QStringLiteral("'25:00' is not a valid time")));
        // The place left unfilled comes back as a blank, so the message quotes '14:3 ' with five
        // characters.
        QTest::newRow("half-filled")
            << "14:3"
            << "2" << ErrorGuard::text(ConvertError(QStringLiteral("'14:3 ' is not a valid time")));
    }
    // Refused whichever action is selected: the alarm (5) here.
    void refusedArming()
    {
        QFETCH(QString, time);
        QFETCH(QString, followUp);
        QFETCH(QString, message);
        Fixture f;
        // The clock stands inside 14:30, the target of the follow-up rows. A window that had
        // stayed armed despite its message would fire at the tick below and add a second one.
        f.at(14, 30, 10);
        f.arm(time, 5, followUp);
        QCOMPARE(f.prompter.messages, QStringList{message});
        QVERIFY(!f.armed()->isChecked());
        QVERIFY(f.get<QLabel>("tapadera")->isVisible());
        QVERIFY(!f.get<QLabel>("a1")->isVisible());
        f.tick();
        QCOMPARE(f.prompter.messages.size(), 1); // nothing fired
    }

    // Armed at 14:30 during 14:30: fires at the next tick, hidden or not, then stays disarmed.
    void firesWithinTheTargetMinute()
    {
        Fixture f;
        f.at(14, 30, 40);
        f.arm(QStringLiteral("14:30"), 5);
        // Closing the window must not stop its timer, or an alarm set before closing would never
        // sound.
        f.window->close();
        QVERIFY(f.timer()->isActive());
        f.tick();
        QCOMPARE(f.prompter.messages, QStringList{Alarm});
        // The sound has to be on while the box is open and off once it has been answered, which
        // the next line checks.
        QCOMPARE(f.prompter.soundingAtMessage, QList<bool>{true});
        QVERIFY(!f.sound->playing);
        QVERIFY(!f.armed()->isChecked());
        // Still within 14:30, so a window that forgot to disarm would fire again here.
        f.at(14, 30, 41);
        f.tick();
        QCOMPARE(f.prompter.messages.size(), 1);
    }

    void firesTheNextDayOnceTheMinuteHasPassed()
    {
        Fixture f;
        // At 14:31 today's 14:30 is over, so the target is tomorrow's. The ticks at 14:31,
        // 23:59:59 and 14:29:59 the next day stay silent, however far apart they are, because the
        // target is still ahead; the one at 14:30:00 fires.
        f.at(14, 31);
        f.arm(QStringLiteral("14:30"), 5);
        f.tick();
        f.at(23, 59, 59);
        f.tick();
        f.at(14, 29, 59, 1);
        f.tick();
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.armed()->isChecked());
        f.at(14, 30, 0, 1);
        f.tick();
        QCOMPARE(f.prompter.messages, QStringList{Alarm});
        QVERIFY(!f.armed()->isChecked());
    }

    void logindRequests_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("method");
        // A QVariant because the argument's type differs: the power calls carry a boolean,
        // TerminateSession a session name.
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("1 power off") << 1 << "PowerOff" << QVariant(true);
        // Halting leaves today's PCs on with a dead screen: every "apaga" powers off.
        QTest::newRow("2 shut down") << 2 << "PowerOff" << QVariant(true);
        QTest::newRow("3 restart") << 3 << "Reboot" << QVariant(true);
        QTest::newRow("4 forced shut down") << 4 << "PowerOff" << QVariant(true);
        QTest::newRow("8 log off") << 8 << "TerminateSession" << QVariant(QStringLiteral("auto"));
        QTest::newRow("9 hibernate") << 9 << "Hibernate" << QVariant(true);
    }
    void logindRequests()
    {
        QFETCH(int, number);
        QFETCH(QString, method);
        QFETCH(QVariant, argument);
        Fixture f;
        f.at(22, 15, 5);
        f.arm(QStringLiteral("22:15"), number);
        f.tick();
        QVERIFY(!f.armed()->isChecked());
        // The request reaches the bus asynchronously, so the list is polled; its equality also
        // rules out a second call.
        QTRY_COMPARE(systemBus->methods(), QStringList{method});
        QCOMPARE(systemBus->calls().constLast().arguments, QVariantList{argument});
        // Gives a late error reply the time to arrive before checking that the user was told
        // nothing.
        QTest::qWait(100);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A program holding a blocking inhibitor holds the ordinary shutdown back, and the user is
    // told who and why; the forced one goes out regardless.
    void blockingInhibitorIsTold()
    {
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                           "org.freedesktop.login1.Manager", "Inhibit");
        inhibit.setArguments({"shutdown:sleep", "Editor", "unsaved work", "block"});
        const QDBusMessage held = systemBus->connection().call(inhibit);
        QCOMPARE(held.type(), QDBusMessage::ReplyMessage);
        // A logind lock lasts as long as its descriptor stays open, so this object has to live to
        // the end of the test.
        const auto inhibitor = held.arguments().constFirst().value<QDBusUnixFileDescriptor>();
        QVERIFY(inhibitor.isValid());

        Fixture f;
        f.at(22, 15);
        // Options 1, 2, 3 and 9 must all give way to the lock; the forced one, 4, has its own
        // check below.
        const QList<int> numbers{1, 2, 3, 9};
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            // Arming again works because each firing disarmed the window, and with the clock still
            // at 22:15 the next tick fires at once.
            f.arm(QStringLiteral("22:15"), numbers[i]);
            f.tick();
            // Waits for this option's message before arming the next, which keeps the four texts
            // in order.
            QTRY_COMPARE(f.prompter.messages.size(), i + 1);
        }
        // With true, the list includes the ListInhibitors queries that plain methods() leaves out.
        // Four of them and nothing else means that no power request was sent while the lock was
        // held.
        QCOMPARE(systemBus->methods(true), QStringList(4, QStringLiteral("ListInhibitors")));
        const QString held1 = QStringLiteral(": lo impide «Editor» (unsaved work)");
        QCOMPARE(f.prompter.messages,
                 (QStringList{"Vigilia no ha podido apagar el ordenador" + held1,
                              "Vigilia no ha podido apagar el ordenador" + held1,
                              "Vigilia no ha podido reiniciar el ordenador" + held1,
                              "Vigilia no ha podido hibernar el ordenador" + held1}));
        QVERIFY(!f.armed()->isChecked());

        systemBus->clearCalls();
        f.arm(QStringLiteral("22:15"), 4);
        f.tick();
        // Queries are listed here too, so PowerOff standing alone shows that the forced option
        // does not even ask who holds a lock.
        QTRY_COMPARE(systemBus->methods(true), QStringList{"PowerOff"});
        QTest::qWait(100);
        QCOMPARE(f.prompter.messages.size(), 4);
    }

    void refusedRequestIsTold_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("told");
        // The D-Bus error name picks the wording: the two authorization errors give a fixed phrase
        // with the system's text in brackets, while another name shows that text alone.
        QTest::newRow("polkit refuses")
            << "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"
            << "Vigilia no ha podido apagar el ordenador: el sistema no lo ha autorizado (No "
               "puedes)";
        QTest::newRow("access denied")
            << "org.freedesktop.DBus.Error.AccessDenied"
            << "Vigilia no ha podido apagar el ordenador: el sistema no lo ha autorizado (No "
               "puedes)";
        QTest::newRow("logind's own refusal")
            << "org.freedesktop.login1.OperationInProgress"
            << "Vigilia no ha podido apagar el ordenador: No puedes";
    }
    void refusedRequestIsTold()
    {
        QFETCH(QString, error);
        QFETCH(QString, told);
        // Replaces the bus's PowerOff with Python code that raises the row's error, so the refusal
        // travels back as a real D-Bus reply.
        QCOMPARE(systemBus->addMethod(
                     QStringLiteral("PowerOff"), QStringLiteral("b"), QString(),
                     QStringLiteral("raise dbus.exceptions.DBusException('No puedes', name='%1')")
                         .arg(error)),
                 QString());
        Fixture f;
        f.at(22, 15);
        f.arm(QStringLiteral("22:15"), 1);
        f.tick();
        QTRY_COMPARE(f.prompter.messages, QStringList{told});
        QCOMPARE(systemBus->methods(), QStringList{"PowerOff"});
        // Puts back a PowerOff that answers normally, because later tests share this bus.
        QCOMPARE(systemBus->addMethod(QStringLiteral("PowerOff"), QStringLiteral("b")), QString());
    }

    // An inhibitor list of another type is not read (reading it as logind's aborted inside
    // libdbus); logind then decides by its own rules.
    void oddInhibitorListIsNotRead_data()
    {
        // Each row departs from logind's a(ssssuu) in its own way: two fields in place of six, a
        // dictionary in place of an array of structures, and an array where the fifth field should
        // be a number.
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("value");
        QTest::newRow("short entries") << "a(ss)"
                                       << "[('shutdown', 'block')]";
        QTest::newRow("a map") << "a{ss}"
                               << "{'shutdown': 'block'}";
        QTest::newRow("a list inside") << "a(ssssau)"
                                       << "[('shutdown', 'x', 'y', 'block', [1])]";
    }
    void oddInhibitorListIsNotRead()
    {
        QFETCH(QString, signature);
        QFETCH(QString, value);
        QCOMPARE(systemBus->addMethod(QStringLiteral("ListInhibitors"), QString(), signature,
                                      QStringLiteral("ret = ") + value),
                 QString());
        Fixture f;
        f.at(22, 15);
        f.arm(QStringLiteral("22:15"), 1);
        f.tick();
        // The request still goes out although the rows mention a block: a list that cannot be read
        // holds nothing back.
        QTRY_COMPARE(systemBus->methods(), QStringList{"PowerOff"});
        // Restores the usual answer, which gives the locks held on the bus or an empty list if
        // there are none.
        QCOMPARE(systemBus->addMethod(QStringLiteral("ListInhibitors"), QString(),
                                      QStringLiteral("a(ssssuu)"),
                                      QStringLiteral("ret = globals().get('inhibitors', [])")),
                 QString());
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void hangUpThenFollowUpOneTickLater()
    {
        Fixture f;
        // The first tick, at 7:00:30, hangs up, selects option 5 from the follow-up box and leaves
        // the window armed. The second, at 7:00:31, is still inside the target minute and fires
        // the alarm; the third finds nothing armed.
        f.at(7, 0, 30);
        f.arm(QStringLiteral("7:00"), 7, QStringLiteral("5"));
        f.tick();
        QCOMPARE(f.hangUp->count, 1);
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.action(5)->isChecked());
        QVERIFY(f.armed()->isChecked());
        f.at(7, 0, 31);
        f.tick();
        QCOMPARE(f.prompter.messages, QStringList{Alarm});
        QCOMPARE(f.hangUp->count, 1);
        QVERIFY(!f.armed()->isChecked());
        f.at(7, 0, 32);
        f.tick();
        QCOMPARE(f.prompter.messages.size(), 1);
    }

    void hangUpWithFollowUpZeroOnlyHangsUp()
    {
        Fixture f;
        f.at(7, 0, 30);
        // Zero means no follow-up: the window disarms at once and option 7 stays selected.
        f.arm(QStringLiteral("7:00"), 7, QStringLiteral("0"));
        f.tick();
        QCOMPARE(f.hangUp->count, 1);
        QVERIFY(!f.armed()->isChecked());
        QVERIFY(f.action(7)->isChecked());
        f.at(7, 0, 31);
        f.tick();
        QCOMPARE(f.hangUp->count, 1);
        QVERIFY(f.prompter.messages.isEmpty());
        // Time for a stray request to reach the bus before checking that none did.
        QTest::qWait(200);
        QCOMPARE(systemBus->methods(), QStringList());
    }

    void startsProgram_data()
    {
        // Both rows run the same file, whose path contains blanks. Without quotes the whole text
        // is taken as the path; with double quotes, what follows them is passed on as arguments.
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("path with blanks as it stands") << false << "";
        QTest::newRow("quoted path and an argument") << true << "hola mundo";
    }
    void startsProgram()
    {
        QFETCH(bool, quoted);
        QFETCH(QString, arguments);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mis programas")));
        const QString program = dir.filePath(QStringLiteral("mis programas/mi programa"));
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Writes to a .tmp file and renames it, so the marker appears complete and the test cannot
        // read it half written. "$*" joins the arguments with blanks, ready to compare with the
        // row.
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                         .arg(marker)
                         .toUtf8());
        // Closed before it is run: this flushes the text, and Linux refuses to execute a file
        // still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        Fixture f;
        f.get<QLineEdit>("Edit1")->setText(quoted ? "\"" + program + "\" " + arguments : program);
        f.at(12, 0);
        f.arm(QStringLiteral("12:00"), 6);
        f.tick();
        QTRY_VERIFY(QFile::exists(marker));
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(), arguments);
    }

    void programThatCannotStartIsTold_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("told");
        // The message names the program without its arguments, so --uno is missing from the
        // expected text.
        QTest::newRow("missing program")
            << "/no/existe/programa --uno"
            << "Vigilia no ha podido iniciar «/no/existe/programa»: no existe ese programa";
        QTest::newRow("missing command")
            << "orden-que-no-existe-en-ningun-sitio"
            << "Vigilia no ha podido iniciar «orden-que-no-existe-en-ningun-sitio»: no existe "
               "ese programa";
        // Single quotes do not group, so the command splits at the blank in "mis programas" and
        // the program becomes the opening quote plus the path up to "mis".
        QTest::newRow("single quotes")
            << "'%1' hola"
            << "Vigilia no ha podido iniciar «'%2»: no existe ese programa (las comillas simples "
               "no agrupan palabras: usa comillas dobles)";
        QTest::newRow("not executable")
            << "%1"
            << "Vigilia no ha podido iniciar «%1»: no tiene permiso de ejecución";
        QTest::newRow("nothing written")
            << ""
            << "Vigilia no ha podido iniciar el programa: no hay ninguna orden escrita";
    }
    // %1 is a file with a blank in its folder's name; %2 what is left of it before the blank.
    void programThatCannotStartIsTold()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mis programas")));
        const QString file = dir.filePath(QStringLiteral("mis programas/mi programa"));
        QFile plain(file);
        // Creating the file gives it no execute permission, which is what the "not executable" row
        // needs.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString head = dir.filePath(QStringLiteral("mis"));
        if (commandLine.contains(QLatin1String("%1")))
            commandLine = commandLine.arg(file);
        // arg() fills the lowest-numbered marker present, so a text with just %2 takes head. A
        // text with no marker comes back unchanged.
        told = told.contains(QLatin1String("%2")) ? told.arg(head) : told.arg(file);

        Fixture f;
        f.get<QLineEdit>("Edit1")->setText(commandLine);
        f.at(12, 0);
        f.arm(QStringLiteral("12:00"), 6);
        f.tick();
        // Compared without waiting: a program that cannot start is reported before tick() returns.
        QCOMPARE(f.prompter.messages, QStringList{told});
        QVERIFY(!f.armed()->isChecked());
    }

    // A bare name is the program on PATH, whatever the working folder holds under that name.
    void bareNameIsNotTheWorkingFolderFile()
    {
        QTemporaryDir dir;
        // This "true" is empty and not executable, so choosing it over the one on PATH would bring
        // up a message.
        QFile plain(dir.filePath(QStringLiteral("true")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Runs even when a check returns early, and before dir is destroyed, so the process has
        // left the folder by the time it is removed.
        const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });

        Fixture f;
        f.get<QLineEdit>("Edit1")->setText(QStringLiteral("true"));
        f.at(12, 0);
        f.arm(QStringLiteral("12:00"), 6);
        f.tick();
        QCOMPARE(f.prompter.messages, QStringList());
    }

    // The clock keeps ticking while "Es la hora" waits for the user.
    void clockTicksWhileTheAlarmIsOpen()
    {
        Fixture f;
        f.at(14, 30, 40);
        f.arm(QStringLiteral("14:30"), 5);
        QString shownWhileOpen;
        // Runs inside message(), where a real box would be waiting: it moves the clock five
        // seconds on, lets the event loop turn for 200 ms and reads the label a nested tick should
        // have updated.
        f.prompter.whileOpen = [&] {
            f.at(14, 30, 45);
            QTest::qWait(200);
            shownWhileOpen = f.get<QLabel>("Label1")->text();
        };
        f.timer()->setInterval(20); // the real timer fires this time
        // The wait carries the box through to its end before looking again, so shownWhileOpen is
        // filled by the next line. Exactly one message also shows that the ticks during the box
        // did not fire the alarm again.
        QTRY_COMPARE(f.prompter.messages, QStringList{Alarm});
        QCOMPARE(shownWhileOpen, QStringLiteral("14:30:45"));
        QVERIFY(!f.sound->playing);
    }

    // All nine options, with their radio buttons whole, and the captions a screen reader
    // reads with the boxes beside them.
    void everyOptionFitsAndBoxesHaveTheirCaptions()
    {
        Fixture f;
        for (int number = 1; number <= 9; ++number) {
            QRadioButton *option = f.action(number);
            // An option's geometry is in its parent's coordinates, so it can be held against the
            // window's rectangle to show that nothing is cut off.
            QVERIFY2(f.window->rect().contains(option->geometry()), qPrintable(option->text()));
            QVERIFY(option->height() >= option->sizeHint().height());
        }
        const auto *time = f.get<QLineEdit>("MaskEdit1");
        QCOMPARE(time->accessibleName(), QStringLiteral("Hora programada"));
        const auto *followUp = f.get<QLineEdit>("Edit2");
        QCOMPARE(followUp->accessibleName(), QStringLiteral("y después ejecutar la acción número"));
        // The buddy link ties the caption to its box, so the two are offered together.
        QCOMPARE(f.get<QLabel>("Label15")->buddy(), followUp);
        QCOMPARE(f.get<QLineEdit>("Edit1")->accessibleName(), QStringLiteral("Ejecuta aplicación"));
        // An accessible name on a label would be read in place of its visible text, so labels must
        // have none.
        for (const QLabel *label : f.window->findChildren<QLabel *>())
            QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    }

    void warningsOnClick_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("warning");
        // The texts are compared letter by letter, spelling included, so they have to match the
        // window exactly.
        QTest::newRow("forced") << 4
                                << "Atención: apagar el PC con este metodo puede ocasionar "
                                   "pérdidas de datos en los programas abiertos (si tenían que "
                                   "guardar algo antes de ser cerrados no lo harán, se forzará su "
                                   "cerrado).";
        QTest::newRow("hibernate") << 9
                                   << "IMPORTANTE: para que el ordenador se pueda \"Ibernar\", "
                                      "tienes que tener activa la función en windows, en el "
                                      "apartado de \"energía\" y tu PC debe tener esa capacidad";
    }
    void warningsOnClick()
    {
        QFETCH(int, number);
        QFETCH(QString, warning);
        Fixture f;
        // A real click is needed: logindRequests selects 4 and 9 with setChecked and no warning
        // appears. The point lies near the left edge, by the round button, because a radio button
        // ignores clicks beyond its caption.
        QTest::mouseClick(f.action(number), Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(f.action(number)->isChecked());
        QCOMPARE(f.prompter.messages, QStringList{warning});
    }

    // The dialog starts where the last one of the suite was left.
    void selectProgram()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mis juegos")));
        const QString game = dir.filePath(QStringLiteral("mis juegos/juego"));
        Fixture f;
        // The empty answer is a cancelled dialog and changes nothing: the first click leaves Edit1
        // empty and option 5 selected. The second takes the path and moves to option 6. The third
        // is there for the folder it starts in, which must be the one holding the chosen file.
        f.prompter.fileAnswers << QString() << game;
        QPushButton *select = f.get<QPushButton>("SpeedButton2");
        QCOMPARE(select->text(), QStringLiteral("Seleccionar"));
        select->click();
        QVERIFY(f.get<QLineEdit>("Edit1")->text().isEmpty());
        QVERIFY(f.action(5)->isChecked());
        select->click();
        QCOMPARE(f.get<QLineEdit>("Edit1")->text(), game);
        QVERIFY(f.action(6)->isChecked());
        select->click();
        QCOMPARE(f.prompter.openDialogs.size(), 3);
        QVERIFY(f.prompter.openDialogs[0].startsWith(QStringLiteral("Seleccionar aplicación|")));
        QCOMPARE(f.prompter.openDialogs[2], QStringLiteral("Seleccionar aplicación|") +
                                                dir.filePath(QStringLiteral("mis juegos")));
    }

    void abilitiesShownBesideTheirOptions_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<int>>("options");
        QTest::addColumn<QString>("notice");
        QTest::newRow("cannot hibernate")
            << "CanHibernate"
            << "'na'" << QList<int>{9}
            << "este equipo no puede hibernar: no lo admite (sí puede suspender)";
        // Options 1, 2 and 4 all send PowerOff, so one refusal marks the three of them.
        QTest::newRow("policy refuses power off")
            << "CanPowerOff"
            << "'no'" << QList<int>{1, 2, 4}
            << "este equipo no puede apagarse: el sistema no se lo permite a este usuario";
        QTest::newRow("restart asks")
            << "CanReboot"
            << "'challenge'" << QList<int>{3} << "el sistema pedirá autorización";
        QTest::newRow("everything possible") << "CanReboot"
                                             << "'yes'" << QList<int>{} << "";
        // An answer of 100000 characters is treated as if none had come, so no notice is shown.
        QTest::newRow("an answer too long is none") << "CanReboot"
                                                    << "'x' * 100000" << QList<int>{} << "";
    }
    // What logind says this machine cannot do is shown beside the option, whole, in the window.
    void abilitiesShownBesideTheirOptions()
    {
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(QList<int>, options);
        QFETCH(QString, notice);
        QCOMPARE(systemBus->addMethod(method, QString(), QStringLiteral("s"),
                                      QStringLiteral("ret = ") + answer),
                 QString());
        // Declared before the fixture, so the usual 'yes' returns after the window is gone, even
        // when a check fails midway.
        const auto restore = qScopeGuard([&method] {
            systemBus->addMethod(method, QString(), QStringLiteral("s"),
                                 QStringLiteral("ret = 'yes'"));
        });
        Fixture f;
        const QList<int> noticed{1, 2, 3, 4, 9};
        // The answers arrive asynchronously. An expected notice can be waited for; its absence can
        // only be checked after allowing a fair time.
        if (!options.isEmpty())
            QTRY_VERIFY(f.get<QLabel>(QStringLiteral("aviso%1").arg(options[0]))->isVisible());
        else
            QTest::qWait(300);
        for (int number : noticed) {
            auto *label = f.get<QLabel>(QStringLiteral("aviso%1").arg(number));
            const bool shown = options.contains(number);
            QCOMPARE(label->isVisible(), shown);
            if (!shown)
                continue;
            // The notice goes to the label and to the option's accessible description, so a screen
            // reader gets it with the option. The checks after it require the label to start right
            // of the option, inside the window and at its full width.
            QCOMPARE(label->text(), notice);
            QCOMPARE(f.action(number)->accessibleDescription(), notice);
            QVERIFY(f.action(number)->geometry().right() < label->geometry().left());
            QVERIFY(f.window->rect().contains(label->geometry()));
            QVERIFY(label->width() >= label->sizeHint().width());
        }
        // With no notice to make room for, the window keeps its initial size.
        if (options.isEmpty())
            QCOMPARE(f.window->size(), QSize(428, 444));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void lateNotLost_data()
    {
        QTest::addColumn<bool>("sleepSignal");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("passed");
        QTest::newRow("slept, run it") << true << true
                                       << "La hora programada (14:30) pasó mientras el equipo "
                                          "estaba suspendido.";
        QTest::newRow("clock jumped, do not run it")
            << false << false
            << "La hora programada (14:30) pasó sin que Vigilia pudiera atenderla (el equipo "
               "estaba suspendido o se adelantó el reloj).";
    }
    // The armed minute went by while the machine slept: not fired unseen, asked on waking.
    void lateNotLost()
    {
        QFETCH(bool, sleepSignal);
        QFETCH(bool, answer);
        QFETCH(QString, passed);
        Fixture f;
        f.at(14, 0);
        f.arm(QStringLiteral("14:30"), 5);
        // One tick at 14:00 lets the window see a time before the target, so the jump to 16:05
        // passes over 14:30 while it is armed.
        f.tick();
        // Queued beforehand, because the question is asked and answered while the window handles
        // the signal or the tick.
        f.prompter.yesNoAnswers.enqueue(answer);
        if (sleepSignal) {
            // True announces sleep and false tells of waking. The pause lets the first signal
            // arrive while the clock still says 14:00, so the window goes to sleep before its
            // target.
            systemBus->emitPrepareForSleep(true);
            QTest::qWait(100);
            f.at(16, 5);
            systemBus->emitPrepareForSleep(false); // the window looks at once, without a tick
        } else {
            f.at(16, 5);
            f.tick();
        }
        QTRY_COMPARE(
            f.prompter.questions,
            QStringList{passed + QStringLiteral(" ¿Ejecutar ahora «Hacer sonar alarma»?")});
        QVERIFY(!f.armed()->isChecked());
        QTRY_COMPARE(f.prompter.messages, answer ? QStringList{Alarm} : QStringList());
        // The history file gathers records across tests, so the last one is what counts: Fired if
        // the user said yes, Cancelled if not.
        const QList<ActionHistory::Record> kept = ActionHistory().records();
        QCOMPARE(kept.constLast().event,
                 answer ? ActionHistory::Event::Fired : ActionHistory::Event::Cancelled);
        // A minute later the question must not come back, whichever answer was given.
        f.at(16, 6);
        f.tick();
        QCOMPARE(f.prompter.questions.size(), 1);
    }

    // Only logind itself can say the machine woke: the same signal from another program on
    // the bus changes nothing.
    void wakingFromAnotherSenderIsIgnored()
    {
        Fixture f;
        f.at(14, 0);
        f.arm(QStringLiteral("14:30"), 5);
        f.tick();
        // The target has passed but no tick is given, so a question could come from the signal
        // alone.
        f.at(16, 5);
        QDBusMessage forged = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        forged << false;
        // The bus stamps the message with this connection's own name as sender, which is how the
        // window can tell it from logind's.
        QVERIFY(systemBus->connection().send(forged));
        QTest::qWait(300);
        QVERIFY(f.prompter.questions.isEmpty());
        QVERIFY(f.armed()->isChecked());
    }

    // Every arming, firing, refusal and cancellation is kept, and shown newest first.
    void historyKeepsWhatHappened()
    {
        // Earlier tests left records in the shared file, and the checks below count from the
        // first.
        QFile::remove(ActionHistory::defaultPath());
        Fixture f;
        f.at(14, 0);
        f.arm(QStringLiteral("14:30"), 5);
        f.armed()->setChecked(false);
        // An empty time gives the Refused record at index 2, with NoTime as its detail.
        f.arm(QString(), 5);
        f.arm(QStringLiteral("14:30"), 5);
        f.at(14, 30, 5);
        f.tick();
        f.get<QLineEdit>("Edit1")->setText(QStringLiteral("/no/existe/programa"));
        f.arm(QStringLiteral("14:30"), 6);
        f.tick();
        using Event = ActionHistory::Event;
        QList<Event> events;
        const QList<ActionHistory::Record> kept = ActionHistory().records();
        for (const ActionHistory::Record &record : kept)
            events << record.event;
        // In order: armed, unticked by hand, refused for lack of a time, armed and fired as an
        // alarm, then armed and fired with the missing program. That last firing adds a Refused
        // record of its own, as the action ran but the program could not start.
        QCOMPARE(events, (QList<Event>{Event::Armed, Event::Cancelled, Event::Refused, Event::Armed,
                                       Event::Fired, Event::Armed, Event::Fired, Event::Refused}));
        QCOMPARE(kept[2].detail, NoTime);
        QCOMPARE(kept[4].action, QStringLiteral("Hacer sonar alarma"));
        QCOMPARE(kept[4].target, QStringLiteral("14:30"));
        QCOMPARE(kept[7].detail, f.prompter.messages.constLast());

        f.get<QPushButton>("historial")->click();
        auto *shown = f.window->findChild<QWidget *>(QStringLiteral("historialVentana"));
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->windowTitle(), QStringLiteral("Historial de Vigilia"));
        const QStringList faults = ScreenReaderWalk::faults(*shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
        auto *rows = shown->findChild<QTreeWidget *>(QStringLiteral("lista"));
        QCOMPARE(rows->topLevelItemCount(), 8);
        // Newest first, so the top row is the eighth record, the program that did not start.
        QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("rechazada"));
        QTemporaryDir dir;
        // The name is given without an ending, and the window has to add .csv.
        f.prompter.fileAnswers.enqueue(dir.filePath(QStringLiteral("vigilia")));
        shown->findChild<QPushButton *>(QStringLiteral("exportar"))->click();
        QFile exported(dir.filePath(QStringLiteral("vigilia.csv")));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Byte for byte the same records the test read back, in the order they were kept.
        QCOMPARE(exported.readAll(), ActionHistory::spreadsheetCsv(kept));
    }

    // A FIFO in the history's place never blocks the clock; the history window says why.
    void historyThatIsNoFileIsSaid()
    {
        const QString path = ActionHistory::defaultPath();
        QFile::remove(path);
        // Makes the folder when this test runs alone and no history has been written yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // mkfifo fails if the path exists, hence the removal above. Opening a FIFO to read
        // normally waits for a writer, so a history opened without a look at its type would stop
        // the alarm.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Declared before the fixture, so the FIFO goes after the window does and later use of the
        // path starts afresh.
        const auto removeFifo = qScopeGuard([&path] { QFile::remove(path); });
        Fixture f;
        f.at(14, 30);
        f.arm(QStringLiteral("14:30"), 5);
        f.tick();
        QCOMPARE(f.prompter.messages, QStringList{Alarm});
        f.get<QPushButton>("historial")->click();
        auto *shown = f.window->findChild<QWidget *>(QStringLiteral("historialVentana"));
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("resumen"))->text(),
                 QStringLiteral("No se ha podido leer %1: no es un archivo normal").arg(path));
        // The firing must not have put a regular file in the FIFO's place.
        QVERIFY(!QFileInfo(path).isFile());
    }

private:
    // Lives as long as the test object, and deletes the folder with the history in it when
    // destroyed.
    QTemporaryDir m_state;
    // The owner of the bus that systemBus points at.
    std::unique_ptr<PrivateSystemBus> m_bus;
};

// The class using Q_OBJECT is declared in this .cpp, so the moc output has to be included after
// it.
QTEST_MAIN(TestTalarma1)
#include "tst_talarma1.moc"
