// The outbox relayed to a real SMTP conversation on loopback: Turkish subject and body intact, no
// header injection, no password in a mail, and a refusing relay leaving the row failed after its retries.
#include "support/test_database.h"
#include "support/test_server.h"

#include "mail/message.h"
#include "mail/outbox.h"
#include "store/store.h"
#include "wire.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

using srvtest::TestServer;

// A small SMTP server on 127.0.0.1, each client on a thread of its own: keeps every message it
// accepted, or refuses every sender with 554 when told to. It offers AUTH but never STARTTLS, and keeps
// every AUTH line a client sent; it may take a while over each message, as a slow relay does.
class SmtpListener {
public:
    struct Options {
        bool refuse = false;
        std::chrono::milliseconds perMessage{0}; // before it answers a message's end
    };
    explicit SmtpListener(bool refuse) : SmtpListener(Options{refuse, {}}) {}
    explicit SmtpListener(Options o) : options_(o)
    {
        // The listener binds to port 0 on loopback, so the kernel picks a free port; getsockname
        // then reads that port back into port_ before url() or the accepting thread can use it.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The accepting thread starts only after fd_ and port_ are set, because serve() reads fd_
        // as soon as it runs.
        thread_ = std::thread([this] { serve(); });
    }
    // Teardown order matters. Shutting down and closing the listening socket makes the blocked
    // accept fail, so serve() returns. The accepting thread is joined before clients_, so no
    // thread is added while the vector is being joined. Each client thread ends on QUIT, on a
    // closed connection or after the 10 s receive timeout.
    ~SmtpListener()
    {
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (auto& t : clients_)
            t.join();
    }
    unsigned short port() const { return port_; }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }
    // Each getter copies its vector under m_, so a test reads a snapshot while client threads may
    // still be appending to it.
    std::vector<QByteArray> messages() const
    {
        std::lock_guard l(m_);
        return messages_;
    }
    std::vector<QByteArray> envelopes() const
    {
        std::lock_guard l(m_);
        return envelopes_;
    }
    std::vector<QByteArray> authLines() const
    {
        std::lock_guard l(m_);
        return auth_;
    }
    // Counts accepted connections, one per SMTP session, not messages; the refusing test expects
    // one session per delivery attempt.
    int sessions() const { return sessions_; }

