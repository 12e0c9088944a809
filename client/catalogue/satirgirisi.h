// The main window's routines around the line entry dialog: the openers for each source of a line,
// the sending of a new or changed line, and the product picture from the server.
#pragma once

#include <functional>

class TForm1;

namespace kit {
class Grid;
class PictureBox;
class Table;
} // namespace kit

// A product list's double-click: the basket loaded if it was not, then the product's basket line
// opened for change when there is one, else yeniSatir() for a new line with kaynak's cursor on the
// product (kaynakGrid shows kaynak). Both are found by their keys after any wait, since the lists
// may move meanwhile.
void UrunuSepeteKoy(TForm1& ana, kit::Table& kaynak, const kit::Grid* kaynakGrid, int stokno,
                    const std::function<void()>& yeniSatir);

// Open the dialog for the current row of stok, YENILER or kampstok (the caller has moved the
// cursor to the product) and add the line when it is confirmed.
void StokListesindenEkle(TForm1& ana, int stokno);
void YenilerdenEkle(TForm1& ana, kit::Table& YENILER, int stokno);
void KampanyalidanEkle(TForm1& ana, kit::Table& kampstok, int stokno);
// Opens the dialog for the current row of the basket (the line sirano) and changes the line.
void SepetSatiriDegistir(TForm1& ana, int sirano);

// Sends a new line for the current row of kaynak; the basket is reloaded when the server took it.
void SepeteEkle(TForm1& ana, const kit::Table& kaynak, double miktar, double fiyat, double ind1, double ind2,
                double ind3, double ind4);
// Sends a changed quantity and price for the basket line sirano (its rates stay the stored ones).
void SepetiGuncelle(TForm1& ana, int sirano, double miktar, double fiyat);

// The product's picture from the server into target; a failure leaves target's picture.
void StokResmiAl(TForm1& ana, int stokno, kit::PictureBox* target);
