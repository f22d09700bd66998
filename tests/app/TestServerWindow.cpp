#include "app/UndoMenu.h"
#include "browser/ui/TaskList.h"
#include "common/FixedClock.h"
#include "common/ui/MessageBox.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "reports/ui/ReportsWindow.h"
#include "schedule/SnapshotGenerator.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CliRun.h"
#include "tests/support/ServerDatabase.h"

#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>

using namespace AppTest;

namespace {
// Start-up answered from a script: the dialog returns the next answer; errors are kept.
class ScriptedStartup : public StartupUi
{
public:
    QStringList answers;
    QStringList errors;
    QString askDatabasePath(QWidget*) override { return answers.isEmpty() ? QString() : answers.takeFirst(); }
    bool confirmCreate(QWidget*, const QString&) override { return false; }
    void showError(QWidget*, const QString& text) override { errors << text; }
};

// A top-level goal written through a second connection, as a colleague's window would.
qint64 addGoalElsewhere(const QString& connection, const QString& name)
{
    Transaction tx(connection);
    ProjectWriter writer(connection);
    GoalRecord goal;
    goal.shortName = name;
    goal.created = QStringLiteral("2026-01-01 00:00:00");
    QString error;
    if (!tx.isActive() || !writer.addGoal(goal, &error) || !tx.commit()) {
        qWarning("%s", qPrintable(error + tx.error()));
        return 0;
    }
    return goal.id;
}
} // namespace

class TestServerWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Database::close(QStringLiteral("other")); }
    void serverOpensAsAFileDoes_data();
    void serverOpensAsAFileDoes();
    void passwordAddressIsNeverRemembered();
    void readOnlyRoleOnlyBrowses();
    void othersChangesAndSnapshotsAppear();
    void snapshotsTakeTurns();
    void choosingAGoalConnectsAgain();

private:
    QTemporaryDir m_dir;
    // The demo project, copied once to a server database the tests share.
    ServerDatabase m_server;
    std::unique_ptr<AppSettings> m_settings;
    int m_run = 0;
};

void TestServerWindow::initTestCase()
{
    if (!m_server.isValid()) {
        return; // the tests that need it skip
    }
    const CliRun demo = CliRun::run({QStringLiteral("demo"), m_server.url()});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
}

void TestServerWindow::init()
{
    m_settings = std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_run)));
}

void TestServerWindow::serverOpensAsAFileDoes_data()
{
    QTest::addColumn<bool>("fromDialog");
    QTest::addColumn<bool>("wrongFirst"); // a database that does not exist is chosen first
    QTest::newRow("--db") << false << false;
    QTest::newRow("start-up dialog, remembered") << true << false;
    QTest::newRow("missing database, then asked again") << true << true;
}

void TestServerWindow::serverOpensAsAFileDoes()
{
    QFETCH(bool, fromDialog);
    QFETCH(bool, wrongFirst);
    CW_REQUIRE_SERVER(m_server);
    const ServerDatabase& server = m_server;
    ScriptedStartup ui;
    if (wrongFirst) {
        ui.answers << server.url() + QStringLiteral("_gone");
    }
    ui.answers << server.url();
    MainWindow w(*m_settings, ui, fromDialog ? QString() : server.url());
    QVERIFY(w.InitDatabase());
    QCOMPARE(ui.errors.size(), wrongFirst ? 1 : 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Cairnwork - ") + server.url());
    QCOMPARE(m_settings->dbPath(), fromDialog ? server.url() : QString());
    const QStringList rows = rowTexts(w.taskList());
    for (const QVariant& goal :
         server.scalarColumn(QStringLiteral("SELECT SHORT_NAME FROM GOALS_SW WHERE P_GID IS NULL"))) {
        QVERIFY2(rows.contains(goal.toString()), qPrintable(goal.toString()));
    }
}

void TestServerWindow::passwordAddressIsNeverRemembered()
{
    ScriptedStartup ui;
    ui.answers << QStringLiteral("postgresql://ann:s3cret@localhost/plan")
               << QStringLiteral("postgresql://localhost/plan?password=s3cret");
    MainWindow w(*m_settings, ui);
    QVERIFY(!w.InitDatabase());
    QCOMPARE(ui.errors.size(), 2);
    for (const QString& error : std::as_const(ui.errors)) {
        QVERIFY2(error.contains(QStringLiteral("may not hold a password")) && !error.contains(QStringLiteral("s3cret")),
                 qPrintable(error));
    }
    m_settings->sync();
    QFile file(m_dir.filePath(QStringLiteral("settings%1.ini").arg(m_run)));
    QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("s3cret"));
}