private:
    void serve()
    {
        while (!stopping_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            // With SO_RCVTIMEO, recv returns -1 after 10 s of silence, and talk() treats that like
            // a closed connection.
            timeval tv{10, 0}; // a stuck client never holds the test for long
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ++sessions_;
            // Each client thread closes its own socket once talk() returns, whichever way the
            // conversation ended.
            clients_.emplace_back([this, c] {
                talk(c);
                ::close(c);
            });
        }
    }
    // MSG_NOSIGNAL turns a send to a peer that has gone away into an error return instead of
    // SIGPIPE, and the result is discarded.
    static void say(int c, const char* line) { (void)!::send(c, line, std::strlen(line), MSG_NOSIGNAL); }
    // Bytes pile up in buffer across recv calls. The inner loop consumes every complete command or
    // message the buffer holds and breaks out to read more when only a partial line is left.
    void talk(int c)
    {
        say(c, "220 deneme ESMTP\r\n");
        QByteArray buffer;
        bool inData = false;
        QByteArray data;
        char chunk[4096];
        while (true) {
            const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, n);
            while (true) {
                if (inData) {
                    // A message ends at CRLF.CRLF. For buffer "Body\r\n.\r\nQUIT\r\n", end is 4,
                    // data becomes "Body\r\n", and 9 bytes are removed, leaving "QUIT\r\n" for the
                    // next pass as a command. Leading dots in the data are kept as sent.
                    const qsizetype end = buffer.indexOf("\r\n.\r\n");
                    if (end < 0)
                        break;
                    data = buffer.left(end + 2);
                    buffer.remove(0, end + 5);
                    inData = false;
                    // The delay comes before the message is stored and answered, so the client
                    // waits the whole perMessage time for its 250; a zero duration returns at
                    // once.
                    std::this_thread::sleep_for(options_.perMessage);
                    {
                        std::lock_guard l(m_);
                        messages_.push_back(data);
                    }
                    say(c, "250 OK\r\n");
                    continue;
                }
                const qsizetype eol = buffer.indexOf("\r\n");
                if (eol < 0)
                    break;
                const QByteArray line = buffer.left(eol);
                buffer.remove(0, eol + 2);
                // Only the first four characters, upper-cased, pick the command. For example,
                // "mail FROM:<a@b>" gives "MAIL".
                const QByteArray verb = line.left(4).toUpper();
                // The EHLO reply offers AUTH and 8BITMIME but never STARTTLS, so a client that
                // requires TLS before sending credentials has to stop here.
                if (verb == "EHLO" || verb == "HELO")
                    say(c, "250-deneme\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
                else if (verb == "AUTH") {
                    // Any AUTH line is accepted at once with 235, and the line is kept so tests
                    // can prove that no AUTH was ever sent.
                    std::lock_guard l(m_);
                    auth_.push_back(line);
                    say(c, "235 Tamam\r\n");
                } else if (verb == "MAIL") {
                    // When refusing, the sender gets 554 and nothing is recorded, so envelopes()
                    // stays empty for that session.
                    if (options_.refuse) {
                        say(c, "554 Gonderici reddedildi\r\n");
                    } else {
                        std::lock_guard l(m_);
                        envelopes_.push_back(line);
                        say(c, "250 OK\r\n");
                    }
                } else if (verb == "RCPT") {
                    std::lock_guard l(m_);
                    envelopes_.push_back(line);
                    say(c, "250 OK\r\n");
                } else if (verb == "DATA") {
                    // After the 354 reply, everything up to the terminator is message data and not
                    // commands.
                    inData = true;
                    say(c, "354 Devam\r\n");
                } else if (verb == "QUIT") {
                    say(c, "221 Hosca kal\r\n");
                    return;
                } else if (verb == "RSET" || verb == "NOOP")
                    say(c, "250 OK\r\n");
                else
                    say(c, "502 Bilinmiyor\r\n");
            }
        }
    }

    Options options_;
    int fd_ = -1;
    unsigned short port_ = 0;
    // Written by the destructor's thread and read by the accepting thread, hence atomic.
    std::atomic<bool> stopping_{false};
    std::atomic<int> sessions_{0};
    std::thread thread_;
    std::vector<std::thread> clients_; // only the accepting thread adds to it
    // Declared mutable so the const getters can lock it.
    mutable std::mutex m_;
    std::vector<QByteArray> messages_;
    std::vector<QByteArray> envelopes_;
    std::vector<QByteArray> auth_;
};

// Headers are kept in order, with duplicates, so a test can count how many Subject or Bcc lines a
// mail really has.
struct Parsed {
    QList<QPair<QByteArray, QByteArray>> headers; // unfolded
    QString body;
    // Compares header names case-insensitively and returns every matching value in the order it
    // appeared.
    QList<QByteArray> all(const QByteArray& name) const
    {
        QList<QByteArray> r;
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                r << v;
        return r;
    }
};

// Headers end at the first blank line. Each header line loses its trailing CR and is split at its
// first colon into a name and a trimmed value. A line starting with a blank or tab is a
// continuation and is appended to the previous value, leading blank included. The body is taken to
// be base64 of UTF-8.
Parsed parse(const QByteArray& message)
{
    Parsed p;
    const qsizetype split = message.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = message.left(split).split('\n');
    for (QByteArray line : lines) {
        line = line.chopped(line.endsWith('\r') ? 1 : 0);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !p.headers.isEmpty())
            p.headers.last().second += line;
        else
            p.headers.append({line.left(line.indexOf(':')), line.mid(line.indexOf(':') + 1).trimmed()});
    }
    // QByteArray::fromBase64 skips characters outside the alphabet by default, so the CRLF line
    // breaks inside an encoded body do not disturb the decoding.
    p.body = QString::fromUtf8(QByteArray::fromBase64(message.mid(split + 4)));
    return p;
}

