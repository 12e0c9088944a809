// "Hızlı Sipariş": a list of codes and quantities, written, pasted or loaded from a workbook or CSV
// file, resolved by the server in one call, then put into the basket in one call (all or nothing).
#pragma once

#include "core/hizligiris.h"
#include "core/table.h"
#include "core/tablooku.h"

#include <QDialog>

#include <map>
#include <vector>

class Oturum;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SepetErisimi;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit

class THizliSiparis : public QDialog {
    Q_OBJECT
public:
    // What became of a line (the hidden DURUMU column).
    enum Durum { Gecersiz = 0, Bulunamadi, Bulundu, StokYok, SecimBekliyor, Eklendi };

    THizliSiparis(Oturum& oturum, SepetErisimi& sepet, QWidget* parent);
    ~THizliSiparis() override;

    // Opens the window modally; the basket is reloaded after lines went into it.
    static void Ac(QWidget* parent, Oturum& oturum, SepetErisimi& sepet);

    QPlainTextEdit* metin = nullptr;
    QPushButton* dosyaButonu = nullptr;  // "Dosyadan Yükle"
    QPushButton* kontrolButonu = nullptr; // "Kontrol Et"
    QPushButton* secButonu = nullptr;    // "Ürün Seç"
    QPushButton* ekleButonu = nullptr;   // "Sepete Ekle"
    QPushButton* kapatButonu = nullptr;  // "Kapat"
    QWidget* sutunPaneli = nullptr;      // the columns of a loaded file
    QComboBox* kodSutunu = nullptr;
    QComboBox* miktarSutunu = nullptr;   // item 0: no quantity column (1 each)
    QCheckBox* baslikSatiri = nullptr;   // "İlk satır başlık"
    QLabel* ozet = nullptr;
    kit::BusyIndicator* gif = nullptr;
    kit::Grid* izgara = nullptr;
    kit::Table liste;
    kit::DataSource kaynak{&liste};

    // "Dosyadan Yükle": the file dialog, then DosyaYukle.
    void DosyadanYukleClick();
    // Reads a workbook or CSV file into the list (the columns found by their captions, else chosen in
    // the column row) and resolves it; false when the file could not be read (the user was told).
    bool DosyaYukle(const QString& yol);
    // "Kontrol Et": the list resolved in the background; false when nothing was started.
    bool KontrolEt();
    bool kontrolSuruyor() const;
    // "Ürün Seç" and a double-click: the product of a line with several candidates (focused row).
    void UrunSecClick();
    // "Sepete Ekle": every resolved line with a valid quantity in one call.
    void SepeteEkleClick();

    void done(int r) override;

private:
    struct Urun {
        int stokno = 0;
        QString barkod, adi, marka, uretici, ureticiKodu, oemno, indirimYazi;
        double fiyat = 0, netFiyat = 0;
        int durum = 0;
    };
    void sutunlardanMetinYaz();
    void satiraUrunYaz(int row, const Urun& u, Durum d);
    void durumlariYaz();
    bool coz(kit::Connection& baglanti, int carino);

    Oturum& oturum_;
    SepetErisimi& sepet_;
    std::vector<hizli::GirisSatiri> satirlar_; // the lines of the last check, one per row of liste
    std::map<int, std::vector<Urun>> adaylar_; // the candidates of a row
    QString kontrolEdilen_;                    // the text the grid shows the check of
    tablo::Satirlar dosya_;                    // the rows of the loaded file
};
