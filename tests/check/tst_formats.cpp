#include "check/jsonlines.h"
#include "check/metricsfile.h"
#include "check/nagiosoutput.h"
#include "check/prometheusmetrics.h"
#include "check/runsummary.h"

#include <QtNetwork>
#include <QtTest>
#include <sys/stat.h>

Q_DECLARE_METATYPE(Verdict)

namespace
{
// The exporter answers within a second or two of its start on an idle machine; a busy one
// building beside the test gets ample room.
constexpr int kExporterStartMs = 20000;

// As a run records it: local time, here eight hours east of UTC.
QDateTime at()
{
    return QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0));
}

CheckResult result(const QString &alias, const QString &type, const QString &target, const QString &location,
    Verdict verdict, qint64 ms, const QString &reason = {}, const QString &output = {})
{
    CheckResult r;
    r.line = { type, target, alias, QString(), location };
    r.verdict = verdict;
    r.durationMs = ms;
    r.reason = reason;
    r.output = output;
    r.checkedAt = verdict == Verdict::Pending ? QDateTime() : at();
    return r;
}

// A pass, a page that came without its text, a program that could not start, a timed-out
// repeat of the first line, and a line never checked; aliases with quotes, "\", "=", "|", "%1".
QList<CheckResult> sampleRun()
{
    QList<CheckResult> run;
    run << result("网关 \"主\"", "CMD", "ping -c 1 127.0.0.1", "机房", Verdict::Passed, 12, {},
        "64 bytes from 127.0.0.1\n1 received");
    run.last().exitCode = 0;
    run << result("门户=OA|内网", "url", "http://admin:s3cret@127.0.0.1:8080/login", "二楼", Verdict::Failed,
        35, {}, "Not Found\t\x01");
    run.last().httpStatus = 404;
    run << result(
        "C:\\打印机's %1", "CMD", "lpstat -p", "财务室", Verdict::Failed, 3, "无法启动程序：lpstat|x");
    run << run.first();
    run.last().verdict = Verdict::Failed;
    run.last().reason = "超过 30 秒未完成，已终止";
    run.last().exitCode.reset();
    run.last().durationMs = 30000;
    run << result("交换机", "URL", "https://127.0.0.1/", "机房", Verdict::Pending, 0);
    return run;
}

QByteArray sampleMetrics()
{
    return prometheusMetrics(sampleRun(), at().addMSecs(30412), 30412);
}

QByteArray golden(const QString &name)
{
    QFile file(TEST_DATA_DIR "/golden/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing " + name.toUtf8());
}
} // namespace

class TstFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "CST-8");
        tzset();
    }

    void goldenOutputs_data()
    {
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<QString>("file");
        QByteArray json;
        for (const CheckResult &r : sampleRun())
            json += jsonLine(r);
        QTest::newRow("text summary") << (textSummaryLine(sampleRun(), 30412) + '\n').toUtf8() << "run.txt";
        QTest::newRow("json lines") << json + jsonSummaryLine(sampleRun(), 30412) << "run.jsonl";
        QTest::newRow("nagios") << nagiosOutput(sampleRun(), {}) << "run.nagios";
        QTest::newRow("prometheus") << sampleMetrics() << "run.prom";
    }
    void goldenOutputs()
    {
        QFETCH(QByteArray, made);
        QFETCH(QString, file);
        QFile update(TEST_DATA_DIR "/golden/" + file); // after a deliberate change, then review the diff
        if (qEnvironmentVariableIsSet("NETCHECK_UPDATE_GOLDEN"))
            QVERIFY(update.open(QIODevice::WriteOnly) && update.write(made) == made.size());
        QCOMPARE(made.split('\n'), golden(file).split('\n'));
    }

    void jsonStaysValid_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("parsed");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("control characters") << "\x01\b\f\x1f\x7f\"\\/"
                                            << "\x01\b\f\x1f\x7f\"\\/";
        QTest::newRow("line separators")
            << QString(QChar(0x2028)) + QChar(0x2029) << QString(QChar(0x2028)) + QChar(0x2029);
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + "x" << QString(QChar(0xFFFD)) + "x";
        QTest::newRow("cut inside a character")
            << "ab" + QString(2000, QChar(0x4E2D)) << "ab" + QString(1364, QChar(0x4E2D));
        QTest::newRow("cut inside a pair") << "a" + emoji.repeated(1100) << "a" + emoji.repeated(1023);
    }
    void jsonStaysValid()
    {
        QFETCH(QString, output);
        QFETCH(QString, parsed);
        CheckResult r = sampleRun().first();
        r.output = output;
        const QByteArray line = jsonLine(r);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document["output"].toString(), parsed);
        QVERIFY(line.endsWith('\n')); // and no other control character, raw
        QVERIFY(std::none_of(line.begin(), line.end() - 1, [](char c) { return uchar(c) < 0x20; }));
        QVERIFY(!QString::fromUtf8(line).contains(QChar(0x2028)));
    }

    // Engines read the word as much as the code; a problem of the program itself is never 2.
    void nagiosExitCodes_data()
    {
        QTest::addColumn<QList<Verdict>>("verdicts");
        QTest::addColumn<int>("problem"); // 1 record, 2 PDF, 3 not run
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
        const QList<Verdict> passed = { Verdict::Passed, Verdict::Passed };
        const QList<Verdict> failed = { Verdict::Passed, Verdict::Failed };
        QTest::newRow("every line passed") << passed << 0 << 0 << "OK";
        QTest::newRow("a line failed") << failed << 0 << 2 << "CRITICAL";
        QTest::newRow("a line never checked") << QList<Verdict> { Verdict::Pending } << 0 << 2 << "CRITICAL";
        QTest::newRow("record lost, lines passed") << passed << 1 << 1 << "WARNING";
        QTest::newRow("record lost, a line failed") << failed << 1 << 2 << "CRITICAL";
        QTest::newRow("PDF not written, lines passed") << passed << 2 << 3 << "UNKNOWN";
        QTest::newRow("PDF not written, a line failed") << failed << 2 << 2 << "CRITICAL";
        QTest::newRow("stopped by a signal") << failed << 3 << 3 << "UNKNOWN";
        QTest::newRow("no runnable line") << QList<Verdict>() << 0 << 3 << "UNKNOWN";
    }
    void nagiosExitCodes()
    {
        QFETCH(QList<Verdict>, verdicts);
        QFETCH(int, problem);
        QFETCH(int, code);
        QFETCH(QString, word);
        QList<CheckResult> run;
        for (const Verdict v : verdicts)
            run << result("甲", "CMD", "true", "", v, 1);
        RunProblems problems;
        problems.recordNotWritten = problem == 1;
        problems.reportNotWritten = problem == 2;
        problems.notRun = problem == 3;
        QCOMPARE(nagiosExitCode(run, problems), code);
        QVERIFY(nagiosOutput(run, problems).startsWith("NETCHECK " + word.toLatin1() + " - "));
    }

    // Past 8 KiB the passing lines' performance data goes first; what stays is whole.
    void nagiosWithinSize_data()
    {
        QTest::addColumn<int>("passing");
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("aliasChars");
        QTest::newRow("many passing lines") << 400 << 3 << 8;
        QTest::newRow("many failing lines") << 0 << 300 << 8;
        QTest::newRow("one huge alias") << 0 << 1 << 5000;
    }
    void nagiosWithinSize()
    {
        QFETCH(int, passing);
        QFETCH(int, failing);
        QFETCH(int, aliasChars);
        QList<CheckResult> run;
        for (int i = 0; i < passing + failing; ++i)
            run << result(QString::number(i) + QString(aliasChars, QChar(0x4E2D)), "CMD", "true", "",
                i < passing ? Verdict::Passed : Verdict::Failed, 5, "连接被拒绝");
        const QByteArray text = nagiosOutput(run, {});
        QVERIFY(text.size() <= kNagiosOutputBytes);
        QVERIFY(text.endsWith('\n'));
        QCOMPARE(QString::fromUtf8(text).toUtf8(), text);
        if (passing > 0) {
            QVERIFY(!text.contains(" '399中中中中中中中中'=")); // the last passing line
            QVERIFY(text.contains(QString("'%1中中中中中中中中'=5ms;;;0").arg(run.size() - 1).toUtf8()));
            QVERIFY(
                text.contains(QString("异常 %1中中中中中中中中：连接被拒绝\n").arg(run.size() - 1).toUtf8()));
        }
        if (failing > kNagiosNamedFailures)
            QVERIFY(text.contains(QString(", 9中中中中中中中中 等\n异常 0中中中中中中中中：").toUtf8()));
    }

    void metricsFilePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("name") << "netcheck.prom" << true;
        QTest::newRow("path") << "/var/lib/node/netcheck.prom" << true;
        QTest::newRow("other suffix") << "netcheck.txt" << false;
        QTest::newRow("upper case") << "netcheck.PROM" << false;
        QTest::newRow("suffix only") << "/x/.prom" << false;
        QTest::newRow("more after it") << "netcheck.prom.1" << false;
        QTest::newRow("a folder") << "/x/netcheck.prom/" << false;
    }
    void metricsFilePath()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(isMetricsFilePath(path), accepted);
    }

    void replaceAtomically_data()
    {
        QTest::addColumn<QString>("before"); // "file", "link", "dangling", "folder" or empty
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no file yet") << "" << true;
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a link to another file") << "link" << true;
        QTest::newRow("a dangling link") << "dangling" << true;
        QTest::newRow("a folder") << "folder" << false;
    }
    void replaceAtomically()
    {
        QFETCH(QString, before);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath("netcheck.prom");
        const QString other = dir.filePath("other");
        QFile(path).open(QIODevice::WriteOnly);
        if (before != "file")
            QFile::remove(path);
        if (before == "link") {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("theirs"));
        }
        if (before == "link" || before == "dangling")
            QVERIFY(QFile::link(other, path));
        if (before == "folder")
            QVERIFY(QDir(dir.path()).mkdir("netcheck.prom"));

        QCOMPARE(replaceFileAtomically(path, "x 1\n"), replaced);
        QFile other2(other);
        QCOMPARE(other2.open(QIODevice::ReadOnly) ? other2.readAll() : QByteArray(),
            QByteArray(before == "link" ? "theirs" : ""));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
            1 + (before == "link"));
        if (!replaced)
            return;
        QFile written(path);
        QVERIFY(!QFileInfo(path).isSymLink() && written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("x 1\n"));
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0644)); // the exporter reads it as another user
    }

    // The node exporter's textfile collector reads the file whole, with no error.
    void nodeExporterReadsMetrics()
    {
        QString exporter = QStandardPaths::findExecutable("prometheus-node-exporter");
        if (exporter.isEmpty())
            exporter = QStandardPaths::findExecutable("node_exporter");
        if (exporter.isEmpty())
            QSKIP("prometheus-node-exporter is not installed");
        QTemporaryDir dir;
        QVERIFY(replaceFileAtomically(dir.filePath("netcheck.prom"), sampleMetrics()));
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString address = QString("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        QProcess process;
        process.start(exporter,
            { "--collector.disable-defaults", "--collector.textfile",
                "--collector.textfile.directory=" + dir.path(), "--web.listen-address=" + address,
                "--web.disable-exporter-metrics" });
        QByteArray page;
        QNetworkAccessManager network;
        const QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        while (!page.contains("node_textfile_scrape_error") && started.elapsed() < kExporterStartMs
            && process.state() != QProcess::NotRunning) {
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl("http://" + address + "/metrics")));
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(kExporterStartMs);
            page = reply->readAll();
            delete reply;
            if (page.isEmpty())
                QTest::qWait(100); // not listening yet
        }
        process.kill();
        process.waitForFinished();
        QVERIFY2(page.contains("node_textfile_scrape_error 0"), process.readAllStandardError().constData());
        const QList<QByteArray> lines = page.split('\n');
        for (const QByteArray &line : lines)
            if (line.startsWith("netcheck_") || line.startsWith("node_textfile"))
                qInfo().noquote() << line;
        for (const QByteArray &expected : golden("run.node-exporter").split('\n'))
            if (!expected.isEmpty())
                QVERIFY2(lines.contains(expected), expected.constData());
    }
};

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
