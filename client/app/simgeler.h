// The program's own pictures: tab icons, stock status icons, the logo; drawn, not loaded.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

class QWidget;

// A 32 x 32 tab icon by its index in the program's icon list.
QIcon sekmeSimgesi(int index);
// A picture of the customer selection's list buttons: 0 all dealers, 1 with a basket, 2 to 7 by order state.
QIcon cariListesiSimgesi(int liste);
// The icon of a stock status code (0 Yok, 1 Var, 2 Telefon Açınız, 3 Yolda, 4 Özel Sipariş, 5 Tedarik Sürecinde).
QPixmap durumSimgesi(int durum, int size = 16);
// The company logo for the header, at the given height.
QPixmap logoResmi(int height);
// A magnifier for the search bar.
QPixmap aramaResmi(int size);
// The picture of the general-menu button.
QIcon menuSimgesi();

// The grids' image lists, each index holding the picture the grids' value mappings name:
// stock status (0 Var, 1 Özel Sipariş, 2 Yolda, 4 Yok, 5 Tedarik Sürecinde, 8 Telefon Açınız),
QList<QPixmap> durumResimleri(int size = 24);
// picture available (0 a camera),
QList<QPixmap> resimResimleri(int size = 20);
// new and campaign marks (0 nothing, 1 the mark).
QList<QPixmap> isaretResimleri(int size = 20);

// The legend of the stock status icons ("Durum Açıklaması:" and an icon and text for each code), in
// one row, 27 pixels high.
QWidget* durumAciklamasi(QWidget* parent);
