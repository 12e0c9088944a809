// A bounded load of dealers' mixed calls through the client's own connection and proxy: sign-in, search,
// basket additions and reads, and orders. Used by the deployment test (through nginx over TLS, with a
// server process stopped in the middle) and by the scale run (figures per kind of call).
//
//   tezval-yuk --adres HOST:PORT --hesaplar FILE [--tls] [--ca PEM] [--istemci N] [--sure SN]
//              [--yazma] [--sertifika-denetimi]
//
// FILE has one dealer a line: WORKSTATION USER PASSWORD. Client i signs in as line i modulo their
// count. Each client keeps one connection open, as a dealer's program does during a burst of work, and
// opens a new one after a failure. The run stops by itself after --sure seconds; then every client
// makes one more call, which must succeed. The last line reads
//   toplam: cagri=N hata=N son-cagri-hatasi=N siparis=N sn=S cagri/sn=R p99-ms=P
// and the exit status is 0 when the run was made (the caller judges the counts).
//
// --yazma makes the mix write-heavy: after one search for products, each round adds a line, changes
// the quantity of a line already in the basket and reads the basket, and every third round sends the
// basket as an order.
//
// --sertifika-denetimi only opens one connection and prints what happened: "acildi" or the error text.
#include "figures.h"
#include "kit/net/connection.h"
#include "remote/proxim.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bench::Clock;

struct Account {
    QString workstation, user, password;
};

struct Settings {
    QString host;
    int port = 0;
    bool tls = false;
    QString ca;
    std::vector<Account> accounts;
    int clients = 8;
    double seconds = 10;
    bool certificateCheck = false;
    bool writes = false;
};

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr, "tezval-yuk: %s\n", why);
    std::exit(2);
}

Settings parse(const QStringList& args)
{
    Settings s;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const auto value = [&] {
            if (i + 1 >= args.size())
                usage("a value is missing");
            return args[++i];
        };
        if (a == QLatin1String("--adres")) {
            const QString v = value();
            s.host = v.section(QLatin1Char(':'), 0, -2);
            s.port = v.section(QLatin1Char(':'), -1).toInt();
        } else if (a == QLatin1String("--tls")) {
            s.tls = true;
        } else if (a == QLatin1String("--ca")) {
            s.ca = value();
        } else if (a == QLatin1String("--istemci")) {
            s.clients = std::max(1, value().toInt());
        } else if (a == QLatin1String("--sure")) {
            s.seconds = std::max(0.5, value().toDouble());
        } else if (a == QLatin1String("--yazma")) {
            s.writes = true;
        } else if (a == QLatin1String("--sertifika-denetimi")) {
            s.certificateCheck = true;
        } else if (a == QLatin1String("--hesaplar")) {
            QFile f(value());
            if (!f.open(QIODevice::ReadOnly))
                usage("the accounts file cannot be read");
            while (!f.atEnd()) {
                const QStringList w = QString::fromUtf8(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (w.size() == 3)
                    s.accounts.push_back({w[0].trimmed(), w[1].trimmed(), w[2].trimmed()});
            }
        } else {
            usage("unknown option");
        }
    }
    if (s.host.isEmpty() || s.port <= 0)
        usage("--adres HOST:PORT is needed");
    return s;
}

std::unique_ptr<kit::Connection> connection(const Settings& s)
{
    auto c = std::make_unique<kit::Connection>();
    c->setHostName(s.host);
    c->setPort(s.port);
    c->setUsesTls(s.tls);
    if (!s.ca.isEmpty())
        c->setCaFile(s.ca);
    c->setReadTimeout(std::chrono::milliseconds(30000));
    return c;
}

enum Kind { SignIn, Search, Add, Change, Basket, Select, Order, KindCount };
const char* const kKindNames[KindCount] = {"giris", "arama", "sepete-ekle", "sepet-degistir", "sepet", "secim", "siparis"};

struct Figures {
    std::vector<double> ms[KindCount];
    int failures = 0;
    int lastCallFailures = 0;
    int orders = 0;
    std::map<std::string, int> errors;
};

// One dealer at work: signs in, then searches, adds what it found, reads the basket and now and then
// selects the basket and sends it as an order.
class Dealer {
public:
    Dealer(const Settings& s, const Account& a, int index) : s_(s), account_(a), index_(index) {}