void TestServerWindow::readOnlyRoleOnlyBrowses()
{
    CW_REQUIRE_SERVER(m_server);
    const ServerDatabase& server = m_server;
    // The README's reader role; its password is the one the environment gives libpq.
    const QString role = QStringLiteral("cw_reader_%1").arg(QCoreApplication::applicationPid());
    const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QStringLiteral("''"));
    QString error;
    QVERIFY2(server.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password), &error) &&
                 server.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role), &error),
             qPrintable(error));
    const auto dropRole = qScopeGuard([&] {
        Database::close(MainWindow::kConnection);
        server.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
        server.exec(QStringLiteral("DROP ROLE %1").arg(role));
    });
    const QString url = server.url() + QStringLiteral("?user=") + role;
    ScriptedStartup ui;
    {
        auto w = openWindow(*m_settings, ui, url);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cairnwork - %1 (read-only)").arg(url));
        QVERIFY2(w->statusText().contains(QStringLiteral("\"%1\" may only read").arg(role)),
                 qPrintable(w->statusText()));
        QVERIFY(!w->popMenu()->item(PopMenu::AddGoal)->isEnabled());
        QVERIFY(!w->popMenu()->item(PopMenu::DeleteTask)->isEnabled());
        QVERIFY(w->popMenu()->item(PopMenu::PropertiesTask)->isEnabled()); // still opens, to read
        QVERIFY(rowTexts(w->taskList()).size() > 1);
        const QAction* undo = w->findChild<UndoMenu*>()->undoAction();
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->statusTip(), w->statusText());
        Transaction save(MainWindow::kConnection);
        QVERIFY(!save.isActive());
        QVERIFY2(save.error().startsWith(QStringLiteral("Nothing was saved: Your role")), qPrintable(save.error()));
    }
}

void TestServerWindow::othersChangesAndSnapshotsAppear()
{
    CW_REQUIRE_SERVER(m_server);
    const ServerDatabase& server = m_server;
    ScriptedStartup ui;
    auto w = openWindow(*m_settings, ui, server.url());
    w->openReports();
    ReportsWindow* reports = w->reportsWindow();
    QListWidget* stamps = reports->findChild<QListWidget*>(QStringLiteral("dParTStamp"));
    const int stampsBefore = stamps->count();
    TaskList* list = w->taskList();
    list->selectRow(1);
    const std::optional<qint64> selected = list->selectedGoalId();
    QVERIFY(selected);
    QString error;
    QVERIFY2(Database::open(server.url(), QStringLiteral("other"), &error), qPrintable(error));

    const qint64 added = addGoalElsewhere(QStringLiteral("other"), QStringLiteral("From a colleague"));
    QVERIFY(added > 0);
    QTRY_VERIFY(rowTexts(list).contains(QStringLiteral("From a colleague")));
    QCOMPARE(list->selectedGoalId(), selected); // the row chosen before stays chosen
    const auto treeNames = [&] {
        QStringList names;
        for (int i = 0; i < w->goalTree()->root()->childCount(); ++i) {
            names << w->goalTree()->root()->child(i)->text(0);
        }
        return names;
    };
    QVERIFY(treeNames().contains(QStringLiteral("From a colleague")));

    // A goal deleted elsewhere leaves the tree too, not only the list.
    QVERIFY(
        Sql::exec(QStringLiteral("other"), QStringLiteral("DELETE FROM GOALS_SW WHERE ID = %1").arg(added), &error));
    QTRY_VERIFY(!treeNames().contains(QStringLiteral("From a colleague")));
    QVERIFY(!rowTexts(list).contains(QStringLiteral("From a colleague")));

    FixedClock clock(QDateTime(QDate(2030, 1, 2), QTime(12, 0)));
    QString stamp;
    QVERIFY2(SnapshotGenerator::GenerateCompDates(QStringLiteral("other"), clock, &stamp, &error), qPrintable(error));
    QTRY_COMPARE(stamps->count(), stampsBefore + 1);

    // This window's own snapshot waits for another session's, saying whose.
    const QString lock = QStringLiteral("SELECT pg_advisory_lock(%1)").arg(Schema::kApplicationId);
    QVERIFY(server.exec(lock));
    QString shown;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        for (QProgressDialog* dialog : reports->findChildren<QProgressDialog*>()) {
            if (dialog->isVisible() && dialog->labelText().startsWith(QStringLiteral("Another snapshot"))) {
                shown = dialog->labelText();
                server.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(Schema::kApplicationId));
                look.stop();
            }
        }
    });
    look.start(20);
    MessageBox::setAutoAnswer(true);
    reports->generateData();
    MessageBox::setAutoAnswer(false);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY2(shown.startsWith(QStringLiteral("Another snapshot is being taken by %1")
                                  .arg(server.scalar(QStringLiteral("SELECT current_user")).toString())),
             qPrintable(shown));
    QCOMPARE(stamps->count(), stampsBefore + 2);

    // The window's own edits are steps here too, taken back from the Edit menu.
    QAction* undo = w->findChild<UndoMenu*>()->undoAction();
    const qint64 mine = addGoalElsewhere(MainWindow::kConnection, QStringLiteral("Mine"));
    QTRY_VERIFY(undo->isEnabled());
    undo->trigger();
    QVERIFY(server.scalarColumn(QStringLiteral("SELECT ID FROM GOALS_SW WHERE ID = %1").arg(mine)).isEmpty());
}