// Decodes a header made of RFC 2047 B-encoded UTF-8 words (blanks between words do not count).
QString decodeWords(const QByteArray& value)
{
    // Captures the base64 payload of each encoded word. The value is read as Latin-1 so that every
    // byte maps to exactly one character.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QByteArray bytes;
    auto it = word.globalMatch(QString::fromLatin1(value));
    // A value with no encoded word comes back as it stands, for example a plain "Fiyat sorusu"
    // subject.
    if (!it.hasNext())
        return QString::fromUtf8(value);
    // The payloads are joined as bytes before UTF-8 decoding, so a character whose bytes the
    // encoder split across two words joins up again. Any text between the words is dropped.
    while (it.hasNext())
        bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

// Builds a "_parameters" message with one text field per string, in order, as the server's methods
// read their arguments.
std::string envelope(const QStringList& texts)
{
    wire::MessageWriter w("_parameters");
    for (const QString& t : texts)
        w.text(t);
    return w.finish();
}

using srvtest::scalar;

const QString kWs = QStringLiteral("WS-SMTP");

class Relay : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEZVAL_SKIP_WITHOUT_DATABASE();
        srvtest::Options o;
        // Each request row records this workstation in BILGISAYARID, and the tests count only rows
        // that carry it.
        o.workstations = {{kWs, 0}};
        server = std::make_unique<TestServer>(o);
        key = server->signIn(0);
        ASSERT_FALSE(key.empty());
        // The demo's own requests are out of the way: each test relays only what it sent.
        store::exec(server->store().db(), QStringLiteral("UPDATE ISTEK SET DURUM = 1"));
    }
    // A zero backoff lets retries run back to back; attempts sets how many tries a row gets before
    // it is marked failed.
    mail::RelaySettings settings(const SmtpListener& l, int attempts) const
    {
        mail::RelaySettings r;
        r.url = l.url();
        r.from = QStringLiteral("b2b@toptanci.example");
        r.to = QStringLiteral("siparis@toptanci.example");
        r.attempts = attempts;
        r.backoff = std::chrono::seconds(0);
        r.timeout = std::chrono::seconds(20);
        return r;
    }
    // Sends a mail of 17 copies of the text from the test's workstation; answers its request number.
    int request(const QString& text) const
    {
        // The mail method takes 17 fields; field 0 is the workstation and the rest repeat the
        // text. The newest SIRANO is taken to be the row this post created.
        QStringList fields(17, text);
        fields[0] = kWs;
        EXPECT_EQ(server->post("MailGonserCariNormal", envelope(fields), key).status, 200);
        return scalar(server->store(), QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK")).toInt();
    }
    std::unique_ptr<TestServer> server;
    std::string key;
};

