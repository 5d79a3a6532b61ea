#include "check/jsonlines.h"
#include "check/metricsfile.h"
#include "check/nagiosoutput.h"
#include "check/prometheusmetrics.h"
#include "check/runsummary.h"

#include <QtNetwork>
#include <QtTest>

namespace
{
// The exporter answers within a second of its start on an idle machine; a busy one gets room.
constexpr int kExporterStartMs = 20000;

CheckResult line(const QString &alias, Verdict verdict, const QString &reason = "连接被拒绝")
{
    return { { "CMD", "true", alias }, verdict, reason, {}, {}, 5 };
}

// A pass, a page without its text, a program that could not start, a timed-out repeat of the
// first line, a line never checked; aliases with quotes, "\", "=", "|", "%1"; hostile output.
QList<CheckResult> sampleRun()
{
    const QDateTime kAt(QDate(2024, 5, 6), QTime(9, 30, 0)); // local, as runs record it
    const CheckLine gateway { "CMD", "ping -c 1 127.0.0.1", "网关 \"主\"", "", "机房" };
    return { { gateway, Verdict::Passed, "", "64 bytes\n1 received", kAt, 12, 0 },
        { { "url", "http://admin:s3cret@127.0.0.1:8080/login", "门户=OA|内网", "", "二楼" }, Verdict::Failed,
            "", QString("Not Found\t\x01") + QChar(0x2028) + QChar(0xD800), kAt, 35, {}, 404 },
        { { "CMD", "lpstat -p", "C:\\打印机's %1", "", "财务室" }, Verdict::Failed, "无法启动程序：lpstat|x",
            "", kAt, 3 },
        { gateway, Verdict::Failed, "超过 30 秒未完成，已终止", "", kAt, 30000 },
        { { "URL", "https://127.0.0.1/", "交换机", "", "机房" }, Verdict::Pending } };
}

QByteArray sampleMetrics()
{
    return prometheusMetrics(sampleRun(), QDateTime(QDate(2024, 5, 6), QTime(9, 30, 30, 412)), 30412);
}

QByteArray golden(const QString &name)
{
    QFile file(TEST_DATA_DIR "/golden/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "missing " + name.toUtf8();
}
} // namespace

class TstFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "CST-8"); // eight hours east of UTC, without time zone files
        tzset();
    }

    void goldenOutputs_data()
    {
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<QString>("file");
        QByteArray json;
        for (const CheckResult &r : sampleRun())
            json += jsonLine(r);
        QTest::newRow("text summary") << (textSummaryLine(countOf(sampleRun()), 30412) + '\n').toUtf8() << "run.txt";
        QTest::newRow("json lines") << json + jsonSummaryLine(countOf(sampleRun()), 30412) << "run.jsonl";
        QTest::newRow("nagios") << nagiosOutput(sampleRun(), {}) << "run.nagios";
        QTest::newRow("prometheus") << sampleMetrics() << "run.prom";
    }
    void goldenOutputs()
    {
        QFETCH(QByteArray, made);
        QFETCH(QString, file);
        QCOMPARE(made.split('\n'), golden(file).split('\n'));
    }

    // Three bytes a character, then four: the cut goes back to the last whole one.
    void jsonOutputCutAtWholeCharacter()
    {
        CheckResult r = sampleRun().first();
        for (const QString &c : { QString(QChar(0x4E2D)), QString::fromUtf8("\xF0\x9F\x98\x80") }) {
            r.output = "ab" + c.repeated(2000);
            const QJsonDocument document = QJsonDocument::fromJson(jsonLine(r));
            QCOMPARE(document["output"].toString(), "ab" + c.repeated(4094 / c.toUtf8().size()));
        }
    }

    // A problem of the program itself is never 2, which engines read as CRITICAL.
    void nagiosExitCodes_data()
    {
        QTest::addColumn<QString>("verdicts"); // a letter a line: never checked, Passed, Failed
        QTest::addColumn<int>("problem"); // 1 a record lost, 2 no PDF, 3 not run
        QTest::addColumn<QString>("first");
        const auto row = [](const char *name, const char *verdicts, int problem, const char *first) {
            QTest::newRow(name) << QString(verdicts) << problem << QString(first);
        };
        row("every line passed", "PP", 0, "NETCHECK OK - 2 项正常 |");
        row("a line failed", "PF", 0, "NETCHECK CRITICAL - 1 项异常：1 |");
        row("a line never checked", "N", 0, "NETCHECK CRITICAL");
        row("record lost, lines passed", "PP", 1, "NETCHECK WARNING - 2 项正常；甲/乙 |");
        row("record lost, a line failed", "PF", 1, "NETCHECK CRITICAL");
        row("no PDF, lines passed", "PP", 2, "NETCHECK UNKNOWN");
        row("no PDF, a line failed", "PF", 2, "NETCHECK CRITICAL");
        row("stopped by a signal", "PF", 3, "NETCHECK UNKNOWN");
        row("no runnable line", "", 0, "NETCHECK UNKNOWN - 检测脚本中没有可执行的检测行。\n");
    }
    void nagiosExitCodes()
    {
        QFETCH(QString, verdicts);
        QFETCH(int, problem);
        QFETCH(QString, first);
        QList<CheckResult> run;
        for (const QChar v : verdicts)
            run << line(QString::number(run.size()), Verdict(QString("NPF").indexOf(v)));
        const RunProblems problems { problem == 3, problem == 2, problem == 1,
            problem ? QStringList { "甲|乙" } : QStringList() };
        const QString text = nagiosOutput(run, problems);
        QVERIFY2(text.startsWith(first), qPrintable(text));
        const QStringList words = { "OK", "WARNING", "CRITICAL", "UNKNOWN" };
        QCOMPARE(nagiosExitCode(run, problems), words.indexOf(text.section(' ', 1, 1)));
    }

    // Past 8 KiB the passing lines' performance data goes first; what stays is whole lines.
    void nagiosWithinSize_data()
    {
        QTest::addColumn<int>("passing");
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("aliasChars");
        QTest::addColumn<QString>("held");
        QTest::newRow("many passing lines") << 400 << 3 << 8 << "'402中中中中中中中中'=5ms;;;0";
        QTest::newRow("many failing lines") << 0 << 300 << 8 << " 9中中中中中中中中 等\n异常 0中";
        QTest::newRow("one huge alias") << 0 << 1 << 5000 << "1 项异常：0中中";
    }
    void nagiosWithinSize()
    {
        QFETCH(int, passing);
        QFETCH(int, failing);
        QFETCH(int, aliasChars);
        QFETCH(QString, held);
        QList<CheckResult> run;
        for (int i = 0; i < passing + failing; ++i)
            run << line(QString::number(i) + QString(aliasChars, QChar(0x4E2D)),
                i < passing ? Verdict::Passed : Verdict::Failed);
        const QByteArray text = nagiosOutput(run, {});
        QVERIFY(text.size() <= kNagiosOutputBytes && text.endsWith('\n') && !text.contains("'399中"));
        QCOMPARE(QString::fromUtf8(text).toUtf8(), text);
        QVERIFY(text.contains(held.toUtf8()));
    }

    void metricsFilePath()
    {
        QVERIFY(isMetricsFilePath("/var/lib/node/netcheck.prom"));
        for (const char *refused : { "netcheck.txt", "netcheck.PROM", "/x/.prom", "a.prom.1", "/x/a.prom/" })
            QVERIFY2(!isMetricsFilePath(refused), refused);
    }

    // A link at the name is replaced, its target untouched, the file readable by the exporter's
    // own user; nothing is left behind.
    void replaceAtomically_data()
    {
        QTest::addColumn<QString>("before"); // shell commands in the folder
        QTest::addColumn<QString>("after"); // each entry: name, type, mode, size
        const auto row = [](const char *name, const char *before, const char *after) {
            QTest::newRow(name) << QString(before) << QString(after);
        };
        row("nothing", "", "a.prom f 644 4");
        row("a file", "echo old >a.prom; chmod 600 a.prom", "a.prom f 644 4");
        row("a link", "echo theirs >b; ln -s b a.prom", "a.prom f 644 4 b f 644 7");
        row("a dangling link", "ln -s b a.prom", "a.prom f 644 4");
        row("a folder", "mkdir a.prom", "a.prom d");
    }
    void replaceAtomically()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTemporaryDir dir;
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        shell.start("sh", { "-c", "umask 022;" + before });
        QVERIFY(shell.waitForFinished());
        QCOMPARE(replaceFileAtomically(dir.filePath("a.prom"), "x 1\n"), !before.startsWith("mkdir"));
        shell.start("sh",
            { "-c", "find . -mindepth 1 -type d -printf '%P %y\\n' -o -printf '%P %y %m %s\\n' | sort" });
        QVERIFY(shell.waitForFinished());
        QCOMPARE(QString(shell.readAll()).simplified(), after);
    }

    // The node exporter's textfile collector reads every sample, without an error.
    void nodeExporterReadsMetrics()
    {
        const QString exporter = QStandardPaths::findExecutable("prometheus-node-exporter");
        if (exporter.isEmpty())
            QSKIP("prometheus-node-exporter is not installed");
        QTemporaryDir dir;
        QVERIFY(replaceFileAtomically(dir.filePath("netcheck.prom"), sampleMetrics()));
        QTcpServer free;
        QVERIFY(free.listen(QHostAddress::LocalHost));
        const QString address = "127.0.0.1:" + QString::number(free.serverPort());
        free.close();
        QProcess process;
        process.start(exporter,
            { "--collector.disable-defaults", "--collector.textfile",
                "--collector.textfile.directory=" + dir.path(), "--web.listen-address=" + address,
                "--web.disable-exporter-metrics" });
        QByteArray page;
        QNetworkAccessManager network;
        for (QDeadlineTimer bound(kExporterStartMs); page.isEmpty() && !bound.hasExpired();
             QTest::qWait(100)) {
            QScopedPointer<QNetworkReply> reply(
                network.get(QNetworkRequest(QUrl("http://" + address + "/metrics"))));
            QSignalSpy(reply.data(), &QNetworkReply::finished).wait(kExporterStartMs);
            page = reply->readAll();
        }
        process.kill();
        process.waitForFinished();
        const QByteArrayList lines = page.split('\n');
        for (const QByteArray &expected : golden("run.node-exporter").split('\n'))
            QVERIFY2(lines.contains(expected), (expected + process.readAllStandardError()).constData());
    }
};

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
