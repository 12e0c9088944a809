// Connection settings and failures, BaglantiAc against a server that is down, and background runs.
#include "kit/net/connection.h"
#include "remote/beklesinu.h"
#include "remote_testing.h"
#include "support/qt_main.h"
#include "session/cagri.h"
#include "session/utils.h"

#include <QPointer>
#include <QTcpServer>
#include <QThreadPool>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>

using testing_remote::DialogRecorder;
using testing_remote::SeenDialog;
using testing_remote::waitUntil;

namespace {

// A loopback port where nothing listens: bound once to find it, then released.
int deadPort()
{
    // The server is destroyed on return, which frees the port; another process could take it in
    // the meantime, but the tests expect "Connection refused" there.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

// The message format these tests expect for a refused connection: host, port, then the system's
// reason.
QString refused(int port)
{
    return QStringLiteral("127.0.0.1:%1 sunucusuna bağlanılamadı: Connection refused").arg(port);
}

// Gives back a connection that is not opened yet, so each test decides when open() runs and how
// long it may wait.
std::unique_ptr<kit::Connection> connectionTo(int port)
{
    auto c = std::make_unique<kit::Connection>();
    c->setHostName(QStringLiteral("127.0.0.1"));
    c->setPort(port);
    return c;
}

// The defaults are checked by name. methodPath joins the DatasnapContext parameter with the rest
// of the route: "datasnap/" gives "/datasnap/rest/TServerMethods1/BuyukGetir", and "ds" gives
// "/ds/rest/…", so a missing slash is added. A clone copies every parameter, starts closed, and
// changing it leaves the original as it was.
TEST(Connection, HoldsTheSettingsAndClonesThemClosed)
{
    kit::Connection c;
    const std::pair<const char*, const char*> defaults[] = {
        {"DriverName", "DataSnap"},  {"CommunicationProtocol", "tcp/ip"}, {"Port", "9090"},
        {"DatasnapContext", "datasnap/"}, {"DSProxyHost", ""},          {"DSProxyPort", "8090"},
        {"Filters", "{}"},
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(c.param(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    EXPECT_FALSE(c.loginPrompt());
    EXPECT_EQ(c.port(), 9090);
    EXPECT_EQ(c.methodPath("BuyukGetir"), "/datasnap/rest/TServerMethods1/BuyukGetir");

    c.setHostName(QStringLiteral("sunucu.example"));
    c.setPort(9191);
    c.setParam(QStringLiteral("DatasnapContext"), QStringLiteral("ds"));
    const auto copy = c.clone();
    EXPECT_FALSE(copy->isOpen());
    EXPECT_EQ(copy->paramNames(), c.paramNames());
    for (const QString& name : c.paramNames())
        EXPECT_EQ(copy->param(name), c.param(name)) << name.toStdString();
    EXPECT_EQ(copy->methodPath("KargoVer"), "/ds/rest/TServerMethods1/KargoVer");

    copy->setHostName(QStringLiteral("baska"));
    EXPECT_EQ(c.hostName(), QStringLiteral("sunucu.example"));
}

// Three ways for open() to fail: a refused port, a port that is not a number, and no host name.
// Each message starts with "host:port" (an empty host still leaves ":9090"). After each failure
// the connection stays closed, and a call on it throws its own error.
TEST(Connection, FailuresToOpenSayWhere)
{
    const int port = deadPort();
    struct Case {
        QString host;
        QString port;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("127.0.0.1"), QString::number(port), refused(port)},
        {QStringLiteral("127.0.0.1"), QStringLiteral("yok"),
         QStringLiteral("127.0.0.1:yok sunucusuna bağlanılamadı: geçersiz port numarası")},
        {QString(), QStringLiteral("9090"), QStringLiteral(":9090 sunucusuna bağlanılamadı: sunucu adı verilmedi")},
    };
    for (const auto& c : cases) {
        kit::Connection conn;
        conn.setHostName(c.host);
        // The port is set through the text parameter, not setPort, so a value like "yok" can reach
        // open().
        conn.setParam(QStringLiteral("Port"), c.port);
        try {
            conn.open();
            ADD_FAILURE() << "opened " << c.port.toStdString();
        } catch (const kit::ConnectionError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_FALSE(conn.isOpen());
        try {
            conn.call("BuyukGetir", "{\"_parameters\":[\"x\"]}");
            ADD_FAILURE() << "called on a closed connection";
        } catch (const kit::ConnectionError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Sunucu bağlantısı açık değil"))) << e.what();
        }
    }
}

// The listening socket completes the handshake but nothing ever replies, so only the 300 ms
// connect timeout ends open().
TEST(Connection, AServerThatNeverAnswersTimesOut)
{
    // The kernel completes the handshake on a listening socket even though nobody accepts or answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto c = connectionTo(silent.serverPort());
    c->setConnectTimeout(std::chrono::milliseconds(300));
    try {
        c->open();
        ADD_FAILURE() << "opened a silent server";
    } catch (const kit::ConnectionError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("127.0.0.1:%1 sunucusuna bağlanılamadı: zaman aşımı").arg(silent.serverPort()));
    }
    EXPECT_FALSE(c->isOpen());
}

// setHostLookup swaps in the name lookup that open() uses. Three lookups are tried: one that
// blocks, one that throws, and one that answers with loopback. The blocking one has to be
// abandoned after the 200 ms connect timeout with its own message, and the other two pass their
// outcome into the usual message.
TEST(Connection, AHostLookupIsGivenTheConnectTimeoutAndNoMore)
{
    const int port = deadPort();
    const QString basi = QStringLiteral("sunucu.example:%1 sunucusuna bağlanılamadı: ").arg(port);
    // A lookup that waits until released, as a name server that never answers would have it wait.
    struct Bekleyen {
        std::mutex m;
        std::condition_variable cv;
        bool birak = false, bitti = false;
    };
    // The shared state is held by a shared_ptr captured by value, so the blocked lookup can still
    // reach it after this test returns and releases it.
    auto b = std::make_shared<Bekleyen>();
    struct Case {
        const char* name;
        kit::HostLookup lookup;
        QString text;
    };
    const Case cases[] = {
        {"never answers",
         [b](const std::string&) -> std::vector<std::string> {
             std::unique_lock lock(b->m);
             // This lookup blocks until the end of the test sets birak; bitti records whether it
             // ever got past this point.
             b->cv.wait(lock, [&] { return b->birak; });
             b->bitti = true;
             return {"127.0.0.1"};
         },
         basi + QStringLiteral("sunucu adı zaman aşımı içinde çözülemedi")},
        {"fails", [](const std::string&) -> std::vector<std::string> { throw kit::ConnectionError(QStringLiteral("Host not found")); },
         basi + QStringLiteral("Host not found")},
        {"answers", [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; }, basi + QStringLiteral("Connection refused")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::setHostLookup(c.lookup);
        kit::Connection conn;
        conn.setHostName(QStringLiteral("sunucu.example"));
        conn.setPort(port);
        conn.setConnectTimeout(std::chrono::milliseconds(200));
        try {
            conn.open();
            ADD_FAILURE() << "opened";
        } catch (const kit::ConnectionError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_FALSE(conn.isOpen());
    }
    // The lookup hook is global, so it is reset before the next test runs.
    kit::setHostLookup({});
    // The flag is checked and birak set under the same mutex the lookup waits on, so the release
    // can't be lost between its check and its wait.
    std::lock_guard lock(b->m);
    EXPECT_FALSE(b->bitti) << "the open gave up while the lookup still waited";
    b->birak = true;
    b->cv.notify_all();
}

#ifdef Q_OS_LINUX
// This test needs raw sockets to fill a listen queue, so it is built only on Linux.
TEST(Connection, AHostThatDropsTheConnectGivesUpAtTheConnectTimeout)
{
    // A listening socket whose queue is full drops further connection requests without an answer,
    // as a host behind a black-holing firewall does.
    const int dolu = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(dolu, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A backlog of 0 with one pending connection (kuyrukta, which is never accepted) leaves no
    // room, so the client's connection request gets no answer.
    ASSERT_EQ(::listen(dolu, 0), 0);
    // The socket was bound to port 0, so getsockname reads back the port the kernel chose.
    socklen_t n = sizeof a;
    ::getsockname(dolu, reinterpret_cast<sockaddr*>(&a), &n);
    const int kuyrukta = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(kuyrukta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    auto c = connectionTo(ntohs(a.sin_port));
    c->setConnectTimeout(std::chrono::milliseconds(300));
    try {
        c->open();
        ADD_FAILURE() << "opened";
    } catch (const kit::ConnectionError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("127.0.0.1:%1 sunucusuna bağlanılamadı: zaman aşımı").arg(ntohs(a.sin_port)));
    }
    ::close(kuyrukta);
    ::close(dolu);
}
#endif

// BaglantiAc's failed attempts: eleven plain "Tamam" messages with the refused text and the
// application title, all shown on the UI thread.
void expectAttemptMessages(const std::vector<SeenDialog>& seen, int port)
{
    ASSERT_GE(seen.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(seen[i].text, refused(port)) << i;
        EXPECT_EQ(seen[i].title, kit::applicationTitle()) << i;
        EXPECT_EQ(seen[i].icon, QMessageBox::NoIcon) << i;
        EXPECT_EQ(seen[i].buttons, QStringList{QStringLiteral("Tamam")}) << i;
        EXPECT_TRUE(seen[i].onUiThread) << i;
    }
}

// Flag 1 adds a twelfth, critical "Hata" message after the eleven attempts. The default pause is
// left in place, so the elapsed time is at least eleven pauses of 500 ms.
TEST(BaglantiAc, AServerThatIsDownGetsElevenAttemptsThenTheFinalMessage)
{
    const int port = deadPort();
    auto c = connectionTo(port);
    DialogRecorder rec;
    QElapsedTimer t;
    t.start();
    const bool open = BaglantiAc(*c, 1);
    const qint64 ms = t.elapsed();
    std::cout << "BaglantiAc against a closed port: " << ms << " ms for 11 attempts\n";

    EXPECT_FALSE(open);
    EXPECT_FALSE(c->isOpen());
    const auto seen = rec.seen();
    ASSERT_EQ(seen.size(), 12u);
    expectAttemptMessages(seen, port);
    EXPECT_EQ(seen[11].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(seen[11].title, QStringLiteral("Hata"));
    EXPECT_EQ(seen[11].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[11].focused, QStringLiteral("Tamam"));
    // Eleven pauses of 500 ms: the pauses themselves, not a speed target.
    EXPECT_GE(ms, 5000);
}

TEST(BaglantiAc, FromAWorkerTheMessagesAppearOnTheUiThread)
{
    const int port = deadPort();
    DialogRecorder rec;
    std::atomic<int> result{-1};
    std::thread worker([&] {
        auto c = connectionTo(port);
        // Flag 0 asks for no final message, and the third argument shortens the pause between
        // attempts to 1 ms.
        result = BaglantiAc(*c, 0, std::chrono::milliseconds(1)) ? 1 : 0; // the pause is the first test's
    });
    // The UI thread waits here rather than in join, because the worker's messages are shown on
    // this thread while it waits.
    const bool finished = waitUntil([&] { return result != -1; });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, 0);
    const auto seen = rec.seen();
    EXPECT_EQ(seen.size(), 11u); // flag 0: no final message
    expectAttemptMessages(seen, port);
}

// The helper against a server that is down: its way of opening decides the messages, and the pause
// between the attempts is the helper's setting.
TEST(Cagri, AServerThatIsDownIsToldAsTheWayOfOpeningSays)
{
    // Sessiz gives the eleven attempt messages only. SonMesajli adds the final message. TekDeneme
    // makes one attempt, shows nothing and throws the refused error out of the Cagri constructor.
    struct Case {
        Acilis acilis;
        int plain;   // BaglantiAc's message per failed attempt
        int son;     // "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"
        bool throws; // kit::ConnectionError to the caller instead of a helper without a proxy
    };
    const Case cases[] = {
        {Acilis::Sessiz, 11, 0, false},
        {Acilis::SonMesajli, 11, 1, false},
        {Acilis::TekDeneme, 0, 0, true},
    };
    // The pause is a setting shared by every Cagri, so it is shortened for the test and put back
    // to kDenemeAraligi at the end.
    Cagri::DenemeAraligiDegistir(std::chrono::milliseconds(1));
    const int port = deadPort();
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.acilis));
        DialogRecorder rec;
        auto c = connectionTo(port);
        QString thrown;
        try {
            Cagri cagri(*c, k.acilis);
            // A helper that could not open converts to false instead of throwing, except with
            // TekDeneme.
            EXPECT_FALSE(cagri);
        } catch (const kit::ConnectionError& e) {
            thrown = e.text();
        }
        EXPECT_EQ(thrown, k.throws ? refused(port) : QString());
        EXPECT_FALSE(c->isOpen());
        const auto seen = rec.seen();
        ASSERT_EQ(int(seen.size()), k.plain + k.son);
        if (k.plain)
            expectAttemptMessages(seen, port);
        if (k.son) {
            EXPECT_EQ(seen.back().text, BaglantiKurulamiyor());
        }
    }
    Cagri::DenemeAraligiDegistir(kDenemeAraligi);
}

// The series rules, with short pauses between the attempts.
class Seriler : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kKisa{1};

    // The attempt messages are the only ones without an icon, so counting NoIcon counts attempts.
    // finals counts the final message by its text.
    static int plain(const std::vector<SeenDialog>& seen)
    {
        return int(std::count_if(seen.begin(), seen.end(), [](const SeenDialog& d) { return d.icon == QMessageBox::NoIcon; }));
    }
    static int finals(const std::vector<SeenDialog>& seen)
    {
        return int(std::count_if(seen.begin(), seen.end(), [](const SeenDialog& d) { return d.text == BaglantiKurulamiyor(); }));
    }
    // Each test in this fixture gets its own port where nothing listens.
    const int port = deadPort();
};

// Inside one runReported action, only the first of three opens runs a series (eleven attempts plus
// the final message). The next two fail without messages, and the scope's outage is Told. A later
// action starts a new series, so the plain count grows to 22 while the final count stays 1 (flag
// 0).
TEST_F(Seriler, AnActionGetsOneSeriesAndItsLaterOpensFailAtOnce)
{
    DialogRecorder rec;
    int acilan = 0;
    // An event handler is an action; so is a command that makes its own.
    kit::runReported([&] {
        for (int i = 0; i < 3; ++i)
            acilan += BaglantiAc(*connectionTo(port), 1, kKisa) ? 1 : 0;
        EXPECT_EQ(kit::ActionScope::current().outage(), kit::ActionScope::Outage::Told);
    });
    EXPECT_EQ(acilan, 0);
    EXPECT_EQ(plain(rec.seen()), 11);
    EXPECT_EQ(finals(rec.seen()), 1);
    EXPECT_EQ(rec.count(), 12);

    // The next action is told again.
    kit::runReported([&] { BaglantiAc(*connectionTo(port), 0, kKisa); });
    EXPECT_EQ(plain(rec.seen()), 22);
    EXPECT_EQ(finals(rec.seen()), 1);
}

TEST_F(Seriler, WhileASeriesRunsAnotherOpenFailsQuietlyAndItsFinalMessageComesOnce)
{
    std::future<bool> ikinci;
    // At the first message of a background series, another background run tries, asking for the final message.
    DialogRecorder rec([&](const SeenDialog&, int index) {
        if (index == 0)
            ikinci = std::async(std::launch::async, [this] {
                // Enter puts this thread in a fresh background scope for as long as icinde lives.
                const kit::ActionScope::Enter icinde(ArkaPlanKapsami());
                return BaglantiAc(*connectionTo(port), 1, kKisa);
            });
        return QString();
    });
    std::atomic<int> ilk{-1};
    std::thread is([&] {
        const kit::ActionScope::Enter icinde(ArkaPlanKapsami());
        // The first run asks for no final message, so the single final message in the record can
        // only come from the second run.
        ilk = BaglantiAc(*connectionTo(port), 0, kKisa) ? 1 : 0;
    });
    ASSERT_TRUE(waitUntil([&] { return ilk != -1; }));
    is.join();
    ASSERT_TRUE(ikinci.valid());
    // The second run fails without starting a series of its own: there are still only eleven plain
    // messages.
    EXPECT_FALSE(ikinci.get());
    EXPECT_EQ(ilk.load(), 0);
    const auto seen = rec.seen();
    EXPECT_EQ(plain(seen), 11) << "no second series";
    ASSERT_EQ(finals(seen), 1) << "the quiet open's final message, shown by the series";
    EXPECT_EQ(seen.back().text, BaglantiKurulamiyor());
}

TEST_F(Seriler, ARunStartedBeforeASeriesFailedIsQuietAndOwesOnlyAMissingFinalMessage)
{
    DialogRecorder rec;
    // Both scopes are made before the series below fails.
    const kit::ActionScope once = ArkaPlanKapsami();
    const kit::ActionScope dahaOnce = ArkaPlanKapsami();
    // A series without the final message fails meanwhile.
    kit::runReported([&] { BaglantiAc(*connectionTo(port), 0, kKisa); });
    ASSERT_EQ(rec.count(), 11);
    // Each scope, entered after the failure, fails quietly (outage Quiet). The first one still
    // shows the final message the flag-0 series left out, and the second finds it already shown.
    for (const kit::ActionScope& k : {once, dahaOnce}) {
        std::atomic<int> acik{-1};
        std::thread is([&] {
            const kit::ActionScope::Enter icinde(k);
            acik = BaglantiAc(*connectionTo(port), 1, kKisa) ? 1 : 0;
        });
        ASSERT_TRUE(waitUntil([&] { return acik != -1; }));
        is.join();
        EXPECT_EQ(acik.load(), 0);
        EXPECT_EQ(k.outage(), kit::ActionScope::Outage::Quiet);
    }
    const auto seen = rec.seen();
    EXPECT_EQ(plain(seen), 11);
    EXPECT_EQ(finals(seen), 1) << "the first run owed the final message; the second found it shown";

    // A run started after that series has one of its own.
    std::atomic<bool> bitti{false};
    // A scope made after the series has no outage recorded yet, so it runs a full series with its
    // own final message: 22 plain and 2 finals.
    std::thread sonra([&] {
        const kit::ActionScope::Enter icinde(ArkaPlanKapsami());
        BaglantiAc(*connectionTo(port), 1, kKisa);
        bitti = true;
    });
    ASSERT_TRUE(waitUntil([&] { return bitti.load(); }));
    sonra.join();
    EXPECT_EQ(plain(rec.seen()), 22);
    EXPECT_EQ(finals(rec.seen()), 2);
}

// Await's continuation runs on the UI thread only while the guard object exists. A thrown error is
// reported in a critical message whether or not the guard is alive, and when both happen the
// continuation comes first (no message recorded before it).
TEST(TAwait, ContinuationRunsOnTheUiThreadBeforeTheWorksErrorIsShown)
{
    struct Case {
        bool throws;
        bool guardAlive;
        bool continuationRuns;
    };
    const Case cases[] = {
        {false, true, true},
        {true, true, true},
        {true, false, false},
        {false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "throws " << c.throws << ", guard alive " << c.guardAlive);
        DialogRecorder rec;
        auto* guard = new QObject;
        std::atomic<bool> release{false};
        std::atomic<QThread*> workThread{nullptr};
        QThread* continuationThread = nullptr;
        int dialogsBeforeContinuation = -1;
        bool ended = false;
        int value = 0;

        Async([&] {
            workThread = QThread::currentThread();
            // The work spins until it is released, so Await has returned and the guard can be
            // deleted before the work ends.
            while (!release)
                std::this_thread::yield();
            value = 42;
            if (c.throws)
                throw std::runtime_error("Stok listesi alınamadı: sunucu hatası");
        }).Await(guard, [&] {
            continuationThread = QThread::currentThread();
            dialogsBeforeContinuation = rec.count();
            EXPECT_EQ(value, 42);
            ended = true;
        });
        EXPECT_FALSE(ended); // Await returns before the work has even finished

        // Deleting the guard before the release is what must stop the continuation.
        if (!c.guardAlive)
            delete guard;
        release = true;
        const int expectedDialogs = c.throws ? 1 : 0;
        // Wait for the last thing that happens: the error report, or the continuation, or (neither
        // expected) the pool having drained plus a turn of the event loop.
        if (c.throws)
            EXPECT_TRUE(waitUntil([&] { return rec.count() == 1; }));
        else if (c.continuationRuns)
            EXPECT_TRUE(waitUntil([&] { return ended; }));
        else {
            // With neither a message nor a continuation expected, the test waits for the pool to
            // drain and then runs the event loop for another 200 ms, so a late continuation would
            // still be seen.
            QThreadPool::globalInstance()->waitForDone(20000);
            waitUntil([] { return false; }, 200);
        }

        EXPECT_NE(workThread.load(), qApp->thread());
        EXPECT_EQ(ended, c.continuationRuns);
        if (c.continuationRuns) {
            EXPECT_EQ(continuationThread, qApp->thread());
            EXPECT_EQ(dialogsBeforeContinuation, 0);
        }
        const auto seen = rec.seen();
        ASSERT_EQ(int(seen.size()), expectedDialogs);
        if (c.throws) {
            EXPECT_EQ(seen[0].text, QStringLiteral("Stok listesi alınamadı: sunucu hatası"));
            EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(seen[0].onUiThread);
        }
        // If the guard was not deleted before the release, it is deleted here; deleting it in both
        // places would free it twice.
        if (c.guardAlive)
            delete guard;
    }
}

TEST(Senkronize, RunsOnTheUiThreadAndCarriesExceptionsBack)
{
    // The worker moves the state from 0 to 1 to 2 only if each step holds, and sets -1 on any
    // miss, so the UI thread can stop waiting on either outcome.
    std::atomic<int> state{0}; // 1: ran on the UI thread, 2: exception came back
    std::thread worker([&] {
        QThread* ranOn = nullptr;
        Senkronize([&] { ranOn = QThread::currentThread(); });
        if (ranOn == qApp->thread())
            state = 1;
        try {
            Senkronize([] { throw std::runtime_error("adım başarısız"); });
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) == "adım başarısız" && state == 1)
                state = 2;
        }
        if (state != 2)
            state = -1;
    });
    // Senkronize runs its function on the UI thread, which is here in waitUntil, so the worker is
    // joined only after it has finished.
    waitUntil([&] { return state == 2 || state == -1; });
    worker.join();
    EXPECT_EQ(state, 2);
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
