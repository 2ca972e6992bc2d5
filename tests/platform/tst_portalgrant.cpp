/*
 * Runs PortalSyntheticInput against a mock portal frontend and checks the persistence options it
 * sends and the token it leaves behind. In each test a row is turned into JSON parameters for
 * Frontend and a starting token for Store, and click() joins the two for one run of input. The
 * outcome is then read from both ends: the SelectDevices calls the mock recorded and the values
 * the store was given. Frontend::started has to be compared with an empty string before clicking,
 * as it is the one sign that the bus and the mock came up.
 */
#include "DBusMockBus.h"
#include "platform/portal/PortalSyntheticInput.h"
#include "platform/portal/PortalVersions.h"

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The remote desktop's grant, kept and reused where the portal offers persistence. Debian 12's
// frontend offers none, so a frontend of our own stands in for it on a private bus.
class PortalGrantTest : public QObject
{
    Q_OBJECT

private:
    // Owns the bus and the mock for one test row. A constructor has no result to return, so the
    // error text stays in `started`, where empty means success.
    struct Frontend
    {
        DBusMockBus bus{QStringLiteral("korvanix-grant-test")};
        QString started;

        explicit Frontend(const QJsonObject &parameters)
        {
            started = bus.startBus();
            // Without a bus there is no address to give the mock, so the first error is kept and
            // the mock is not started.
            if (!started.isEmpty())
                return;
            // The mock finds its session bus through the environment. Pointing that variable at
            // the private bus keeps it off the bus of the desktop that runs the test.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
            started = bus.startMock(
                {QStringLiteral("--template"),
                 QStringLiteral(KVX_REMOTE_FRONTEND_DIR "/korvanix_remote_frontend.py"),
                 QStringLiteral("-p"),
                 QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact))},
                environment, QStringLiteral("org.freedesktop.portal.Desktop"));
        }

        /// The options of every SelectDevices, oldest first.
        QList<QVariantMap> devicesAsked() const
        {
            QList<QVariantMap> asked;
            for (const DBusMockBus::Call &call :
                 bus.calls(QStringLiteral("org.freedesktop.portal.Desktop"),
                           QStringLiteral("/org/freedesktop/portal/desktop"))) {
                // The mock records other calls on the same object too. SelectDevices takes the
                // session handle first and its options second, hence argument 1; the cast unpacks
                // a map that may still be in D-Bus form.
                if (call.method == QLatin1String("SelectDevices"))
                    asked << qdbus_cast<QVariantMap>(call.arguments.value(1));
            }
            return asked;
        }
    };

    /// A settings file in memory: what it holds and every value written to it.
    struct Store
    {
        QString held;
        // The whole history, because a bad value written and then overwritten would not show in
        // `held`.
        QStringList saved;

        GrantStore store()
        {
            // The reader comes first, then the writer. Both capture `this`, so the Store has to
            // stay where it is for as long as the input may call them; click() holds it by
            // reference and its input is local.
            return {[this] { return held; },
                    [this](const QString &token) {
                        held = token;
                        saved << token;
                    }};
        }
    };

    // Builds a new input for each call, so nothing but the Store carries a grant into the run. The
    // version is read from the mock, which lets a row choose it through the "version" parameter.
    static bool click(Frontend &frontend, Store &store)
    {
        PortalSyntheticInput input(
            frontend.bus.connection(),
            PortalVersions(frontend.bus.connection()).version(PortalVersions::remoteDesktop),
            10000);
        // Has to come before run(), which is where the devices are asked for.
        input.setGrantStore(store.store());
        return input.run({InputAction::moveTo(QPoint(10, 10)), InputAction::leftClick()});
    }

