#include "sites/TestSites.h"

#include <chrono>
#include <httplib.h>
#include <mutex>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUuid>
#include <thread>

namespace sites {

struct TestSites::State {
    std::mutex mutex;
    QStringList accepted;
    QStringList refused;
    QHash<QString, QString> sessions; // live session cookie -> who signed in with it
    QStringList signIns;              // what /basic-auth was answered with
    QStringList hung;                 // the keys /hang-once has hung
};

namespace {

struct Context {
    TestSites::State& state;
    const SiteServer& other;
};

using Page = void (*)(const Context&, const Request&, Reply&);

// ----- the login site -------------------------------------------------------------------------

const char* const kSessionCookie = "bgsession";

QString LoginForm(const QString& action = "/login", const QString& next = {}) {
    return QStringLiteral(
               "<form name=\"login\" id=\"loginform\" method=\"post\" action=\"%1\">"
               "<table><tr><td>Bank</td><td><select name=\"realm\" id=\"realm\">"
               "<option value=\"p\">Personal</option><option value=\"b\">Business</option></select>"
               "</td></tr><tr><td>User name</td><td><input type=\"text\" name=\"user\" id=\"user\">"
               "</td></tr><tr><td>Password</td><td><input type=\"password\" name=\"pass\" "
               "id=\"pass\"></td></tr></table><input type=\"hidden\" name=\"from\" value=\"form\">%2"
               "<input type=\"submit\" id=\"signin\" value=\"Sign In\"></form>")
        .arg(action,
             next.isEmpty() ? "" : "<input type=hidden name=next value=\"" + next.toHtmlEscaped() + "\">");
}

void LoginPage(const Context&, const Request& r, Reply& reply) {
    reply.Html(Doc("Sign In - Bramble Test Bank", "<h1>Bramble Test Bank</h1>" +
                                                      LoginForm("/login", r.param("next")) +
                                                      "<p><a href=\"/help\">Help with signing in</a></p>"));
}

// Accepted logins get a session cookie and go on to ?next= (a path of this site) or /welcome;
// refused ones get the form again, with status 200 (401 for the strict site).
void LoginPost(const Context& c, const Request& r, Reply& reply) {
    const QString user = r.param("user"), pass = r.param("pass");
    const QString who = user + (r.param("realm").isEmpty() ? "" : '/' + r.param("realm"));
    const bool known = (user == TestSites::kUser && pass == TestSites::kPassword) ||
                       (user == TestSites::kSecondUser && pass == TestSites::kSecondPassword);
    std::lock_guard lock(c.state.mutex);
    if (known) {
        const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.state.accepted.append(who);
        c.state.sessions.insert(session, user);
        reply.AddHeader("Set-Cookie", QStringLiteral("%1=%2; Path=/; HttpOnly; Max-Age=86400")
                                          .arg(QLatin1String(kSessionCookie), session)
                                          .toUtf8());
        const QString next = r.param("next");
        return reply.Redirect(next.startsWith('/') && !next.startsWith("//") ? next : "/welcome");
    }
    c.state.refused.append(who);
    if (r.path == "/login-strict") reply.status = 401;
    reply.Html(Doc("Sign In Failed",
                   "<h1>Wrong password</h1><p>The user name or password is wrong.</p>" + LoginForm(r.path)));
}

// Pages behind the login; /after/<kind> offers the way to the accounts through one kind of
// control (the Link's post-login text names it).
void SignedInPage(const Context& c, const Request& r, Reply& reply) {
    std::lock_guard lock(c.state.mutex);
    const QString user = c.state.sessions.value(r.cookie(kSessionCookie));
    if (user.isEmpty()) return reply.Redirect("/login");
    static const QMap<QString, QString> kBodies{
        {"/welcome", "<h1>Welcome, %1</h1><p><a href=\"/accounts\">Accounts</a> "},
        {"/accounts", "<h1>Accounts</h1><p>Balance: 42</p>"},
        {"/after/anchor", "<a href=/help>Help</a> <a href='/accounts?via=mine'>My Accounts</a> "
                          "<a href='/accounts?via=anchor'> accounts </a>"},
        {"/after/button",
         "<input type=button value=' Accounts ' onclick=\"location.href='/accounts?via=button'\">"},
        {"/after/image", "<form action=/accounts><input type=hidden name=via value=image><input type=image "
                         "src=/img/dot.gif alt='Go!'></form>"},
        {"/after/list", "<select onchange='location.href = this.value'><option value=/welcome>Choose</option>"
                        "<option value='/accounts?via=list'>Accounts</option></select>"}};
    const QString title = r.path == "/welcome"    ? "Welcome, " + user
                          : r.path == "/accounts" ? "Accounts"
                                                  : "Start";
    reply.Html(Doc(title.toHtmlEscaped(), kBodies.value(r.path).replace("%1", user.toHtmlEscaped()) +
                                              " <a href=\"/logout\">Sign Out</a>"));
}

// ----- other pages with something to compute --------------------------------------------------

void GeneratedPageRoute(const Context&, const Request& r, Reply& reply) {
    reply.Html(TestSites::GeneratedPage(qBound(0, r.param("n").toInt(), 1000000)));
}

void DownloadRoute(const Context&, const Request& r, Reply& reply) {
    reply.body = TestSites::DownloadBytes(qBound(0, r.param("bytes").toInt(), 64 << 20));
    reply.contentType = "application/octet-stream";
    reply.AddHeader("Content-Disposition", "attachment; filename=\"" + r.param("name").toUtf8() + "\"");
    reply.trickleMs = r.param("trickle").toInt();
}

void BasicAuthPage(const Context& c, const Request& r, Reply& reply) {
    const QString header = r.header("authorization");
    const QString given = header.startsWith("Basic ")
                              ? QString::fromUtf8(QByteArray::fromBase64(header.mid(6).toLatin1()))
                              : QString();
    std::lock_guard lock(c.state.mutex);
    c.state.signIns << given;
    if (given == QString(TestSites::kUser) + ':' + TestSites::kPassword)
        return reply.Html(Doc("Bramble Vault", "<h1>The vault is open.</h1>"));
    reply.status = 401;
    reply.AddHeader("WWW-Authenticate", "Basic realm=\"Bramble Vault\"");
    reply.Html(Doc("Not Signed In", "<h1>Not signed in.</h1>"));
}

// The first visit of a ?key= hangs its page; later ones go to /login.
void HangOncePage(const Context& c, const Request& r, Reply& reply) {
    std::lock_guard lock(c.state.mutex);
    if (c.state.hung.contains(r.param("key"))) return reply.Redirect("/login");
    c.state.hung << r.param("key");
    reply.Html(Doc("Busy", "<p>Busy for ever.</p><script>for (;;) {}</script>"));
}

// ----- the route table: add pages here --------------------------------------------------------

enum Origin { MainOrigin = 1, OtherOrigin = 2, BothOrigins = 3 };

// A page is either computed (`page`) or fixed: `title` and `body`, where %O stands for the
// second origin's address, %L for the login form and %S for the strict site's.
struct Route {
    const char* method;
    const char* path;
    Origin origin;
    Page page;
    const char* title = "";
    const char* body = "";
    int status = 200;
};

const Route kRoutes[] = {
    // clang-format off
    {"GET", "/plain", BothOrigins, nullptr, "Plain Page",
     "<h1 id=\"head\">Plain</h1><p>Some <b>text</b> and <a id=\"first\" href=\"/welcome\">Welcome</a>, <a "
     "id=\"pic\" href=\"/accounts\"><img id=\"picimg\" src=\"/img/dot.gif\" alt=\"Go to accounts\"></a>, "
     "<a id=\"script\" href=\"javascript:doLogin()\">Log in</a>, <a name=\"anchor-only\">anchor</a>.</p>"
     "<img id=\"broken\" src=\"/img/none.gif\" alt=\"missing\"><button id=\"btn\" onclick=\"go()\">"
     "Sign&nbsp;In</button><script>function doLogin() { document.forms[0].submit(); }\nfunction go() "
     "{}</script>"},
    {"GET", "/login", MainOrigin, LoginPage},
    {"POST", "/login", MainOrigin, LoginPost},
    {"GET", "/login-strict", MainOrigin, nullptr, "Sign In - Strict Test Bank",
     "<h1>Strict Test Bank</h1>%S"},
    {"POST", "/login-strict", MainOrigin, LoginPost},
    {"GET", "/welcome", MainOrigin, SignedInPage},
    {"GET", "/accounts", MainOrigin, SignedInPage},
    {"GET", "/after/anchor", MainOrigin, SignedInPage},
    {"GET", "/after/button", MainOrigin, SignedInPage},
    {"GET", "/after/image", MainOrigin, SignedInPage},
    {"GET", "/after/list", MainOrigin, SignedInPage},
    // What the page's own listeners saw is shown in #echo, #changed and #picked.
    {"GET", "/echo", MainOrigin, nullptr, "Echo",
     "<form><input id=name><select id=pick onchange='show(\"picked\", this.options[this.selectedIndex].text)'>"
     "<option>Red<option>Green<option>Blue</select></form><span id=echo></span><span id=changed></span><span "
     "id=picked></span><script>function show(id, text) { document.getElementById(id).textContent = text; }\n"
     "var n = document.getElementById('name');\nn.oninput = function() { show('echo', n.value); };\n"
     "n.onchange = function() { show('changed', n.value); };</script>"},
    {"GET", "/script-error", BothOrigins, nullptr, "Script Error",
     "<p>before</p>\n<script>\nvar x = 1;\nnoSuchFunction(x);\n</script>"},
    // No error of its own; both of its frames (this origin's and the other's) have one.
    {"GET", "/framed-errors", MainOrigin, nullptr, "Framed Errors",
     "<p>Top</p><iframe src=/script-error></iframe><iframe src='%O/script-error'></iframe>"},
    {"GET", "/frames", MainOrigin, nullptr, "Frames",
     "<frameset cols='50%,50%'><frame name=left src=/frame-left><frame name=right src='%O/frame-right'>"
     "</frameset>"},
    {"GET", "/frame-left", BothOrigins, nullptr, "Left Frame", "<p>Left</p>%L"},
    {"GET", "/frame-right", BothOrigins, nullptr, "Right Frame",
     "<p>Right</p><form name=other><input type=text name=q></form>"},
    {"GET", "/iframes", MainOrigin, nullptr, "Inline Frames",
     "<p>Top</p><a href=/plain>top link</a><iframe name=same src=/frame-left></iframe><iframe name=cross "
     "src='%O/frame-right'></iframe><iframe name=nest src=/frame-nest></iframe>"},
    {"GET", "/frame-nest", MainOrigin, nullptr, "Nest",
     "<a href=/plain>nested link</a><iframe name=inner src=/frame-left></iframe>"},
    {"GET", "/popup-three", MainOrigin, nullptr, "Three pop-ups at load",
     "<script>addEventListener('load', function() { for (var n = 1; n <= 3; n++) "
     "window.open('/popup-target?n=' + n, '_blank', 'width=300,height=200'); });</script>"},
    {"GET", "/popup-target", BothOrigins, nullptr, "Pop-up Target",
     "<p>A new window.</p>"},
    {"GET", "/redirect", MainOrigin, [](const Context&, const Request&, Reply& reply) { reply.Redirect("/plain"); }},
    {"GET", "/missing", MainOrigin, nullptr, "Not Found", "<h1>Not Found</h1><p>No such page here.</p>", 404},
    {"GET", "/generated", MainOrigin, GeneratedPageRoute},
    {"GET", "/download", BothOrigins, DownloadRoute},
    {"GET", "/basic-auth", BothOrigins, BasicAuthPage},
    {"GET", "/hang-once", MainOrigin, HangOncePage},
    // clang-format on
};

void FixedPage(const Route& route, const Context& c, Reply& reply) {
    reply.status = route.status;
    reply.Html(Doc(route.title, QString::fromUtf8(route.body)
                                    .replace("%O", c.other.Url(QString()))
                                    .replace("%L", LoginForm())
                                    .replace("%S", LoginForm("/login-strict"))));
}

// ----- the https site, whose certificate nothing trusts ---------------------------------------

// A self-signed certificate for 127.0.0.1 and its key (made once with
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

TestSites::TestSites() : m_state(std::make_shared<State>()) {
    for (const Route& route : kRoutes)
        for (Origin origin : {MainOrigin, OtherOrigin})
            if (route.origin & origin)
                (origin == MainOrigin ? m_main : m_other)
                    .Route(route.method, route.path,
                           [state = m_state, route, other = &m_other](const Request& r, Reply& reply) {
                               const Context c{*state, *other};
                               route.page ? route.page(c, r, reply) : FixedPage(route, c, reply);
                           });
    const QByteArray dot =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    m_main.Page("/img/dot.gif", dot, "image/gif");
    m_other.Page("/img/dot.gif", dot, "image/gif");
    m_main.Page("/doc.pdf", "%PDF-1.4\n%%EOF\n", "application/pdf"); // no page, but a PDF all the same
}

TestSites::~TestSites() {
    m_main.Stop(); // its pages read the other server
}

void TestSites::AddPage(const QString& path, const QString& html) {
    m_main.Page(path, html.toUtf8());
    m_other.Page(path, html.toUtf8());
}

QStringList TestSites::AcceptedLogins() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accepted;
}

QStringList TestSites::RefusedLogins() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->refused;
}

