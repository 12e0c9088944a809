// The program's own pictures, drawn with QPainter so that nothing has to be shipped.
#include "app/simgeler.h"

#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A picture's background colour and the text drawn on it. Every icon in this file except the
// magnifier, the logo and the camera is drawn from one of these by roundedGlyph.
struct Glyph {
    QColor colour;
    QString text;
};

// Tab icon list: index -> colour and glyph.
Glyph sekmeGlyph(int index)
{
    // Built once, on the first call. The keys are the indices the tab list uses, so they are not
    // contiguous.
    static const QHash<int, Glyph> glyphs = {
        {17, {QColor(0x2f, 0x6d, 0xb5), QStringLiteral("\u2630")}}, // stock list
        {8, {QColor(0xe0, 0x7b, 0x1a), QStringLiteral("\u2714")}},  // basket
        {3, {QColor(0x4a, 0x8f, 0x3c), QStringLiteral("\u21BA")}},  // previous orders
        {20, {QColor(0x6b, 0x4f, 0xa8), QStringLiteral("\u2261")}}, // statement
        {10, {QColor(0x1f, 0x9a, 0x9a), QStringLiteral("\u2605")}}, // new products
        {6, {QColor(0xd2, 0x3c, 0x3c), QStringLiteral("%")}},        // campaigns
        {18, {QColor(0xc9, 0x9a, 0x14), QStringLiteral("\u2709")}}, // announcements
        {7, {QColor(0x5a, 0x6b, 0x7d), QStringLiteral("\u2696")}},  // balances
        {12, {QColor(0x2e, 0x7d, 0x5b), QStringLiteral("\u20BA")}}, // card payment
    };
    // An index that is not in the table, 5 for example, gets the grey picture with a question mark
    // instead of an empty icon.
    return glyphs.value(index, Glyph{QColor(0x70, 0x80, 0x90), QStringLiteral("?")});
}

// Draws a square picture: a rounded tile shaded from a lighter tone at the top to a darker one at
// the bottom, with the text centred in white, bold, at 60% of the size. At size 32 the corner
// radius is 6.4 and the text is 19 pixels high.
QPixmap roundedGlyph(const Glyph& g, int size)
{
    QPixmap pm(size, size);
    // The pixmap starts transparent, so the corners outside the rounded tile stay see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, size);
    grad.setColorAt(0, g.colour.lighter(125));
    grad.setColorAt(1, g.colour.darker(110));
    p.setBrush(grad);
    p.setPen(QPen(g.colour.darker(140), 1));
    // The half-pixel offset puts the one-pixel border on whole pixels, so antialiasing does not
    // smear it across two.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(size * 0.6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, g.text);
    return pm;
}

} // namespace

QIcon sekmeSimgesi(int index) { return QIcon(roundedGlyph(sekmeGlyph(index), 32)); }

QIcon cariListesiSimgesi(int liste)
{
    // Indexed by the list number: all dealers, then a basket, then the six order states.
    static const Glyph glyphs[] = {
        {QColor(0x2f, 0x6d, 0xb5), QStringLiteral("\u2630")}, // all dealers
        {QColor(0xe0, 0x7b, 0x1a), QStringLiteral("\u25A3")}, // a basket
        {QColor(0xc9, 0x9a, 0x14), QStringLiteral("\u2709")}, // received
        {QColor(0x2e, 0x8b, 0x3a), QStringLiteral("\u2714")}, // approved
        {QColor(0x1f, 0x9a, 0x9a), QStringLiteral("\u25C9")}, // seen
        {QColor(0xd2, 0x6a, 0x1e), QStringLiteral("\u25D0")}, // partly prepared
        {QColor(0x6b, 0x4f, 0xa8), QStringLiteral("\u25A0")}, // prepared
        {QColor(0x2e, 0x7d, 0x5b), QStringLiteral("\u27A4")}, // shipped
    };
    // Clamping keeps an out-of-range list from reading past the array. For example, -1 draws the
    // first picture and 9 draws the last.
    return QIcon(roundedGlyph(glyphs[std::clamp(liste, 0, 7)], 40));
}

QPixmap durumSimgesi(int durum, int size)
{
    // Indexed directly by the stock status code, so the order of the entries is the order of the
    // codes.
    static const Glyph glyphs[] = {
        {QColor(0xc6, 0x28, 0x28), QStringLiteral("\u2716")}, // 0 none
        {QColor(0x2e, 0x8b, 0x3a), QStringLiteral("\u2714")}, // 1 in stock
        {QColor(0x1f, 0x6f, 0xb5), QStringLiteral("\u260E")}, // 2 call us
        {QColor(0xe0, 0x8a, 0x12), QStringLiteral("\u2708")}, // 3 on the way
        {QColor(0x7b, 0x4f, 0xa8), QStringLiteral("\u2605")}, // 4 special order
        {QColor(0x8a, 0x8a, 0x2a), QStringLiteral("\u21BB")}, // 5 being supplied
    };
    // Unlike the list icons, an unknown code gives a null pixmap, so no picture is shown for it.
    if (durum < 0 || durum > 5)
        return QPixmap();
    return roundedGlyph(glyphs[durum], size);
}