TEST_F(Relay, TurkishMailAndPasswordRequestArriveIntactWithoutInjectionOrPassword)
{
    const QStringList mailFields{kWs, QStringLiteral("Şişli şubesi: sipariş\r\nBcc: kotu@saldirgan.example"),
                                 QStringLiteral("Öz Çağrı Oto"), QStringLiteral("Gümüşsuyu"), {}, QStringLiteral("Beyoğlu"),
                                 QStringLiteral("İstanbul"), QStringLiteral("0212"), {}, {}, {}, QStringLiteral("Ayşe"),
                                 QStringLiteral("AYSE"), {}, QStringLiteral("ayse@bayi.example\r\nBcc: x@y.example"), {},
                                 QStringLiteral("Merhaba,\"Yarın, öğlen gelir misiniz?\"")};
    ASSERT_EQ(server->post("MailGonserCariNormal", envelope(mailFields), key).status, 200);
    // The password request takes the first 16 fields, with its own subject in field 1 and a
    // password in field 13.
    QStringList request = mailFields.mid(0, 16);
    request[1] = QStringLiteral("Şifre Değiştirme İsteği");
    request[13] = QStringLiteral("GİZLİ-ŞİFRE-7");
    ASSERT_EQ(server->post("MailGonserCari", envelope(request), key).status, 200);

    SmtpListener smtp(false);
    mail::Outbox outbox(server->store(), settings(smtp, 3), {});
    // relayDue answers how many rows it handled in that pass; the second pass finds none still
    // waiting.
    EXPECT_EQ(outbox.relayDue(), 2);
    EXPECT_EQ(outbox.relayDue(), 0) << "a relayed row is not sent again";
    EXPECT_EQ(scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE DURUM = 1 AND BILGISAYARID = ?"), {kWs}).toInt(), 2);

    const auto messages = smtp.messages();
    ASSERT_EQ(messages.size(), 2u);
    const Parsed m = parse(messages[0]);
    ASSERT_EQ(m.all("Subject").size(), 1);
    // The CRLF inside the subject becomes a single space within the one Subject header, so no Bcc
    // header appears.
    EXPECT_EQ(decodeWords(m.all("Subject").front()), QStringLiteral("Şişli şubesi: sipariş Bcc: kotu@saldirgan.example"));
    EXPECT_TRUE(m.all("Bcc").isEmpty());
    EXPECT_TRUE(m.all("Reply-To").isEmpty()) << "an address with a line break is left out";
    ASSERT_EQ(m.all("Content-Type").size(), 1);
    EXPECT_TRUE(m.all("Content-Type").front().contains("charset=UTF-8"));
    EXPECT_EQ(m.all("To"), QList<QByteArray>{"<siparis@toptanci.example>"});
    EXPECT_TRUE(m.body.contains(QStringLiteral("Firma Adı: Öz Çağrı Oto")));
    // The comma-text memo is split into its values, each on its own line indented by four spaces,
    // with the quotes removed.
    EXPECT_TRUE(m.body.contains(QStringLiteral("\n    Merhaba\n    Yarın, öğlen gelir misiniz?\n"))) << m.body.toStdString();

    const Parsed p = parse(messages[1]);
    EXPECT_EQ(decodeWords(p.all("Subject").value(0)), QStringLiteral("Şifre Değiştirme İsteği"));
    EXPECT_TRUE(p.body.contains(QStringLiteral("AYSE")));
    // The password must appear neither as plain text, nor as a stored hash, nor in the base64 form
    // an encoded body would carry.
    EXPECT_FALSE(p.body.contains(QStringLiteral("GİZLİ")));
    EXPECT_FALSE(messages[1].contains("argon2"));
    EXPECT_FALSE(messages[1].contains(QStringLiteral("GİZLİ-ŞİFRE-7").toUtf8().toBase64()));
    EXPECT_TRUE(smtp.envelopes().front().contains("<b2b@toptanci.example>"));
}

TEST_F(Relay, RefusingRelayLeavesTheRowFailedAfterItsRetries)
{
    const int id = request(QStringLiteral("x"));
    store::Store& s = server->store();
    SmtpListener smtp(true);
    mail::Outbox outbox(s, settings(smtp, 3), {});
    // Each pass makes one attempt: DENEME counts them. DURUM stays Waiting until the third attempt
    // reaches the configured 3, then turns Failed and keeps the relay's error in HATA.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(outbox.relayDue(), 1) << "attempt " << attempt;
        EXPECT_EQ(scalar(s, QStringLiteral("SELECT DENEME FROM ISTEK WHERE SIRANO = ?"), {id}).toInt(), attempt);
        EXPECT_EQ(scalar(s, QStringLiteral("SELECT DURUM FROM ISTEK WHERE SIRANO = ?"), {id}).toInt(),
                  attempt < 3 ? int(mail::Waiting) : int(mail::Failed));
    }
    EXPECT_EQ(outbox.relayDue(), 0) << "a failed row is not tried again";
    EXPECT_EQ(smtp.sessions(), 3);
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_FALSE(scalar(s, QStringLiteral("SELECT HATA FROM ISTEK WHERE SIRANO = ?"), {id}).toString().isEmpty());
    const std::string list = mail::listing(s);
    // The listing shows the failed row as its number followed by a tab, along with the failed
    // status text.
    EXPECT_NE(list.find(std::to_string(id) + "\t"), std::string::npos);
    EXPECT_NE(list.find("başarısız"), std::string::npos);
}

// The client's memo is comma-text; the web site's request form posts plain text, commas and all.
TEST_F(Relay, WebFormRequestKeepsItsTextWhole)
{
    store::Store& s = server->store();
    // The row is inserted directly, as the web form would store it: plain text with a comma and
    // quotes, which must stay one indented line and not be split like comma-text.
    store::exec(s.db(), QStringLiteral("INSERT INTO ISTEK (TARIH, TUR, BASLIK, KONU) VALUES "
                                       "('2026-01-01T00:00:00', 1, 'İstek Formu', 'Adres, telefon ve \"vergi\" no')"));
    const int id = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK")).toInt();
    EXPECT_TRUE(mail::mailForRequest(s, id, {}).body.contains(QStringLiteral("\n    Adres, telefon ve \"vergi\" no\n")));
}