    void run(Clock::time_point until, Figures& mine)
    {
        static const QString texts[] = {QStringLiteral("fren balata"), QStringLiteral("yağ filtresi"),
                                        QStringLiteral("debriyaj seti"), QStringLiteral("hava filtre"),
                                        QStringLiteral("triger"), QStringLiteral("FB"), QStringLiteral("amortisör"),
                                        QStringLiteral("polen")};
        int round = index_;
        std::vector<int> products; // the write-heavy mix's products, from one search
        while (Clock::now() < until) {
            if (!signedIn_ || round % 40 == 0)
                timed(mine, SignIn, [&] { signIn(); });
            if (!signedIn_)
                continue;
            int stokno = 0;
            if (s_.writes && !products.empty()) {
                stokno = products[std::size_t(round) % products.size()];
            } else {
                timed(mine, Search, [&] {
                    const wire::Table t = proxy().StokAraGetir(texts[round % std::size(texts)], record());
                    const int col = t.columnIndex(QStringLiteral("STOK_STOKNO"));
                    if (t.rowCount() > 0 && col >= 0)
                        stokno = t.value(round % std::min(t.rowCount(), 20), QStringLiteral("STOK_STOKNO")).toInt();
                    for (int r = 0; s_.writes && col >= 0 && r < t.rowCount(); ++r)
                        products.push_back(t.value(r, QStringLiteral("STOK_STOKNO")).toInt());
                });
            }
            if (stokno > 0)
                timed(mine, Add, [&] {
                    if (proxy().SepetEkle2(record(), carino_, stokno, QString(), QString(), 1 + round % 3, 20, 0, 0, user_, 0,
                                           0, 0, 0) != 1)
                        throw std::runtime_error("SepetEkle2 did not answer 1");
                });
            std::vector<int> lines;
            timed(mine, Basket, [&] {
                const wire::Table t = proxy().SepetVer2(carino_);
                for (int r = 0; r < t.rowCount(); ++r)
                    lines.push_back(t.value(r, QStringLiteral("SIRANO")).toInt());
            });
            if (s_.writes && !lines.empty())
                timed(mine, Change, [&] {
                    const int line = lines[std::size_t(round) % lines.size()];
                    // 0: another client of the same dealer has just sent the line as an order.
                    const int changed = proxy().SepetGuncelle2(record(), carino_, 0, QString(), QString(), 1 + round % 5, 20,
                                                               0, 0, user_, line, 0, 0, 0);
                    if (changed != 0 && changed != 1)
                        throw std::runtime_error("SepetGuncelle2 answered neither 1 nor 0");
                });
            const int orderEvery = s_.writes ? 3 : 6;
            if (round % orderEvery == orderEvery - 1 && !lines.empty() && teslim_ > 0) {
                for (const int line : lines)
                    timed(mine, Select, [&] { proxy().SepetSecimGuncelle(line, 1); });
                timed(mine, Order, [&] {
                    if (proxy().SiparisKaydet(record(), carino_, teslim_, kargo_, QStringLiteral("yük %1-%2").arg(index_).arg(round),
                                              user_, firma_))
                        ++mine.orders;
                });
            }
            ++round;
        }
    }

