// The routines around the line entry dialog: the openers for each source of a line, the sending of
// a new or changed line, and the product picture from the server.
#pragma once

#include <functional>

class Oturum;
class QWidget;

namespace kit {
class Grid;
class PictureBox;
class Table;
} // namespace kit

// The basket as the line entry needs it: its lines, its grid (whose load may be running) and a load
// on the UI thread. The basket tab is one; the product lists are handed it, so that they and the
// basket need not know each other.
class SepetErisimi {
public:
    virtual kit::Table& sepetSatirlari() = 0;
    virtual const kit::Grid* sepetIzgarasi() const = 0;
    // Loads the basket on the UI thread; false when the connection could not be opened.
    virtual bool SepetAl() = 0;

protected:
    ~SepetErisimi() = default;
};

// What every routine here works with: the session, the basket, and the window its dialogs belong to.
struct SatirGirisi {
    Oturum& oturum;
    SepetErisimi& sepet;
    QWidget* pencere;
};

// A product list's double-click: the basket loaded if it was not, then the product's basket line
// opened for change when there is one, else yeniSatir() for a new line with kaynak's cursor on the
// product (kaynakGrid shows kaynak). Both are found by their keys after any wait, since the lists
// may move meanwhile.
void UrunuSepeteKoy(const SatirGirisi& g, kit::Table& kaynak, const kit::Grid* kaynakGrid, int stokno,
                    const std::function<void()>& yeniSatir);

// Open the dialog for the current row of stok, YENILER or kampstok (the caller has moved the
// cursor to the product) and add the line when it is confirmed.
void StokListesindenEkle(const SatirGirisi& g, kit::Table& stok, int stokno);
void YenilerdenEkle(const SatirGirisi& g, kit::Table& YENILER, int stokno);
void KampanyalidanEkle(const SatirGirisi& g, kit::Table& kampstok, int stokno);
// Opens the dialog for the current row of the basket (the line sirano) and changes the line.
void SepetSatiriDegistir(const SatirGirisi& g, int sirano);

// Sends a new line for the current row of kaynak; the basket is reloaded when the server took it.
void SepeteEkle(const SatirGirisi& g, const kit::Table& kaynak, double miktar, double fiyat, double ind1, double ind2,
                double ind3, double ind4);
// Sends a changed quantity and price for the basket line sirano (its rates stay the stored ones).
void SepetiGuncelle(const SatirGirisi& g, int sirano, double miktar, double fiyat);

// The product's picture from the server into target; a failure leaves target's picture.
void StokResmiAl(const SatirGirisi& g, int stokno, kit::PictureBox* target);