QStringList TestSites::SignInAttempts() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->signIns;
}

QByteArray TestSites::DownloadBytes(int bytes) {
    QByteArray data(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

QString TestSites::GeneratedPage(int elements) {
    // Forms of up to 40 rows (a div holding a link, a text field and a one-option list: 5
    // elements each), then spans up to exactly `elements` body descendants.
    QString body;
    int count = 0;
    for (int row = 0; count + 11 <= elements;) {
        body += QStringLiteral("<form name=\"g%1\" action=\"/generated\">").arg(row / 40);
        ++count;
        for (int i = 0; i < 40 && count + 5 <= elements; ++i, ++row, count += 5)
            body +=
                QStringLiteral("<div><a href=\"/g/%1\">Item %1</a> <input type=\"text\" name=\"f%1\" "
                               "value=\"v%1\"><select name=\"s%1\"><option>One %1</option></select></div>\n")
                    .arg(row);
        body += QStringLiteral("</form>");
    }
    body += QStringLiteral("<span>s</span>").repeated(elements - count);
    return Doc(QStringLiteral("Generated %1").arg(elements), body);
}

TestSites& SharedSites() {
    static TestSites sites;
    return sites;
}

// ----- the servers ----------------------------------------------------------------------------

QString Request::cookie(const QString& name) const {
    for (const QString& part : header(QStringLiteral("cookie")).split(QLatin1Char(';')))
        if (part.section(QLatin1Char('='), 0, 0).trimmed() == name)
            return part.section(QLatin1Char('='), 1).trimmed();
    return {};
}

QString Doc(const QString& title, const QString& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>" +
           (body.startsWith("<frameset") ? body : "<body>" + body + "</body>") + "</html>";
}

void Reply::Redirect(const QString& location, int code) {
    status = code;
    AddHeader("Location", location.toUtf8());
    Html(QStringLiteral("<html><body>Moved to <a href=\"%1\">%1</a></body></html>").arg(location));
}

struct SiteServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    QMap<QString, Handler> routes; // "METHOD path"
    Handler fallback;
    QStringList requests;

    void Serve(const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = QString::fromStdString(in.method);
        request.path = QString::fromStdString(in.path);
        for (const auto& [key, value] : in.params)
            request.params.insert(QString::fromStdString(key), QString::fromStdString(value));
        for (const auto& [key, value] : in.headers)
            request.headers.insert(QString::fromStdString(key).toLower(), QString::fromStdString(value));
        request.body = QByteArray::fromStdString(in.body);

        const QString key = request.method + QLatin1Char(' ') + request.path;
        Handler handler;
        {
            std::lock_guard lock(mutex);
            requests.append(key);
            handler = routes.value(key, fallback);
        }
        Reply reply;
        if (handler) {
            handler(request, reply);
        } else {
            reply.status = 404;
            reply.Html(Doc("Not Found", "<h1>Not Found</h1>"));
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name.toStdString(), value.toStdString());
        if (reply.trickleMs <= 0) {
            out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        const QByteArray body = reply.body;
        const int pause = reply.trickleMs;
        out.set_content_provider(size_t(body.size()), reply.contentType.toStdString(),
                                 [body, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t piece = std::min<size_t>(length, 64 * 1024);
                                     if (offset > 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                                     return sink.write(body.constData() + offset, piece);
                                 });
    }
};

SiteServer::SiteServer() : m(std::make_unique<Impl>()) {
    auto serve = [this](const httplib::Request& in, httplib::Response& out) { m->Serve(in, out); };
    m->server.Get(".*", serve);
    m->server.Post(".*", serve);
    // Short keep-alive, so that stopping does not wait long on the browser's idle connections.
    m->server.set_keep_alive_timeout(1);
    m_port = m->server.bind_to_any_port("127.0.0.1");
    m->thread = std::thread([this] { m->server.listen_after_bind(); });
}

SiteServer::~SiteServer() {
    Stop();
}

void SiteServer::Route(const QString& method, const QString& path, Handler handler) {
    std::lock_guard lock(m->mutex);
    m->routes.insert(method.toUpper() + QLatin1Char(' ') + path, std::move(handler));
}

void SiteServer::SetFallback(Handler handler) {
    std::lock_guard lock(m->mutex);
    m->fallback = std::move(handler);
}

void SiteServer::Page(const QString& path, const QByteArray& body, const QByteArray& contentType) {
    Route(QStringLiteral("GET"), path, [body, contentType](const Request&, Reply& reply) {
        reply.body = body;
        reply.contentType = contentType;
    });
}

void SiteServer::Stop() {
    if (!m->thread.joinable()) return;
    m->server.stop();
    m->thread.join();
}

QString SiteServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

int SiteServer::CountRequests(const QString& path) const {
    std::lock_guard lock(m->mutex); // the server takes GET and POST only
    return int(m->requests.count("GET " + path) + m->requests.count("POST " + path));
}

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