QPixmap logoResmi(int height)
{
    // The logo is three times as wide as it is high. The wheel fills the square at the left, and
    // the text starts at x = height.
    const int width = height * 3;
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A gear-like wheel and the company name.
    const QRectF wheel(4, 4, height - 8, height - 8);
    p.setPen(QPen(QColor(0x0f, 0x3a, 0x63), height / 12.0));
    p.setBrush(QColor(0xd2, 0x3c, 0x3c));
    p.drawEllipse(wheel);
    p.setBrush(QColor(0xee, 0xf2, 0xf6));
    // The inner disc is inset by a quarter of the height on each side. At height 84 the wheel is
    // 76 across and the disc 76 - 2 * 21 = 34 across.
    p.drawEllipse(wheel.adjusted(height / 4.0, height / 4.0, -height / 4.0, -height / 4.0));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(height * 2 / 5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x0f, 0x3a, 0x63));
    // The name takes the top 62% of the height, set against its bottom edge. The smaller second
    // line takes the remaining 38%, set against its top edge.
    p.drawText(QRectF(height, 0, width - height, height * 0.62), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("TEZVAL"));
    f.setPixelSize(height / 5);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xd2, 0x3c, 0x3c));
    p.drawText(QRectF(height, height * 0.62, width - height, height * 0.38), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("OTOMOTİV B2B"));
    return pm;
}

QIcon menuSimgesi() { return QIcon(roundedGlyph(Glyph{QColor(0x0f, 0x3a, 0x63), QStringLiteral("\u2630")}, 48)); }

QPixmap aramaResmi(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring has a radius of 0.3 of the size and its centre at 0.42. The handle runs along the
    // diagonal from 0.64 to 0.9. At 26 pixels the ring's radius is 7.8.
    const qreal r = size * 0.3;
    p.setPen(QPen(QColor(0x3d, 0x6f, 0x9e), size / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(size * 0.42, size * 0.42), r, r);
    p.drawLine(QPointF(size * 0.64, size * 0.64), QPointF(size * 0.9, size * 0.9));
    return pm;
}

QList<QPixmap> durumResimleri(int size)
{
    QPixmap bos(size, size);
    bos.fill(Qt::transparent);
    // Nine slots, all transparent at first, so the indices the mapping skips (3, 6 and 7) stay
    // blank rather than missing.
    QList<QPixmap> l(9, bos);
    // Each pair gives the slot a picture is stored in and the status code it is drawn from. For
    // example, slot 4 holds the picture of code 0, and slot 0 holds the picture of code 1.
    const int kodlar[][2] = {{0, 1}, {1, 4}, {2, 3}, {4, 0}, {5, 5}, {8, 2}}; // image index, status code
    for (const auto& k : kodlar)
        l[k[0]] = durumSimgesi(k[1], size);
    return l;
}

QList<QPixmap> resimResimleri(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c(0x3d, 0x6f, 0x9e);
    p.setPen(QPen(c.darker(130), 1));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(size * 0.08, size * 0.28, size * 0.84, size * 0.6), size * 0.1, size * 0.1);
    p.drawRect(QRectF(size * 0.32, size * 0.16, size * 0.3, size * 0.14));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(size * 0.5, size * 0.58), size * 0.2, size * 0.2);
    p.setBrush(c.lighter(140));
    p.drawEllipse(QPointF(size * 0.5, size * 0.58), size * 0.1, size * 0.1);
    // A list with a single picture, the camera at index 0.
    return {pm};
}

QList<QPixmap> isaretResimleri(int size)
{
    QPixmap bos(size, size);
    bos.fill(Qt::transparent);
    // Index 0 is blank, so a value of 0 shows nothing in the grid cell.
    return {bos, roundedGlyph(Glyph{QColor(0x2e, 0x8b, 0x3a), QStringLiteral("\u2714")}, size)};
}

QWidget* durumAciklamasi(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    // The row is fixed at 27 pixels, and its icons are drawn at 18.
    panel->setFixedHeight(27);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 0, 8, 0);
    h->setSpacing(2);
    // The legend reads in a small bold face, in the slate grey of the grids' captions.
    panel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 11px; color: rgb(67, 76, 88); }"));
    h->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), panel));
    struct Durum {
        int kod;
        const char* caption;
    };
    // The order here is the order on screen, not the order of the codes: 5 comes before 4, and 0
    // comes last.
    const Durum durumlar[] = {{1, " Stok mevcut  "}, {2, " Telefon Açınız  "}, {3, " Yolda  "},
                              {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "}, {0, " Yok  "}};
    for (const auto& d : durumlar) {
        auto* icon = new QLabel(panel);
        icon->setPixmap(durumSimgesi(d.kod, 18));
        h->addWidget(icon);
        h->addWidget(new QLabel(QString::fromUtf8(d.caption), panel));
    }
    h->addStretch(1);
    return panel;
}
