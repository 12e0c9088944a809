// Command line of tezval-sunucu: what it parses into, and the help text.
#pragma once

#include "http/server.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

struct CommandLine {
    QString db = QStringLiteral("sqlite:tezval.db");
    Endpoint listen{"127.0.0.1", 9090};
    std::optional<Endpoint> web = Endpoint{"127.0.0.1", 9091};
    bool demo = false;
    int demoSize = 1;
    int demoProducts = 0; // 0: as the size gives
    int demoVersion = 2;
    struct Workstation {
        QString identity;
        int carino = 0;         // 0: the first dealer
        int representative = 0; // "T<n>" instead of an account: the user of representative n
    };
    std::vector<Workstation> workstations;
    int threads = 4;
    int connectionsPerAddress = 64; // one address's share of the open connections
    std::vector<std::string> trustedProxies; // --guvenilir-vekil, repeatable
    QString setupFile; // the setup program the web host hands out; empty: none
    // Its detached signature: --setup-imza, else setupFile + ".sig" when that file exists; empty: none
    // (the web host then answers 404 for it, and no program starts that setup).
    QString setupSignatureFile;
    // The SMTP relay the outbox sends through; no URL: requests stay in the outbox.
    struct Smtp {
        QString url;          // smtp://HOST:PORT or smtps://HOST:PORT
        QString from;         // sender address of the server
        QString to;           // the wholesaler's address
        QString user;
        QString passwordFile; // the relay password, read from a file so it stays off the process list
        int attempts = 5;
        int backoffSeconds = 60;
    } smtp;
    // Administrative commands: run in this order, then the program exits.
    struct Dealer {
        QString code, name;
    };
    std::vector<Dealer> newDealers; // --cari-ekle KOD=ADI
    struct User {
        QString dealerCode, name;
    };
    std::vector<User> newUsers;     // --kullanici-ekle CARIKOD=KULLANICIADI
    QString passwordFile;           // --sifre-dosyasi: the new users' password
    int accountType = 3;            // --hesap-tipi
    struct Binding {
        QString identity, userName;
    };
    std::vector<Binding> bindings;  // --istasyon-bagla KIMLIK=KULLANICIADI
    std::vector<QString> endSessionsOf; // --oturumlari-kapat KULLANICIADI
    struct TrackingPattern {
        int company = 0; // KARGOFIRMA.SIRANO
        QString pattern; // kargotakip.h's form; checked when read
    };
    std::vector<TrackingPattern> trackingPatterns; // --kargo-takip-adresi SIRANO DESEN
    bool administers() const
    {
        return !newDealers.empty() || !newUsers.empty() || !bindings.empty() || !endSessionsOf.empty() ||
               !releaseRequests.empty() || !trackingPatterns.empty();
    }
    bool listOutbox = false;  // print the outbox and exit
    int applyPassword = 0;    // apply the password of this request and exit
    std::vector<int> releaseRequests; // --istek-gonder NO: anonymous requests the operator lets the relay send
    // What the wholesaler publishes, replaced from files; the server applies them and exits.
    struct Tanitim {
        std::optional<QString> kayanYaziDosyasi; // the news line's HTML (UTF-8); an empty file removes it
        struct Banner {
            int no = 0;
            QString dosya; // empty: remove the banner
        };
        std::vector<Banner> bannerlar;
        struct Duyuru {
            int tur = 1; // 1 card, 2 opening advertisement
            QString baslik, arama, resimDosyasi;
        };
        std::vector<Duyuru> eklenecek;
        std::vector<int> silinecek;
        bool listele = false;
        bool any() const { return kayanYaziDosyasi || !bannerlar.empty() || !eklenecek.empty() || !silinecek.empty() || listele; }
    } tanitim;
    bool help = false;
};

// A command line that cannot be used; what() is the Turkish message for the user, in UTF-8.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// args are the arguments after the program name; "--name value" and "--name=value" are both taken.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// "HOST:PORT", the host may be a bracketed IPv6 address.
Endpoint parseEndpoint(std::string_view text);
std::string usage();
// The address a client on this machine reaches the web host at ("http://HOST:PORT/"); an address that
// listens everywhere is reached on loopback. Empty for port 0, which is known only once bound.
QString webAddress(const Endpoint& web);

} // namespace srv