void TestServerWindow::snapshotsTakeTurns()
{
    CW_REQUIRE_SERVER(m_server);
    const ServerDatabase& server = m_server;
    QString error;
    QVERIFY2(Database::open(server.url(), QStringLiteral("other"), &error), qPrintable(error));
    // While this snapshot holds the lock, a second one (the command-line tool) starts,
    // says it waits, and finishes after this one.
    QProcess second;
    QByteArray told;
    const auto start = [&](int percent) {
        if (percent != 10 || second.state() != QProcess::NotRunning) {
            return;
        }
        second.setReadChannel(QProcess::StandardError);
        second.start(
            CliRun::path(),
            {QStringLiteral("snapshot"), server.url(), QStringLiteral("--now"), QStringLiteral("2030-01-01 12:00:01")});
        while (!told.contains("Another snapshot is being taken") && second.waitForReadyRead(60000)) {
            told += second.readAllStandardError();
        }
    };
    FixedClock clock(QDateTime(QDate(2030, 1, 1), QTime(12, 0)));
    QString stamp;
    QVERIFY2(SnapshotGenerator::GenerateCompDates(QStringLiteral("other"), clock, &stamp, &error, true, start),
             qPrintable(error));
    QVERIFY2(told.contains("Another snapshot is being taken by "), told.constData());
    QVERIFY(second.waitForFinished(120000));
    QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
    const QVariantList rows = server.scalarColumn(QStringLiteral(
        "SELECT count(*) FROM CompDates WHERE TimeStamp IN ('2030-01-01 12:00:00', '2030-01-01 12:00:01')"
        " GROUP BY TimeStamp ORDER BY TimeStamp"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], rows[1]);
}

void TestServerWindow::choosingAGoalConnectsAgain()
{
    CW_REQUIRE_SERVER(m_server);
    ScriptedStartup ui;
    auto w = openWindow(*m_settings, ui, m_server.url());
    QSqlQuery pid(Sql::db(MainWindow::kConnection));
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    QVERIFY(m_server.scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toLongLong()))
                .toBool());
    // Idle, the window hears the session go (its change announcements come that way).
    QTRY_VERIFY(!Database::isOpen(MainWindow::kConnection));
    QTreeWidgetItem* node = w->goalTree()->root()->child(0);
    MessageBox::setAutoAnswer(true);
    Q_EMIT w->goalTree()->itemClicked(node, 0);
    MessageBox::setAutoAnswer(false);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(rowTexts(w->taskList()).size() > 1);
}

QTEST_MAIN(TestServerWindow)
#include "TestServerWindow.moc"