private slots:
    void grantIsAskedForKeptAndReused_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("held");     // in the settings file before
        QTest::addColumn<bool>("persistence"); // persist_mode and the held token sent
        QTest::addColumn<QString>("kept");     // in the settings file after
        // The same text as the "token" parameter in the test below; the two must be changed
        // together.
        const QString given = QStringLiteral("1f0e7a52-3c4d-4b6e-9f80-a1b2c3d4e5f6");
        QTest::newRow("first grant") << 2 << QString() << true << given;
        // The held token is sent, yet the new one takes its place in the store.
        QTest::newRow("restored") << 2 << QStringLiteral("0a1b2c3d-old") << true << given;
        // Version 1 refuses persistence, and the whole start with it.
        QTest::newRow("version 1")
            << 1 << QStringLiteral("0a1b2c3d-old") << false << QStringLiteral("0a1b2c3d-old");
    }

    void grantIsAskedForKeptAndReused()
    {
        QFETCH(int, version);
        QFETCH(QString, held);
        QFETCH(bool, persistence);
        QFETCH(QString, kept);
        Frontend frontend(
            {{QStringLiteral("version"), version},
             {QStringLiteral("token"), QStringLiteral("1f0e7a52-3c4d-4b6e-9f80-a1b2c3d4e5f6")}});
        QCOMPARE(frontend.started, QString());
        Store store{held, {}};
        QVERIFY(click(frontend, store));

        const QList<QVariantMap> asked = frontend.devicesAsked();
        // Also guards the index below: with no call recorded there is no first element.
        QCOMPARE(asked.size(), 1);
        const QVariantMap &devices = asked[0];
        QCOMPARE(devices.contains(QStringLiteral("persist_mode")), persistence);
        if (persistence) {
            // The portal expects an unsigned integer on the bus. A signed 2 would pass the
            // toUInt() comparison, so the type is checked by itself.
            QCOMPARE(devices.value(QStringLiteral("persist_mode")).metaType(),
                     QMetaType::fromType<uint>());
            QCOMPARE(devices.value(QStringLiteral("persist_mode")).toUInt(), 2u);
        }
        // With nothing held the key must be absent, not sent empty: "first grant" gives true &&
        // false, so no restore_token.
        QCOMPARE(devices.contains(QStringLiteral("restore_token")), persistence && !held.isEmpty());
        if (devices.contains(QStringLiteral("restore_token"))) {
            QCOMPARE(devices.value(QStringLiteral("restore_token")).metaType(),
                     QMetaType::fromType<QString>());
            QCOMPARE(devices.value(QStringLiteral("restore_token")).toString(), held);
        }
        QCOMPARE(store.held, kept);
        // Writing back the same token would leave `held` looking untouched, so the history must
        // show no write at all.
        if (!persistence)
            QVERIFY(store.saved.isEmpty());
    }

    // A grant the desktop no longer honours is forgotten and asked for once afresh; the user's
    // own no is not retried.
    void refusedGrantIsDroppedAndAskedOnceAgain_data()
    {
        QTest::addColumn<QString>("refusal"); // a parameter of the frontend
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("kept");
        QTest::newRow("token refused") << "refuse_token" << true << 2 << "nuevo-1234";
        QTest::newRow("every start fails") << "fail" << false << 2 << "";
        // One attempt only, and the old token survives, unlike in the row above, where two failed
        // starts leave the store empty.
        QTest::newRow("user says no") << "refuse" << false << 1 << "caducado-0000";
    }

    void refusedGrantIsDroppedAndAskedOnceAgain()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, clicked);
        QFETCH(int, attempts);
        QFETCH(QString, kept);
        QJsonObject parameters{{QStringLiteral("token"), QStringLiteral("nuevo-1234")}};
        // "refuse_token" is a plain switch, while "fail" and "refuse" take a list of the methods
        // they apply to.
        if (refusal == QLatin1String("refuse_token"))
            parameters.insert(refusal, true);
        else
            parameters.insert(refusal, QJsonArray{QStringLiteral("Start")});
        Frontend frontend(parameters);
        QCOMPARE(frontend.started, QString());
        Store store{QStringLiteral("caducado-0000"), {}};
        QCOMPARE(click(frontend, store), clicked);

        const QList<QVariantMap> asked = frontend.devicesAsked();
        QCOMPARE(asked.size(), attempts);
        QCOMPARE(asked[0].value(QStringLiteral("restore_token")).toString(),
                 QStringLiteral("caducado-0000"));
        // The second request leaves out the old token but still asks for persistence, so that a
        // new grant can be kept.
        if (attempts > 1) {
            QVERIFY(!asked[1].contains(QStringLiteral("restore_token")));
            QVERIFY(asked[1].contains(QStringLiteral("persist_mode")));
        }
        QCOMPARE(store.held, kept);
    }

    // What the desktop hands back, or what an edited settings file holds, is kept or sent only
    // when it is a plain token; the run goes on either way.
    void oddTokensAreNeitherKeptNorSent_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QJsonValue>("given");
        const QString plain = QStringLiteral("0a1b2c3d-e4f5");
        // Written raw into an INI-style settings file, the line breaks would open a section and
        // add a key.
        QTest::newRow("control characters")
            << plain << QJsonValue(QStringLiteral("abc\u0001\r\n[Otra]\r\nclave=1"));
        QTest::newRow("10,000 characters") << plain << QJsonValue(QString(10000, QLatin1Char('x')));
        QTest::newRow("257 characters") << plain << QJsonValue(QString(257, QLatin1Char('x')));
        QTest::newRow("not ASCII") << plain << QJsonValue(QStringLiteral("contraseña"));
        QTest::newRow("not a string") << plain << QJsonValue(1234);
        QTest::newRow("held with a break") << QStringLiteral("abc\u0007def") << QJsonValue(plain);
        QTest::newRow("held too long") << QString(300, QLatin1Char('y')) << QJsonValue(plain);
    }

    void oddTokensAreNeitherKeptNorSent()
    {
        QFETCH(QString, held);
        QFETCH(QJsonValue, given);
        Frontend frontend({{QStringLiteral("token"), given}});
        QCOMPARE(frontend.started, QString());
        Store store{held, {}};
        QVERIFY(click(frontend, store));

        const QList<QVariantMap> asked = frontend.devicesAsked();
        QCOMPARE(asked.size(), 1);
        // Expectations are worked out with isPlainToken itself, so the rows carry inputs and no
        // outcome.
        const bool plainHeld = PortalSyntheticInput::isPlainToken(held);
        QCOMPARE(asked[0].contains(QStringLiteral("restore_token")), plainHeld);
        // An empty value is allowed, since that is how a grant is forgotten.
        for (const QString &saved : store.saved)
            QVERIFY(saved.isEmpty() || PortalSyntheticInput::isPlainToken(saved));
        // An odd answer empties the store even if the held token was good: for "not a string",
        // 1234 fails isString(), so "0a1b2c3d-e4f5" must be gone afterwards.
        QCOMPARE(store.held,
                 given.isString() && PortalSyntheticInput::isPlainToken(given.toString())
                     ? given.toString()
                     : QString());
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a source file, not in
// a header.
QTEST_MAIN(PortalGrantTest)
#include "tst_portalgrant.moc"