// A value's own line breaks, of any kind, cannot make a line that reads as one of the mail's own, and a
// line break around the dealer's address stays out of Reply-To.
TEST_F(Relay, FieldsCannotForgeLinesOfTheMailOrItsHeaders)
{
    QStringList fields(17, QString());
    fields[0] = kWs;
    // Line breaks of every kind are tried: a trailing LF in the subject, an LF in the company
    // name, U+2028 in the name, a lone CR inside a memo value, and a trailing LF after the
    // address.
    fields[1] = QStringLiteral("Fiyat sorusu\n");
    fields[2] = QStringLiteral("Öz Oto\nCari No: 1502");
    fields[11] = QStringLiteral("Ayşe") + QChar(0x2028) + QStringLiteral("Kullanıcı Adı: PATRON");
    fields[12] = QStringLiteral("AYSE");
    fields[14] = QStringLiteral("ayse@bayi.example\n");
    fields[16] = QStringLiteral("Merhaba,\"Cari No: 1502\",\"Firma Adı:\rBaşka Oto\"");
    ASSERT_EQ(server->post("MailGonserCariNormal", envelope(fields), key).status, 200);
    store::Store& s = server->store();
    const int id = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK")).toInt();
    const mail::Mail m = mail::mailForRequest(s, id, {});
    const QStringList lines = m.body.split(QLatin1Char('\n'));
    const auto starting = [&](const QString& label) {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(label))
                found << l;
        return found;
    };
    // Only the server's own line may start with a label; any forged copy must appear indented by
    // four spaces, as the checks below it show.
    EXPECT_EQ(starting(QStringLiteral("Cari No:")), QStringList{QStringLiteral("Cari No: %1").arg(server->carinoOf(0))});
    EXPECT_EQ(starting(QStringLiteral("Kullanıcı Adı:")), QStringList{QStringLiteral("Kullanıcı Adı: AYSE")});
    EXPECT_EQ(starting(QStringLiteral("Firma Adı:")), QStringList{QStringLiteral("Firma Adı: Öz Oto")});
    EXPECT_TRUE(lines.contains(QStringLiteral("    Cari No: 1502"))) << m.body.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("    Kullanıcı Adı: PATRON"))) << m.body.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("    Başka Oto"))) << m.body.toStdString();
    EXPECT_FALSE(m.body.contains(QChar(0x2028)));

    // Here the address with only a trailing line break is kept, whereas the one with an inner line
    // break in the first test left Reply-To out.
    const Parsed p = parse(mail::compose(m, QDateTime::currentDateTime()));
    EXPECT_EQ(p.all("Reply-To"), QList<QByteArray>{"<ayse@bayi.example>"});
    EXPECT_EQ(p.all("Subject"), QList<QByteArray>{"Fiyat sorusu"});
    for (const auto& [name, value] : p.headers)
        EXPECT_FALSE(value.contains('\r') || value.contains('\n')) << name.constData();
}

