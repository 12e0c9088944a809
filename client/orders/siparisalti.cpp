// The strip under an order's lines.
#include "orders/siparisalti.h"

#include "core/numberformat.h"
#include "core/toplamlar.h"
#include "kit/data/grid.h"
#include "kit/ui/style.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Formats an amount with a number pattern; the default pattern gives thousands grouping and two
// decimals, and toplamYaz passes another pattern only for the grand total.
QString tutar(double v, const char* desen = "#,###,##0.00") { return kit::formatNumber(v, QString::fromLatin1(desen)); }

} // namespace

// Builds the column list from the given table through Sutunlar, then changes only two columns,
// matched by their exact field name: INDIRIMYAZI is centred and DURUM is replaced by DurumSutunu's
// version. A table without these fields keeps every column as Sutunlar made it.
kit::Grid* siparisSatirIzgarasi(QWidget* parent, const QString& name, std::span<const SutunTanimi> tablo,
                                kit::DataSource* kaynak)
{
    auto* g = new kit::Grid(parent);
    g->setObjectName(name);
    std::vector<kit::ColumnDef> cols = Sutunlar(tablo);
    for (auto& c : cols) {
        if (c.field == QLatin1String("INDIRIMYAZI"))
            c.alignment = Qt::AlignHCenter;
        else if (c.field == QLatin1String("DURUM"))
            c = DurumSutunu(c);
    }
    g->setColumns(cols);
    g->setOptions(SaltOkunurIzgara(40));
    g->setGridStyle(IzgaraStili(QColor(61, 65, 74), false, kit::tahoma(13, false)));
    // The footer counts the VERILISTARIHI cells, which gives the number of lines, and sums MIKTAR
    // and KALAN; the table passed in must hold these fields for the footer to show them.
    g->setFooterSummaries({{QStringLiteral("VERILISTARIHI"), kit::Summary::Count, {}},
                           {QStringLiteral("MIKTAR"), kit::Summary::Sum, {}},
                           {QStringLiteral("KALAN"), kit::Summary::Sum, {}}});
    // The grid shows whatever table the data source wraps; Ttumsiparisler passes its member
    // DataSource1, which lives as long as that dialog.
    g->setDataSource(kaynak);
    return g;
}

void siparisPenceresiYerlestir(QWidget& w)
{
    // Falls back to the primary screen when the widget reports none; with no screen at all the
    // geometry is left as it is. On a 1920×1080 screen at 0,0 the window becomes 50,50 with size
    // 1820×930.
    if (const QScreen* ekran = w.screen() ? w.screen() : QGuiApplication::primaryScreen()) {
        const QRect g = ekran->geometry();
        w.setGeometry(g.left() + 50, g.top() + 50, g.width() - 100, g.height() - 150);
    }
}

SiparisToplamlari siparisToplamlari(const kit::Table& t) { return SatirToplamlari(t, false); }

