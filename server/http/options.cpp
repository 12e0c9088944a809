// Parsing of the server's command line into checked settings.
#include "http/options.h"

#include "kargotakip.h"

#include <boost/asio/ip/address.hpp>
#include <QFile>
#include <QStringList>

#include <charconv>

namespace srv {

namespace {

// Every parse failure goes through here, so the caller catches one exception type,
// CommandLineError, carrying the message; being noreturn, it can end the value lambda below
// without a return after it.
[[noreturn]] void bad(const std::string& text) { throw CommandLineError(text); }

// Accepts only when the whole text is one decimal int within [low, high]; for example "8080x"
// stops before 'x' and is refused, "-1" with low 0 fails the range, and a value past int's range
// sets ec.
int parseInt(std::string_view text, const std::string& option, int low, int high)
{
    int v = 0;
    // from_chars takes no leading '+' or whitespace, so " 8" and "+8" are refused too.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        bad(option + " için " + std::to_string(low) + " ile " + std::to_string(high) +
            " arasında bir tamsayı bekleniyordu: \"" + std::string(text) + "\"");
    return v;
}

// Reads the bytes in the local 8-bit encoding, so file names and texts with non-ASCII characters
// given on the command line keep them.
QString local(std::string_view s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }

} // namespace

// Splits at the last colon, so the port is whatever follows it: "[::1]:8080" gives host "::1" and
// port 8080, and so does "::1:8080"; ":8080" and "host:" are refused; port 0 passes the check.
Endpoint parseEndpoint(std::string_view text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
        bad("HOST:PORT bekleniyordu: \"" + std::string(text) + "\"");
    std::string_view host = text.substr(0, colon);
    // Brackets are removed only as a pair; a lone '[' or ']' stays and is refused just below, as
    // is "[]", which becomes empty.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || host.find_first_of("[] ") != std::string_view::npos)
        bad("Geçersiz adres: \"" + std::string(text) + "\"");
    Endpoint e;
    e.host = std::string(host);
    // The range check guarantees the value fits in unsigned short before the cast.
    e.port = static_cast<unsigned short>(parseInt(text.substr(colon + 1), "Port", 0, 65535));
    return e;
}

QString webAddress(const Endpoint& web)
{
    if (web.port == 0)
        return {};
    QString host = QString::fromStdString(web.host);
    if (host.isEmpty() || host == u"0.0.0.0")
        host = QStringLiteral("127.0.0.1");
    else if (host == u"::")
        host = QStringLiteral("[::1]");
    else if (host.contains(u':'))
        host = u'[' + host + u']';
    return QStringLiteral("http://%1:%2/").arg(host).arg(web.port);
}