    // One call after the load: the next thing a dealer does must work.
    void lastCall(Figures& mine)
    {
        try {
            if (!signedIn_)
                signIn();
            proxy().SepetVer2(carino_);
        } catch (const std::exception& e) {
            ++mine.lastCallFailures;
            ++mine.errors[std::string("son çağrı: ") + e.what()];
        }
    }

private:
    template <class Fn> void timed(Figures& mine, Kind kind, Fn&& fn)
    {
        const auto t0 = Clock::now();
        try {
            fn();
            mine.ms[kind].push_back(bench::millis(Clock::now() - t0));
        } catch (const std::exception& e) {
            ++mine.failures;
            const std::string text = e.what();
            ++mine.errors[std::string(kKindNames[kind]) + ": " + text.substr(0, text.find('\n'))];
            proxy_.reset();
            conn_.reset(); // the next call opens afresh, as the program's next action would
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    TServerMethods1Client& proxy()
    {
        if (!conn_ || !conn_->isOpen()) {
            proxy_.reset();
            conn_ = connection(s_);
            conn_->setSessionKey(key_);
            conn_->open();
        }
        if (!proxy_)
            proxy_ = std::make_unique<TServerMethods1Client>(*conn_);
        return *proxy_;
    }

    TServerMethods1Client::Kayit record() const
    {
        return TSonucBilgisi::Kopyasi(session_);
    }

    void signIn()
    {
        auto c = connection(s_);
        c->setCredentials(account_.user, account_.password);
        c->open();
        TServerMethods1Client p(*c);
        const TSonucBilgisi* r = p.BuyukGetir(account_.workstation);
        if (!r || c->issuedSessionKey().isEmpty())
            throw std::runtime_error("sign-in gave no session key");
        session_.Kopyala(*r);
        key_ = c->issuedSessionKey();
        carino_ = r->FCARINO;
        user_ = r->FSirano;
        proxy_.reset();
        conn_.reset();
        signedIn_ = true;
        if (teslim_ == 0) {
            std::unique_ptr<kit::Reader> t = readerCopy(proxy().TeslimVer());
            std::unique_ptr<kit::Reader> k = readerCopy(proxy().KargoVer());
            if (t->next())
                teslim_ = t->value(QStringLiteral("TESLIMNO")).toInt();
            while (k->next() && firma_ == 0) {
                const int kargo = k->value(QStringLiteral("KARGOTURNO")).toInt();
                std::unique_ptr<kit::Reader> f(readerCopy(proxy().KargolarVer(kargo)));
                if (f->next()) {
                    kargo_ = kargo;
                    firma_ = f->value(QStringLiteral("SIRANO")).toInt();
                }
            }
            if (firma_ == 0)
                teslim_ = 0; // no cargo company: this dealer sends no orders
        }
    }

    // The proxy owns its readers; a copy outlives the next call.
    static std::unique_ptr<kit::Reader> readerCopy(kit::Reader* r) { return std::make_unique<kit::Reader>(r->table()); }

    const Settings& s_;
    Account account_;
    int index_;
    std::unique_ptr<kit::Connection> conn_;
    std::unique_ptr<TServerMethods1Client> proxy_;
    TSonucBilgisi session_;
    QString key_;
    int carino_ = 0, user_ = 0;
    int teslim_ = 0, kargo_ = 0, firma_ = 0;
    bool signedIn_ = false;
};

int certificateCheck(const Settings& s)
{
    auto c = connection(s);
    try {
        c->open();
        std::printf("acildi\n");
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings s = parse(app.arguments());
    if (s.certificateCheck)
        return certificateCheck(s);
    if (s.accounts.empty())
        usage("--hesaplar names no account");

    std::vector<Figures> figures(std::size_t(s.clients));
    std::vector<std::thread> threads;
    const auto t0 = Clock::now();
    const auto until = t0 + std::chrono::milliseconds(qint64(s.seconds * 1000));
    for (int i = 0; i < s.clients; ++i)
        threads.emplace_back([&, i] {
            Dealer d(s, s.accounts[std::size_t(i) % s.accounts.size()], i);
            d.run(until, figures[std::size_t(i)]);
            d.lastCall(figures[std::size_t(i)]);
        });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

    Figures all;
    for (auto& f : figures) {
        for (int k = 0; k < KindCount; ++k)
            all.ms[k].insert(all.ms[k].end(), f.ms[k].begin(), f.ms[k].end());
        all.failures += f.failures;
        all.lastCallFailures += f.lastCallFailures;
        all.orders += f.orders;
        for (const auto& [text, n] : f.errors)
            all.errors[text] += n;
    }
    std::vector<double> every;
    for (int k = 0; k < KindCount; ++k) {
        every.insert(every.end(), all.ms[k].begin(), all.ms[k].end());
        std::printf("%-12s cagri=%6zu  p50-ms=%7.2f  p99-ms=%7.2f\n", kKindNames[k], all.ms[k].size(),
                    bench::percentile(all.ms[k], 0.5), bench::percentile(all.ms[k], 0.99));
    }
    for (const auto& [text, n] : all.errors)
        std::printf("hata x%d: %s\n", n, text.c_str());
    std::printf("toplam: cagri=%zu hata=%d son-cagri-hatasi=%d siparis=%d sn=%.1f cagri/sn=%.1f p99-ms=%.2f\n",
                every.size() + std::size_t(all.failures), all.failures, all.lastCallFailures, all.orders, seconds,
                double(every.size()) / seconds, bench::percentile(every, 0.99));
    return 0;
}