SiparisAlti::SiparisAlti(QWidget* parent) : QWidget(parent)
{
    // The order's details keep to a strip; the lines above take the rest of the window.
    setFixedHeight(210);
    auto* alt = new QHBoxLayout(this);
    alt->setContentsMargins(0, 0, 0, 0);
    auto* bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto* bg = new QGridLayout(bilgiler);
    bg->setVerticalSpacing(2);
    // Three parallel arrays: heading, the member to fill, and its object name. They must stay in
    // the same order and hold seven entries each, as the loop count assumes; a new field needs an
    // entry in all three and a larger count.
    const char* basliklar[] = {"Sipariş Durumu:", "Teslim Cinsi:", "Kargo Cinsi:", "Kargo:", "Veren:", "Kargo Firması:",
                               "Takip No:"};
    QLabel** degerler[] = {&_sipdurun, &_teslimcinsi, &_kargocinsi, &_kargo, &_veren, &_sevkkargo, &_takipno};
    const char* adlar[] = {"_sipdurun", "_teslimcinsi", "_kargocinsi", "_kargo", "_veren", "_sevkkargo", "_takipno"};
    for (int i = 0; i < 7; ++i) {
        // Row i holds its heading right-aligned in column 0 and its value label in column 1.
        bg->addWidget(new QLabel(QString::fromUtf8(basliklar[i]), bilgiler), i, 0, Qt::AlignRight);
        *degerler[i] = new QLabel(bilgiler);
        (*degerler[i])->setObjectName(QString::fromLatin1(adlar[i]));
        (*degerler[i])->setStyleSheet(QStringLiteral("font-weight: normal;"));
        bg->addWidget(*degerler[i], i, 1);
    }
    alt->addWidget(bilgiler);
    // Each note box is added with stretch 1, so the two notes share the width that the info and
    // totals boxes, added without stretch, leave over.
    auto mesaj = [this, alt](const QString& baslik, const char* ad) {
        auto* g = new QGroupBox(baslik, this);
        auto* l = new QVBoxLayout(g);
        auto* m = new QPlainTextEdit(g);
        m->setObjectName(QString::fromLatin1(ad));
        m->setReadOnly(true);
        l->addWidget(m);
        alt->addWidget(g, 1);
        return m;
    };
    _sizin = mesaj(QStringLiteral("Mesajınız:"), "_sizin");
    _bizim = mesaj(QStringLiteral("Siparişi Alanın Notu:"), "_bizim");
    auto* toplamlar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto* tg = new QGridLayout(toplamlar);
    // The captions do not follow the member names: "Toplam" is aratoplaml and "Ara Toplam" is
    // nettutarl, and toplamYaz fills them from s.toplam and s.net.
    const char* tBasliklar[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    QLabel** tDegerler[] = {&aratoplaml, &indiriml, &nettutarl, &vergil, &geneltoplaml};
    const char* tAdlar[] = {"aratoplaml", "indiriml", "nettutarl", "vergil", "geneltoplaml"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QLabel(QString::fromUtf8(tBasliklar[i]), toplamlar);
        *tDegerler[i] = new QLabel(toplamlar);
        (*tDegerler[i])->setObjectName(QString::fromLatin1(tAdlar[i]));
        (*tDegerler[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*tDegerler[i])->setMinimumWidth(110);
        // Only the first four rows get normal weight; the fifth, "Genel Toplam", keeps the weight
        // it inherits, for both its heading and its value.
        if (i < 4) {
            b->setStyleSheet(QStringLiteral("font-weight: normal;"));
            (*tDegerler[i])->setStyleSheet(QStringLiteral("font-weight: normal;"));
        }
        tg->addWidget(b, i, 0);
        tg->addWidget(*tDegerler[i], i, 1);
    }
    alt->addWidget(toplamlar);
    auto* dugmeler = new QVBoxLayout();
    // This constructor connects neither button.
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(130, 40);
        // Without auto-default, Enter in a dialog does not press one of these buttons just because
        // it has focus.
        b->setAutoDefault(false);
        dugmeler->addWidget(b);
    }
    // The stretch keeps the two buttons at the top of their column.
    dugmeler->addStretch(1);
    alt->addLayout(dugmeler);
}

void SiparisAlti::toplamYaz(const SiparisToplamlari& s)
{
    aratoplaml->setText(tutar(s.toplam));
    indiriml->setText(tutar(s.indirim));
    vergil->setText(tutar(s.vergi));
    nettutarl->setText(tutar(s.net));
    // Only the grand total uses the pattern with the extra integer zero; the other four use
    // tutar's default.
    geneltoplaml->setText(tutar(s.genel, "#,###,##00.00"));
}

// Each call overwrites all seven labels and both notes, so showing another order leaves nothing
// from the one before.
void SiparisAlti::dipYaz(const TSiparisDipAyrinti& d)
{
    _sipdurun->setText(d.FDurumu);
    _teslimcinsi->setText(d.FTeslimCinsi);
    _kargocinsi->setText(d.FKargoCinsi);
    _kargo->setText(d.FKargo);
    _veren->setText(d.FVeren);
    _sevkkargo->setText(d.FSevkKargo);
    _takipno->setText(d.FKargoTakipNo);
    _sizin->setPlainText(d.FSizinMesaj);
    _bizim->setPlainText(d.FBizimMesaj);
}