// Walks the arguments left to right; single settings take the last value given, list settings
// append in order, and an unknown name throws at once, so no later argument is looked at after an
// error.
CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting "--" are split, at the first '=': "--threads=8" gives name
        // "--threads" and value "8", and "--bind-workstation=PC=12" keeps "PC=12" whole; "-h=x"
        // stays unsplit and ends as an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Without an inline value it consumes the next argument by advancing i, so that argument
        // is never read as an option, even when it starts with "--"; at the end of the list it
        // throws.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                bad(name + " bir değer bekliyor");
            return args[++i];
        };
        // Options that take no value refuse an inline one, so "--demo=1" is an error rather than a
        // silent true.
        const auto flag = [&] {
            if (inlineValue)
                bad(name + " değer almaz");
        };

        if (name == "--help" || name == "-h") {
            flag();
            c.help = true;
        } else if (name == "--db") {
            const std::string v = value();
            if (v.rfind("sqlite:", 0) != 0 && v.rfind("postgresql://", 0) != 0)
                bad("--db için sqlite:DOSYA ya da postgresql://... bekleniyordu: \"" + v + "\"");
            // The prefix check alone would let "sqlite:" through with no file name.
            if (v == "sqlite:")
                bad("--db sqlite: bir dosya adı bekliyor");
            c.db = local(v);
        } else if (name == "--listen") {
            c.listen = parseEndpoint(value());
        } else if (name == "--web") {
            const std::string v = value();
            // "off" empties the optional setting, so no website endpoint is kept even if an
            // earlier --web gave one.
            if (v == "off")
                c.web.reset();
            else
                c.web = parseEndpoint(v);
        } else if (name == "--demo") {
            flag();
            c.demo = true;
        } else if (name == "--demo-size") {
            c.demoSize = parseInt(value(), name, 1, 1000);
        } else if (name == "--demo-stok") {
            c.demoProducts = parseInt(value(), name, 1, 200000);
        } else if (name == "--demo-version") {
            c.demoVersion = parseInt(value(), name, 1, 1000000);
        } else if (name == "--bind-workstation") {
            const std::string v = value();
            CommandLine::Workstation w;
            // With no '=' the whole value is the identity and neither carino nor representative is
            // set.
            const auto eq = v.find('=');
            w.identity = local(std::string_view(v).substr(0, eq)).trimmed();
            // A 'T' or 't' right after '=' selects a representative: "PC1=T7" gives representative
            // 7 and "PC1=12" gives carino 12; "PC1=" reaches the carino branch with empty text and
            // is refused.
            if (eq != std::string::npos && eq + 1 < v.size() && (v[eq + 1] == 'T' || v[eq + 1] == 't'))
                w.representative = parseInt(std::string_view(v).substr(eq + 2), name + " temsilci", 1, 2147483647);
            else if (eq != std::string::npos)
                w.carino = parseInt(std::string_view(v).substr(eq + 1), name + " CARINO", 1, 2147483647);
            // Checked after the number, so "=12" fails on the missing identity only once 12 has
            // parsed.
            if (w.identity.isEmpty())
                bad(name + " bir iş istasyonu kimliği bekliyor");
            c.workstations.push_back(std::move(w));
        } else if (name == "--threads") {
            c.threads = parseInt(value(), name, 1, 256);
        } else if (name == "--connections-per-address") {
            c.connectionsPerAddress = parseInt(value(), name, 1, 1024);
        } else if (name == "--cari-ekle" || name == "--kullanici-ekle" || name == "--istasyon-bagla") {
            // The three options share one KEY=VALUE form, split at the first '=', so the right
            // side may itself contain '='; for example "A01=Bayi = X" gives "A01" and "Bayi = X".
            const QString v = local(value());
            const auto eq = v.indexOf(QLatin1Char('='));
            // With eq at -1, left(-1) yields the whole string and right stays empty, so a value
            // without '=' fails the check below.
            const QString left = v.left(eq).trimmed(), right = eq < 0 ? QString() : v.mid(eq + 1).trimmed();
            if (eq < 0 || left.isEmpty() || right.isEmpty())
                bad(name + (name == "--cari-ekle"        ? " KOD=ADI bekliyor"
                            : name == "--kullanici-ekle" ? " CARIKOD=KULLANICIADI bekliyor"
                                                         : " KIMLIK=KULLANICIADI bekliyor"));
            if (name == "--cari-ekle")
                c.newDealers.push_back({left, right});
            else if (name == "--kullanici-ekle")
                c.newUsers.push_back({left, right});
            else
                c.bindings.push_back({left, right});
        } else if (name == "--oturumlari-kapat") {
            // Surrounding spaces are trimmed, so a value of only spaces is refused.
            const QString v = local(value()).trimmed();
            if (v.isEmpty())
                bad(name + " bir kullanıcı adı bekliyor");
            c.endSessionsOf.push_back(v);
        } else if (name == "--kargo-takip-adresi") {
            // Takes two values: SIRANO inline or from the next argument, then the pattern always
            // from the argument after that, even when SIRANO was given with '='.
            CommandLine::TrackingPattern t;
            t.company = parseInt(value(), name + " SIRANO", 1, 2147483647);
            if (i + 1 >= args.size())
                bad(name + " SIRANO DESEN bekliyor");
            t.pattern = local(args[++i]).trimmed();
            // A pattern is kept only when kargo::DesenGecerli accepts it.
            if (!kargo::DesenGecerli(t.pattern))
                bad(name + " için takip numarasının yerinde {takipno} bulunan bir http ya da https adresi bekleniyordu: \"" +
                    t.pattern.toStdString() + "\"");
            c.trackingPatterns.push_back(std::move(t));
        } else if (name == "--istek-gonder") {
            c.releaseRequests.push_back(parseInt(value(), name, 1, 2147483647));
        } else if (name == "--sifre-dosyasi") {
            c.passwordFile = local(value());
        } else if (name == "--hesap-tipi") {
            // Only account types 3 and 4 are accepted.
            c.accountType = parseInt(value(), name, 3, 4);
        } else if (name == "--guvenilir-vekil") {
            const std::string v = value();
            boost::system::error_code ec;
            // make_address takes an IPv4 or IPv6 literal but no host name; the address is stored
            // in its to_string form, so "0:0::1" is kept as "::1".
            const auto a = boost::asio::ip::make_address(v, ec);
            if (ec)
                bad(name + " bir IP adresi bekliyor: \"" + v + "\"");
            c.trustedProxies.push_back(a.to_string());
        } else if (name == "--setup" || name == "--setup-imza") {
            (name == "--setup" ? c.setupFile : c.setupSignatureFile) = local(value());
            // Checks whichever field was just assigned, so an empty "--setup=" or "--setup-imza="
            // is refused.
            if ((name == "--setup" ? c.setupFile : c.setupSignatureFile).isEmpty())
                bad(name + " bir dosya adı bekliyor");
        } else if (name == "--smtp") {
            const std::string v = value();
            if (v.rfind("smtp://", 0) != 0 && v.rfind("smtps://", 0) != 0)
                bad("--smtp için smtp://HOST:PORT ya da smtps://HOST:PORT bekleniyordu: \"" + v + "\"");
            c.smtp.url = local(v);
        } else if (name == "--smtp-kimden" || name == "--smtp-kime") {
            const QString v = local(value()).trimmed();
            // An address must contain '@' and no CR or LF, which would break it onto another line.
            if (v.isEmpty() || v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')) || !v.contains(QLatin1Char('@')))
                bad(name + " bir e-posta adresi bekliyor");
            (name == "--smtp-kimden" ? c.smtp.from : c.smtp.to) = v;
        } else if (name == "--smtp-kullanici") {
            c.smtp.user = local(value());
        } else if (name == "--smtp-sifre-dosyasi") {
            c.smtp.passwordFile = local(value());
        } else if (name == "--smtp-deneme") {
            // Attempts are 1 to 100 and the wait 0 to 86400 seconds; both are stored here
            // unchecked against each other.
            c.smtp.attempts = parseInt(value(), name, 1, 100);
        } else if (name == "--smtp-bekleme") {
            c.smtp.backoffSeconds = parseInt(value(), name, 0, 86400);
        } else if (name == "--giden-kutusu") {
            flag();
            c.listOutbox = true;
        } else if (name == "--sifre-onayla") {
            c.applyPassword = parseInt(value(), name, 1, 2147483647);
        } else if (name == "--kayan-yazi") {
            c.tanitim.kayanYaziDosyasi = local(value());
            // The field is optional; assigning makes it present, and only then is emptiness
            // checked.
            if (c.tanitim.kayanYaziDosyasi->isEmpty())
                bad(name + " bir dosya adı bekliyor");
        } else if (name == "--banner") {
            const std::string v = value();
            const auto eq = v.find('=');
            // "N=DOSYA" must hold '='; the file part may be empty, as in "2=", which the usage
            // text gives as removing banner 2.
            if (eq == std::string::npos)
                bad(name + " için N=DOSYA bekleniyordu: \"" + v + "\"");
            CommandLine::Tanitim::Banner b;
            b.no = parseInt(std::string_view(v).substr(0, eq), name + " N", 1, 3);
            b.dosya = local(std::string_view(v).substr(eq + 1));
            c.tanitim.bannerlar.push_back(std::move(b));
        } else if (name == "--duyuru-ekle") {
            // Exactly four '|'-separated fields are required, so a title containing '|' makes more
            // than four and is refused.
            const QStringList p = local(value()).split(QLatin1Char('|'));
            if (p.size() != 4)
                bad(name + " için \"TÜR|BAŞLIK|ARAMA|RESİM\" bekleniyordu");
            CommandLine::Tanitim::Duyuru d;
            d.tur = parseInt(p[0].trimmed().toStdString(), name + " TÜR", 1, 2);
            d.baslik = p[1].trimmed();
            // The image field is trimmed and may end up empty; only the title must be non-empty.
            d.arama = p[2]; // a search text is used as written
            d.resimDosyasi = p[3].trimmed();
            if (d.baslik.isEmpty())
                bad(name + " bir başlık bekliyor");
            c.tanitim.eklenecek.push_back(std::move(d));
        } else if (name == "--duyuru-sil") {
            c.tanitim.silinecek.push_back(parseInt(value(), name, 1, 2147483647));
        } else if (name == "--duyurular") {
            flag();
            c.tanitim.listele = true;
        } else {
            bad("Bilinmeyen seçenek: " + name + " (yardım için --help)");
        }
    }
    // The cross-option checks run after the loop, so options may come in any order.
    if (!c.newUsers.empty() && c.passwordFile.isEmpty())
        bad("--kullanici-ekle ile --sifre-dosyasi da gerekir");
    if (!c.smtp.url.isEmpty() && (c.smtp.from.isEmpty() || c.smtp.to.isEmpty()))
        bad("--smtp ile --smtp-kimden ve --smtp-kime de gerekir");
    if (!c.setupSignatureFile.isEmpty() && c.setupFile.isEmpty())
        bad("--setup-imza ile --setup da gerekir");
    // The signing script writes the signature beside the setup program.
    if (!c.setupFile.isEmpty() && c.setupSignatureFile.isEmpty() && QFile::exists(c.setupFile + QStringLiteral(".sig")))
        c.setupSignatureFile = c.setupFile + QStringLiteral(".sig");
    return c;
}

