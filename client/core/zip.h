// Reading entries of a zip archive held in memory (a workbook is one), bounded: the number of entries,
// each entry's size once unpacked, and the archive's own structure are checked before anything is
// trusted, so a damaged or hostile file ends in a Turkish error and never in a crash or a flood.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zip {

struct Sinirlar {
    int girdiSayisi = 10000;               // entries in the archive
    qint64 girdiBoyutu = 64 * 1024 * 1024; // one entry, unpacked
};

class Arsiv {
public:
    // Reads the archive's directory; false with *hata when it is not a zip archive or is damaged.
    bool ac(const QByteArray& veri, QString* hata, Sinirlar s = {});
    bool varmi(const QString& ad) const;
    // The entry's bytes, unpacked and checked against their checksum; nothing with *hata when the
    // entry is missing, damaged, encrypted, of an unknown packing or larger than the limit.
    std::optional<QByteArray> oku(const QString& ad, QString* hata) const;

private:
    struct Girdi {
        QString ad;
        quint16 yontem = 0;
        quint16 bayrak = 0;
        quint32 crc = 0;
        quint32 paketli = 0;
        quint32 acik = 0;
        quint32 yerelBaslik = 0;
    };
    QByteArray veri_;
    std::vector<Girdi> girdiler_;
    Sinirlar sinir_;
};

} // namespace zip