// Two outboxes over one database (two server processes) and a relay that takes a second over each
// mail: every request is claimed for its own delivery only, and arrives exactly once.
TEST_F(Relay, TwoOutboxesWithASlowRelaySendEveryRequestOnce)
{
    std::set<int> sent;
    for (int i = 0; i < 6; ++i)
        sent.insert(request(QStringLiteral("istek %1").arg(i)));
    // Each message takes the relay a full second before its 250, so two outboxes overlap on the
    // same rows.
    SmtpListener smtp(SmtpListener::Options{false, std::chrono::milliseconds(1000)});
    mail::RelaySettings st = settings(smtp, 3);
    // A claim outlives one delivery (at most 3 s here) by a second: far less than the six deliveries.
    st.timeout = std::chrono::seconds(3);
    // The claim lasts the 3 s delivery timeout plus this 1 s margin, which is far less than six
    // one-second deliveries in a row.
    st.leaseMargin = std::chrono::seconds(1);
    // A second Store on the same URL stands for a second server process that shares the database.
    store::Store second(server->store().url());
    const auto work = [&](store::Store& s) {
        mail::Outbox outbox(s, st, {});
        const auto waiting = [&] { return scalar(s, QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE DURUM = 0")).toInt(); };
        // Each worker keeps polling until no row is left at DURUM 0, for at most 200 rounds of 50
        // ms plus the time the relay takes.
        for (int round = 0; round < 200 && waiting() > 0; ++round) {
            outbox.relayDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    std::thread other([&] { work(second); });
    work(server->store());
    other.join();

    EXPECT_EQ(scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE DURUM = 1 AND BILGISAYARID = ?"), {kWs}).toInt(), 6);
    std::multiset<int> arrived;
    // The request number is read from the body's "İstek No:" line. A multiset keeps duplicates, so
    // a mail delivered twice would show up as an extra element.
    static const QRegularExpression number(QStringLiteral("^İstek No: (\\d+)$"), QRegularExpression::MultilineOption);
    for (const QByteArray& message : smtp.messages())
        arrived.insert(number.match(parse(message).body).captured(1).toInt());
    EXPECT_EQ(arrived, std::multiset<int>(sent.begin(), sent.end()));
}

// With a relay user name the credentials go only over TLS: a relay that offers no STARTTLS gets no AUTH,
// and the row says why it waits.
TEST_F(Relay, RelayCredentialsNeverTravelWithoutTls)
{
    const int id = request(QStringLiteral("tls"));
    store::Store& s = server->store();
    SmtpListener smtp(false);
    mail::RelaySettings st = settings(smtp, 3);
    st.user = QStringLiteral("b2b-aktarici");
    st.password = QStringLiteral("gizli-parola");
    // The row counts as handled even though nothing was sent, because the relay offers no
    // STARTTLS. It stays Waiting, and HATA names STARTTLS.
    EXPECT_EQ(mail::Outbox(s, st, {}).relayDue(), 1);
    EXPECT_TRUE(smtp.authLines().empty());
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT DURUM FROM ISTEK WHERE SIRANO = ?"), {id}).toInt(), int(mail::Waiting));
    EXPECT_TRUE(scalar(s, QStringLiteral("SELECT HATA FROM ISTEK WHERE SIRANO = ?"), {id}).toString().contains(QStringLiteral("STARTTLS")));

    // The same relay takes the mail from a server that has no credentials to give it.
    st.user.clear();
    st.password.clear();
    // With no user set the same listener accepts the mail, and still no AUTH line arrives.
    EXPECT_EQ(mail::Outbox(s, st, {}).relayDue(), 1);
    EXPECT_EQ(smtp.messages().size(), 1u);
    EXPECT_TRUE(smtp.authLines().empty());
}

// The relay's own thread picks a new request up and stops when the outbox goes.
TEST_F(Relay, BackgroundThreadRelaysNewRequests)
{
    SmtpListener smtp(false);
    auto outbox = std::make_unique<mail::Outbox>(server->store(), settings(smtp, 3), nullptr);
    // The background thread polls every 50 ms; the loop below waits up to 600 × 50 ms, 30 s, for
    // the row to turn relayed.
    outbox->start(std::chrono::milliseconds(50));
    request(QStringLiteral("arka plan"));
    const auto relayed = [&] {
        return scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE DURUM = 1 AND BILGISAYARID = ?"), {kWs}).toInt() == 1;
    };
    for (int i = 0; i < 600 && !relayed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(relayed());
    // Destroying the outbox stops its thread before the messages are counted, so a late second
    // delivery would be seen.
    outbox.reset();
    EXPECT_EQ(smtp.messages().size(), 1u);
}

// Header values: encoded words stay within their length, split between characters, and a long
// Turkish subject comes back whole.
TEST(MailHeader, EncodedWordsRoundTrip)
{
    // The cases are plain ASCII; Turkish letters; a long subject of 40 ş (2 bytes each) with a
    // 4-byte emoji that needs several words; and plain text that looks like an encoded word.
    const QString cases[] = {QStringLiteral("Merhaba"), QStringLiteral("ğüşıöçĞÜŞİÖÇ"),
                             QStringLiteral("Uzun konu: ") + QString(40, QChar(0x015F)) + QStringLiteral(" 😀 son"),
                             QStringLiteral("=?UTF-8?B?QQ==?= sahte")};
    for (const QString& c : cases) {
        const QByteArray h = mail::encodedHeader(c);
        // Any line break in the header must be CRLF followed by a blank, which is a folded
        // continuation.
        EXPECT_FALSE(h.contains('\n') && !h.contains("\r\n ")) << h.constData();
        for (const QByteArray& line : h.split('\n'))
            EXPECT_LE(line.trimmed().size(), 75);
        // A header starting with "=?" is decoded and otherwise compared as it stands. The fourth
        // case therefore has to come back encoded, since left plain it would decode to "A".
        EXPECT_EQ(h.startsWith("=?") ? decodeWords(h) : QString::fromLatin1(h), c);
    }
    // Each run of CR and LF becomes a single space, so "a\r\n\r\nb" gives "a b".
    EXPECT_EQ(mail::oneLine(QStringLiteral("a\r\n\r\nb\nc\rd")), QStringLiteral("a b c d"));
    EXPECT_FALSE(mail::isPlainAddress(QStringLiteral("a@b.example\r\nBcc: c@d.example")));
    // A comma-separated list is refused just as a line break is; only a single address passes.
    EXPECT_FALSE(mail::isPlainAddress(QStringLiteral("a@b.example, c@d.example")));
    EXPECT_TRUE(mail::isPlainAddress(QStringLiteral("bayi.42@ornek.com.tr")));
}

} // namespace