// Returns the help text as one string; the caller decides where it is printed.
std::string usage()
{
    return "Kullanım: tezval-sunucu [seçenekler]\n"
           "  --db sqlite:DOSYA | postgresql://...   veritabanı (varsayılan sqlite:tezval.db)\n"
           "  --listen HOST:PORT                     işlem portu (varsayılan 127.0.0.1:9090)\n"
           "  --web HOST:PORT | off                  web sitesi portu (varsayılan 127.0.0.1:9091)\n"
           "  --demo                                 veritabanı boşsa tanıtım verisiyle doldurur\n"
           "  --demo-size N                          tanıtım verisinin büyüklüğü (varsayılan 1)\n"
           "  --demo-stok N                          tanıtım kataloğundaki ürün sayısı (en çok 200000; varsayılan büyüklüğe göre)\n"
           "  --demo-version N                       tanıtım kullanıcılarından beklenen program sürümü (varsayılan 2)\n"
           "  --bind-workstation KIMLIK[=CARINO]     iş istasyonunu bir cariye bağlar (tekrarlanabilir);\n"
           "                                         =T<n> ile n numaralı temsilcinin kullanıcısına\n"
           "  --threads N                            veritabanı iş parçacığı sayısı (varsayılan 4)\n"
           "  --connections-per-address N            bir adresin açık tutabileceği bağlantı (varsayılan 64;\n"
           "                                         ters vekil arkasında 1024)\n"
           "  --guvenilir-vekil ADRES                bu adresteki ters vekilin X-Real-IP / X-Forwarded-For\n"
           "                                         başlığındaki istemci adresine güvenir (tekrarlanabilir)\n"
           "  --setup DOSYA                          web sitesinin /exe/TezvalSetup.exe olarak verdiği kurulum programı\n"
           "  --setup-imza DOSYA                     kurulum programının ayrık imzası, /exe/TezvalSetup.exe.sig (varsayılan\n"
           "                                         --setup DOSYA.sig, varsa; imzasız kurulumu programlar başlatmaz)\n"
           "  --smtp smtp://HOST:PORT                isteklerin gönderildiği posta aktarıcısı (STARTTLS sunulursa\n"
           "                                         kullanılır; smtps:// doğrudan TLS)\n"
           "  --smtp-kimden ADRES                    gönderen adresi\n"
           "  --smtp-kime ADRES                      isteklerin gittiği toptancı adresi\n"
           "  --smtp-kullanici AD                    aktarıcı kullanıcı adı (verilirse TLS zorunludur: STARTTLS\n"
           "                                         sunmayan aktarıcıya kullanıcı adı ve şifre gönderilmez)\n"
           "  --smtp-sifre-dosyasi DOSYA             aktarıcı şifresini içeren dosya\n"
           "  --smtp-deneme N                        başarısız sayılmadan önceki deneme (varsayılan 5)\n"
           "  --smtp-bekleme SN                      ilk yeniden denemeden önce bekleme, her seferinde iki katı\n"
           "                                         (varsayılan 60)\n"
           "  --cari-ekle KOD=ADI                    bayi carisi ekler ve çıkar (tekrarlanabilir)\n"
           "  --kargo-takip-adresi SIRANO DESEN      kargo firmasının takip adresi; {takipno} numaranın yeri (tekrarlanabilir)\n"
           "  --kullanici-ekle CARIKOD=KULLANICIADI  carinin bayi kullanıcısını ekler ve çıkar (tekrarlanabilir)\n"
           "  --sifre-dosyasi DOSYA                  eklenen kullanıcıların şifresi (ilk satır, en az 8 karakter)\n"
           "  --hesap-tipi 3|4                       eklenen kullanıcıların hesap tipi (varsayılan 3; 4 kampanya görmez)\n"
           "  --istasyon-bagla KIMLIK=KULLANICIADI   iş istasyonunu kullanıcıya bağlar ve çıkar (tekrarlanabilir)\n"
           "  --oturumlari-kapat KULLANICIADI        kullanıcının bütün oturumlarını kapatır ve çıkar (tekrarlanabilir)\n"
           "  --giden-kutusu                         giden kutusunu listeler ve çıkar\n"
           "  --istek-gonder NO                      incelemede bekleyen NO numaralı web formu isteğini gönderilmek\n"
           "                                         üzere giden kutusuna bırakır ve çıkar (tekrarlanabilir)\n"
           "  --sifre-onayla NO                      NO numaralı şifre isteğindeki şifreyi uygular ve çıkar\n"
           "  --kayan-yazi DOSYA                     kayan yazıyı dosyadaki HTML metin yapar (boş dosya kaldırır) ve çıkar\n"
           "  --banner N=DOSYA                       N. banner'ı dosyadaki resim yapar (1 üst sağ GIF, 2 üst şerit GIF,\n"
           "                                         3 alt BMP; en çok 2 MB; N= kaldırır) ve çıkar (tekrarlanabilir)\n"
           "  --duyuru-ekle \"TÜR|BAŞLIK|ARAMA|RESİM\"  duyuru (TÜR 1) ya da açılış reklamı (TÜR 2) ekler; ARAMA #KAMPANYA#,\n"
           "                                         #YENİ# ya da aranacak metin; RESİM en çok 1 MB JPEG/PNG/GIF/BMP\n"
           "  --duyuru-sil NO                        NO numaralı duyuruyu ya da reklamı siler (tekrarlanabilir)\n"
           "  --duyurular                            duyuruları ve reklamları listeler ve çıkar\n"
           "  --help                                 bu yardım\n";
}

} // namespace srv
