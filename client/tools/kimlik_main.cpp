// Prints this workstation's identity, so that a server can be told to bind it to an account.
#include "session/kimlik.h"

#include <QCoreApplication>
#include <QTextStream>

// Prints only the identifier by default; the `--hepsi` argument adds the disk serials from both
// sources, the network address, computer and user names, internal IP and data folder, one labelled
// line each.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool all = app.arguments().contains(QStringLiteral("--hepsi"));
    if (!all) {
        out << BilgisayarIdAl() << Qt::endl;
        return 0;
    }
    // Only the two disk-serial sources go through this wrapper, so an exception from one of them
    // becomes its line's text and the rest of the listing still prints.
    const auto read = [](QString (*source)()) {
        try {
            return source();
        } catch (const std::exception& e) {
            return QStringLiteral("(okunamadı: %1)").arg(QString::fromUtf8(e.what()));
        }
    };
    out << "kimlik:      " << BilgisayarIdAl() << Qt::endl
        << "disk seri:   " << read(&DiskSeriYonetimden) << "  (yönetim servisi)" << Qt::endl
        << "disk seri:   " << read(&DiskSeriDepolamadan) << "  (depolama sorgusu)" << Qt::endl
        << "ağ adresi:   " << MacAdresiAl() << Qt::endl
        << "bilgisayar:  " << BilgisayarAdiAl() << Qt::endl
        << "kullanıcı:   " << KullaniciAdiAl() << Qt::endl
        << "iç ip:       " << IcIpAl() << Qt::endl
        << "veri klasörü: " << VeriKlasoru() << Qt::endl;
    return 0;
}
