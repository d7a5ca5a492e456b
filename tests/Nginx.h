#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// nginx on 127.0.0.1, for the test alone: a folder of its own holding its configuration,
// its files, its logs and a copy of the tests' certificate, on an http port and an https
// port that were free when it started. Every request it answers is written to its access
// log as "agent|scheme|path and query|status".
class Nginx
{
public:
    // The nginx program, or empty when it is not installed.
    static QString program()
    {
        QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(
                QStringLiteral("nginx"),
                {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        return found;
    }

    static QString certificatePath()
    {
        return QStringLiteral(QUORVEX_TEST_DATA "/tls/localhost-cert.pem");
    }

    // Starts nginx serving files (a path under its root, and what it holds), with locations
    // added inside its server block; "HTTP_PORT" and "HTTPS_PORT" in them stand for its ports,
    // "ROOT" for the folder of its files.
    // Empty on success, else why it did not start.
    QString start(const QList<std::pair<QString, QByteArray>> &files, const QByteArray &locations)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QDir dir(m_dir.path());
        for (const auto &[path, bytes] : files) {
            dir.mkpath(QStringLiteral("www/") + QFileInfo(path).path());
            if (!write(QStringLiteral("www/") + path, bytes))
                return QStringLiteral("cannot write ") + path;
        }
        QFile::copy(certificatePath(), dir.filePath(QStringLiteral("cert.pem")));
        QFile::copy(QStringLiteral(QUORVEX_TEST_DATA "/tls/localhost-key.pem"),
                    dir.filePath(QStringLiteral("key.pem")));
        // A port free now may be taken before nginx binds it: then another pair is tried.
        QString why;
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_httpPort = freePort();
            m_httpsPort = freePort();
            why = run(locations);
            if (why.isEmpty())
                return {};
            if (!why.contains(QStringLiteral("in use")))
                break;
        }
        return why;
    }

    ~Nginx() { stop(); }

    QUrl url(bool https, const QString &pathAndQuery) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(https ? m_httpsPort : m_httpPort)
                        .arg(pathAndQuery));
    }

    // The requests answered so far whose User-Agent begins with agent, as
    // "scheme path-and-query status", in the order they ended.
    QStringList requests(const QString &agent) const
    {
        QStringList found;
        QFile log(QDir(m_dir.path()).filePath(QStringLiteral("access.log")));
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('|');
            if (fields.size() == 4 && fields.at(0).startsWith(agent.toLatin1()))
                found.append(
                    QString::fromLatin1(fields.at(1) + ' ' + fields.at(2) + ' ' + fields.at(3)));
        }
        return found;
    }

    QString folder() const { return m_dir.path(); }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QString run(const QByteArray &locations)
    {
        stop();
        const QDir dir(m_dir.path());
        // One process, in the foreground, writing nothing outside its folder.
        QByteArray config = R"(daemon off;
master_process off;
worker_processes 1;
pid FOLDER/nginx.pid;
error_log FOLDER/error.log;
events { worker_connections 64; }
http {
  types { application/xml xml; text/plain txt; }
  default_type application/octet-stream;
  client_body_temp_path FOLDER/body;
  proxy_temp_path FOLDER/proxy;
  fastcgi_temp_path FOLDER/fastcgi;
  uwsgi_temp_path FOLDER/uwsgi;
  scgi_temp_path FOLDER/scgi;
  log_format plain '$http_user_agent|$scheme|$request_uri|$status';
  access_log FOLDER/access.log plain;
  keepalive_timeout 65;
  gzip on;
  gzip_types application/xml text/plain;
  gzip_min_length 1;
  server {
    listen 127.0.0.1:HTTP_PORT;
    listen 127.0.0.1:HTTPS_PORT ssl;
    server_name localhost;
    ssl_certificate FOLDER/cert.pem;
    ssl_certificate_key FOLDER/key.pem;
    root ROOT;
LOCATIONS  }
}
)";
        config.replace("LOCATIONS", locations);
        config.replace("HTTPS_PORT", QByteArray::number(m_httpsPort));
        config.replace("HTTP_PORT", QByteArray::number(m_httpPort));
        config.replace("ROOT", dir.path().toUtf8() + "/www");
        config.replace("FOLDER", dir.path().toUtf8());
        if (!write(QStringLiteral("nginx.conf"), config))
            return QStringLiteral("cannot write its configuration");
        QFile::remove(dir.filePath(QStringLiteral("nginx.pid")));
        QFile::remove(dir.filePath(QStringLiteral("error.log")));
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(program(),
                         {QStringLiteral("-p"), dir.path(), QStringLiteral("-c"),
                          dir.filePath(QStringLiteral("nginx.conf")), QStringLiteral("-e"),
                          dir.filePath(QStringLiteral("error.log"))});
        if (!m_process->waitForStarted(60000))
            return QStringLiteral("nginx did not start: ") + m_process->errorString();
        // Its pid file is written once its ports are bound.
        for (QDeadlineTimer deadline(120000); !deadline.hasExpired();) {
            if (QFile::exists(dir.filePath(QStringLiteral("nginx.pid"))))
                return {};
            if (m_process->waitForFinished(20))
                break;
        }
        QFile errors(dir.filePath(QStringLiteral("error.log")));
        errors.open(QIODevice::ReadOnly);
        const QString why = QString::fromLocal8Bit(m_process->readAll() + errors.readAll());
        stop();
        return why.isEmpty() ? QStringLiteral("nginx did not come up") : why;
    }

    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(60000)) {
                m_process->kill();
                m_process->waitForFinished(60000);
            }
        }
        m_process.reset();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_httpPort = 0;
    quint16 m_httpsPort = 0;
};
