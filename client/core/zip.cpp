// The zip reader: the end record, the central directory, then one entry at a time on demand.
#include "core/zip.h"

#include <zlib.h>

#include <cstring>

namespace zip {

namespace {

quint16 u16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint16(p[0] | (p[1] << 8));
}
quint32 u32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
// True when n bytes from at lie inside b; comparing at with size minus n keeps at plus n from
// overflowing.
bool sigar(const QByteArray& b, qint64 at, qint64 n) { return at >= 0 && n >= 0 && at <= b.size() - n; }

void yaz(QString* hata, const QString& metin)
{
    if (hata)
        *hata = metin;
}

const QString kBozuk = QStringLiteral("Dosya bozuk ya da bir Excel (xlsx) dosyası değil.");

} // namespace

// The bytes are held in veri_, and any earlier entries and limits are replaced, so oku and varmi
// see only the archive opened last; before any ac they find no entry.
bool Arsiv::ac(const QByteArray& veri, QString* hata, Sinirlar s)
{
    veri_ = veri;
    girdiler_.clear();
    sinir_ = s;
    // The end record is in the last 22 bytes plus at most a 65535-byte comment.
    qint64 son = -1;
    // Scans backwards from the last place a 22-byte end record can start, so the record nearest
    // the end wins; a file shorter than 22 bytes skips the loop and is reported damaged.
    for (qint64 i = veri_.size() - 22; i >= 0 && i >= veri_.size() - 22 - 65535; --i)
        if (u32(veri_, i) == 0x06054b50) {
            son = i;
            break;
        }
    if (son < 0) {
        yaz(hata, kBozuk);
        return false;
    }
    // The end record holds the entry count at offset 10, the directory size at 12 and the
    // directory offset at 16; all-ones values mark a ZIP64 archive, which is refused.
    const quint16 sayi = u16(veri_, son + 10);
    const quint32 dizinBoyu = u32(veri_, son + 12);
    const quint32 dizin = u32(veri_, son + 16);
    if (sayi == 0xFFFF || dizin == 0xFFFFFFFF) {
        yaz(hata, QStringLiteral("Bu büyüklükte (ZIP64) dosyalar okunamıyor."));
        return false;
    }
    if (sayi > sinir_.girdiSayisi) {
        yaz(hata, QStringLiteral("Dosyada çok fazla parça var; okunmadı."));
        return false;
    }
    if (!sigar(veri_, dizin, dizinBoyu)) {
        yaz(hata, kBozuk);
        return false;
    }
    qint64 at = dizin;
    for (int i = 0; i < sayi; ++i) {
        // Each directory record is 46 fixed bytes followed by a name, an extra field and a
        // comment; its signature and bounds are checked before any field is read.
        if (!sigar(veri_, at, 46) || u32(veri_, at) != 0x02014b50) {
            yaz(hata, kBozuk);
            return false;
        }
        Girdi g;
        g.bayrak = u16(veri_, at + 8);
        g.yontem = u16(veri_, at + 10);
        g.crc = u32(veri_, at + 16);
        g.paketli = u32(veri_, at + 20);
        g.acik = u32(veri_, at + 24);
        const quint16 adBoyu = u16(veri_, at + 28), ekBoyu = u16(veri_, at + 30), notBoyu = u16(veri_, at + 32);
        g.yerelBaslik = u32(veri_, at + 42);
        if (!sigar(veri_, at + 46, qint64(adBoyu) + ekBoyu + notBoyu)) {
            yaz(hata, kBozuk);
            return false;
        }
        const QByteArray ad = veri_.mid(at + 46, adBoyu);
        // Flag bit 0x800 marks a UTF-8 name; without it the name is read as Latin-1.
        g.ad = (g.bayrak & 0x800) ? QString::fromUtf8(ad) : QString::fromLatin1(ad);
        girdiler_.push_back(g);
        at += 46 + qint64(adBoyu) + ekBoyu + notBoyu;
    }
    return true;
}

bool Arsiv::varmi(const QString& ad) const
{
    for (const Girdi& g : girdiler_)
        if (g.ad == ad)
            return true;
    return false;
}

// When two entries share a name, the first in directory order is read.
std::optional<QByteArray> Arsiv::oku(const QString& ad, QString* hata) const
{
    const Girdi* g = nullptr;
    for (const Girdi& x : girdiler_)
        if (x.ad == ad) {
            g = &x;
            break;
        }
    if (!g) {
        yaz(hata, kBozuk);
        return std::nullopt;
    }
    if (g->bayrak & 0x1) {
        yaz(hata, QStringLiteral("Dosya şifreli; şifresiz kaydedip yeniden deneyiniz."));
        return std::nullopt;
    }
    if (qint64(g->acik) > sinir_.girdiBoyutu) {
        yaz(hata, QStringLiteral("Dosya okunamayacak kadar büyük."));
        return std::nullopt;
    }
    const qint64 yerel = g->yerelBaslik;
    if (!sigar(veri_, yerel, 30) || u32(veri_, yerel) != 0x04034b50) {
        yaz(hata, kBozuk);
        return std::nullopt;
    }
    // Data starts after the local header's 30 bytes plus the local name and extra lengths, read
    // from the local header itself, because they need not match the directory record.
    const qint64 bas = yerel + 30 + u16(veri_, yerel + 26) + u16(veri_, yerel + 28);
    if (!sigar(veri_, bas, g->paketli)) {
        yaz(hata, kBozuk);
        return std::nullopt;
    }
    QByteArray out;
    if (g->yontem == 0) {
        // Stored data must be as long packed as unpacked.
        if (g->paketli != g->acik) {
            yaz(hata, kBozuk);
            return std::nullopt;
        }
        out = veri_.mid(bas, g->paketli);
    } else if (g->yontem == 8) {
        // The declared size bounds the output: more than that is a damaged (or hostile) entry.
        out.resize(qsizetype(g->acik));
        z_stream z;
        std::memset(&z, 0, sizeof z);
        // Negative window bits select raw deflate data with no zlib header, which is the form zip
        // entries use.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            yaz(hata, kBozuk);
            return std::nullopt;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(veri_.constData() + bas));
        z.avail_in = g->paketli;
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = g->acik;
        int r = inflate(&z, Z_FINISH);
        // The buffer filled before the stream ended, so one more byte is offered. With 100 bytes
        // declared, a stream of exactly 100 ends and leaves that byte unused; a 101st byte fills
        // it and the entry fails.
        if (r == Z_BUF_ERROR && z.avail_out == 0) {
            // The output is full: the stream must end here, or it is longer than it said.
            Bytef fazla = 0;
            z.next_out = &fazla;
            z.avail_out = 1;
            r = inflate(&z, Z_FINISH);
            if (r != Z_STREAM_END || z.avail_out == 0)
                r = Z_DATA_ERROR;
        }
        const uLong yazilan = z.total_out;
        inflateEnd(&z);
        // This also catches a stream that ends early: one ending after 90 of 100 declared bytes
        // leaves yazilan at 90.
        if (r != Z_STREAM_END || yazilan != g->acik) {
            yaz(hata, kBozuk);
            return std::nullopt;
        }
    } else {
        yaz(hata, QStringLiteral("Dosyanın sıkıştırma biçimi okunamıyor."));
        return std::nullopt;
    }
    // The unpacked bytes must match the CRC-32 that the directory gave.
    if (crc32(0L, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != g->crc) {
        yaz(hata, kBozuk);
        return std::nullopt;
    }
    return out;
}

} // namespace zip
