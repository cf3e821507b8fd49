#include "sites/TestSites.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace sites {
namespace {

// A self-signed certificate for 127.0.0.1 and its key, trusted by nothing (made once with
// `openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 36500`).
const char* const kKey = "-----BEGIN PRIVATE KEY-----\n"
                         "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgY3RtCziMlhV0pkdU\n"
                         "d3+KJ30xdyTvn2RZqEJZgZ4tWNmhRANCAAS/j7XQawb164/yqjUULhQX5Rp6JbM7\n"
                         "Xxsh5omozxr+CdXHstl/KKnMarldH/peGie8NjMUfOSRpozpjJBEZy9h\n"
                         "-----END PRIVATE KEY-----\n";
const char* const kCertificate = "-----BEGIN CERTIFICATE-----\n"
                                 "MIIBfzCCASWgAwIBAgIUC1a60k44qfuZKk8/I38UW7MnRtMwCgYIKoZIzj0EAwIw\n"
                                 "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwNjE2MzA0NloYDzIxMjYxMTEy\n"
                                 "MTYzMDQ2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                                 "PQMBBwNCAAS/j7XQawb164/yqjUULhQX5Rp6JbM7Xxsh5omozxr+CdXHstl/KKnM\n"
                                 "arldH/peGie8NjMUfOSRpozpjJBEZy9ho1MwUTAdBgNVHQ4EFgQUTxhEHb8e9Z5e\n"
                                 "vwZ9H7ue019vvdAwHwYDVR0jBBgwFoAUTxhEHb8e9Z5evwZ9H7ue019vvdAwDwYD\n"
                                 "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiEAs/fuO0DcPRzKq0edNIAp\n"
                                 "I5/Rj8pAT1dfHNo6cE2fz1kCIC09bX72O+AQXrHusYjpnOaokEzECpD+sTyiDRwS\n"
                                 "piJk\n"
                                 "-----END CERTIFICATE-----\n";

const char* const kPage =
    "<title>Sign In - Shady Bank</title><form method=post action=/login><input name=user>"
    "<input type=password name=pass><input type=submit></form>";

} // namespace

TlsSite::TlsSite() : m_server(std::make_unique<QSslServer>()) {
    if (!QSslSocket::supportsSsl()) return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(kCertificate));
    config.setPrivateKey(QSslKey(kKey, QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(config);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // One request per connection, answered once its head has come.
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                const QByteArray request = socket->peek(socket->bytesAvailable());
                if (!request.contains("\r\n\r\n")) return;
                socket->readAll();
                if (request.startsWith("POST")) ++m_posts;
                const QByteArray body(kPage);
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                    "Content-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(QHostAddress::LocalHost);
}

TlsSite::~TlsSite() = default;

QString TlsSite::Url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

} // namespace sites
