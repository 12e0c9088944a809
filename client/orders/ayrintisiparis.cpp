// The order details window.
#include "orders/ayrintisiparis.h"

#include "catalogue/izgarastili.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/data/numberformat.h"
#include "kit/data/tablehelpers.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const SutunTanimi kSutunlar[] = {
    {"VERILISTARIHI", "Sipariş Tarihi", 1, true, true}, {"BARKOD", "Barkod", 2, true, true},
    {"FINISHKOD", "FinishKod", 2, true, true},          {"OEMNO", "OEMNo", 2, true, true},
    {"STOKADI", "Stok Açıklama", 3, true, true},        {"MIKTAR", "Miktar", 1, true, true},
    {"BIRIMFIYAT", "Birim Fiyat", 1, true, true},       {"TUTAR", "Tutar", 1, true, true},
    {"INDIRIMYAZI", "İn.Oranı%", 2, true, true},        {"NETBIRIMFIYAT", "Net Fiyat", 1, true, true},
    {"KDV", nullptr, 1, true, true},                    {"VERGITUTARI", "Vergi Tutarı", 1, true, true},
    {"NETTUTAR", "Net Tutar", 1, true, true},           {"VEREN", "Veren", 1, true, true},
    {"TESLIMEDILEN", "Teslim Edilen", 1, true, true},   {"KALAN", "Kalan Bakiye", 1, true, true},
    {"TARIH", "Tarih", 1, false, true},                 {"INDIRIMORANI1", "İn.Oranı%", 1, false, true},
    {"INDIRIMORANI2", nullptr, 1, false, true},         {"INDIRIMORANI3", nullptr, 1, false, true},
    {"INDIRIMORANI4", nullptr, 1, false, true},         {"KUR", "Kur", 1, false, true},
    {"SAAT", "Saat", 1, false, true},                   {"ACIKLAMA", "Açıklama", 1, false, true},
    {"OEM1", nullptr, 1, false, true},                  {"OEM2", nullptr, 1, false, true},
    {"OEM3", nullptr, 1, false, true},                  {"OEM4", nullptr, 1, false, true},
    {"DIGERADI", nullptr, 1, false, true},              {"DPKOD", nullptr, 1, false, true},
    {"MARKA", "Marka", 1, false, true},                 {"MODEL", "Model", 1, false, true},
    {"ANAGRUP", "Ana Grup", 1, false, true},            {"OZELKOD", "Özel Kod", 1, false, true},
    {"PKOD", nullptr, 1, false, true},                  {"SIPARISNO", "Sipariş No", 0, false, true},
    {"SIRANO", nullptr, 1, false, false},               {"CARINO", nullptr, 1, false, false},
    {"AKTAR", nullptr, 1, false, false},                {"STOKNO", nullptr, 1, false, false},
    {"INDIRIMTUTAR", "İndirim Tutar", 1, false, false}, {"KURTL", nullptr, 1, false, false},
    {"VERENIDNO", nullptr, 1, false, false},            {"TESLIMID", nullptr, 1, false, false},
    {"KARGOID", nullptr, 1, false, false},              {"IDNO", nullptr, 1, false, false},
    {"VERENSIRANO", nullptr, 1, false, false},          {"CARIKOD", nullptr, 1, false, false},
    {"CARIADI", nullptr, 1, false, false},              {"STOK_STOKNO", nullptr, 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},          {"TESLIM", nullptr, 1, false, false},
    {"KARGO", nullptr, 1, false, false},
};

QString tutar(double v, const char* desen = "#,###,##0.00") { return kit::formatNumber(v, QString::fromLatin1(desen)); }

} // namespace

Tayrinti_siparis::Tayrinti_siparis(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    cxGrid2 = new kit::Grid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    for (auto& c : cols)
        if (c.field == QLatin1String("INDIRIMYAZI"))
            c.alignment = Qt::AlignHCenter;
    cxGrid2->setColumns(cols);
    kit::GridOptions o = SaltOkunurIzgara(40);
    cxGrid2->setOptions(o);
    cxGrid2->setGridStyle(IzgaraStili(QColor(61, 65, 74), false, kit::tahoma(13, false)));
    cxGrid2->setFooterSummaries({{QStringLiteral("VERILISTARIHI"), kit::Summary::Count, {}},
                                 {QStringLiteral("MIKTAR"), kit::Summary::Sum, {}},
                                 {QStringLiteral("KALAN"), kit::Summary::Sum, {}}});
    cxGrid2->setDataSource(&DataSource1);
    v->addWidget(cxGrid2, 1);

    // The order's details below keep to a strip; the lines take the rest of the window.
    auto* altPanel = new QWidget(this);
    altPanel->setFixedHeight(210);
    auto* alt = new QHBoxLayout(altPanel);
    alt->setContentsMargins(0, 0, 0, 0);
    auto* bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), altPanel);
    auto* bg = new QGridLayout(bilgiler);
    const char* basliklar[] = {"Sipariş Durumu:", "Teslim Cinsi:", "Kargo Cinsi:", "Kargo:", "Veren:"};
    QLabel** degerler[] = {&_sipdurun, &_teslimcinsi, &_kargocinsi, &_kargo, &_veren};
    const char* adlar[] = {"_sipdurun", "_teslimcinsi", "_kargocinsi", "_kargo", "_veren"};
    for (int i = 0; i < 5; ++i) {
        bg->addWidget(new QLabel(QString::fromUtf8(basliklar[i]), bilgiler), i, 0, Qt::AlignRight);
        *degerler[i] = new QLabel(bilgiler);
        (*degerler[i])->setObjectName(QString::fromLatin1(adlar[i]));
        (*degerler[i])->setStyleSheet(QStringLiteral("font-weight: normal;"));
        bg->addWidget(*degerler[i], i, 1);
    }
    alt->addWidget(bilgiler);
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
    const char* tBasliklar[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    QLabel** tDegerler[] = {&aratoplaml, &indiriml, &nettutarl, &vergil, &geneltoplaml};
    const char* tAdlar[] = {"aratoplaml", "indiriml", "nettutarl", "vergil", "geneltoplaml"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QLabel(QString::fromUtf8(tBasliklar[i]), toplamlar);
        *tDegerler[i] = new QLabel(toplamlar);
        (*tDegerler[i])->setObjectName(QString::fromLatin1(tAdlar[i]));
        (*tDegerler[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*tDegerler[i])->setMinimumWidth(110);
        if (i < 4) {
            b->setStyleSheet(QStringLiteral("font-weight: normal;"));
            (*tDegerler[i])->setStyleSheet(QStringLiteral("font-weight: normal;"));
        }
        tg->addWidget(b, i, 0);
        tg->addWidget(*tDegerler[i], i, 1);
    }
    alt->addWidget(toplamlar);
    auto* dugmeler = new QVBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(130, 40);
        b->setAutoDefault(false);
        dugmeler->addWidget(b);
    }
    dugmeler->addStretch(1);
    alt->addLayout(dugmeler);
    v->addWidget(altPanel);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { kit::saveGridAsExcel(*cxGrid2, this); }));
    connect(cxGrid2, &kit::Grid::resized, this, kit::handler([this] { SutunlariDuzenle(); }));
}

SiparisToplamlari Tayrinti_siparis::Toplamlar(const kit::Table& t)
{
    SiparisToplamlari s;
    const int tut = t.fieldIndex(QStringLiteral("TUTAR")), ind = t.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    if (t.isOpen() && tut >= 0 && ind >= 0)
        for (int r = 0; r < t.rowCount(); ++r) {
            s.toplam = kit::Yuvarla(s.toplam + t.real(r, tut));
            s.indirim = kit::Yuvarla(s.indirim + t.real(r, ind));
        }
    s.net = kit::Yuvarla(s.toplam - s.indirim);
    const double kdvli = kit::Yuvarla(s.net * 1.2);
    s.vergi = kdvli - s.net;
    s.genel = kit::Yuvarla(s.net + s.vergi);
    return s;
}

void Tayrinti_siparis::SepetHesapla()
{
    const SiparisToplamlari s = Toplamlar(sepet);
    aratoplaml->setText(tutar(s.toplam));
    indiriml->setText(tutar(s.indirim));
    vergil->setText(tutar(s.vergi));
    nettutarl->setText(tutar(s.net));
    geneltoplaml->setText(tutar(s.genel, "#,###,##00.00"));
    DipBilgiYaz();
}

void Tayrinti_siparis::DipBilgiYaz()
{
    _sipdurun->setText(asagi.FDurumu);
    _teslimcinsi->setText(asagi.FTeslimCinsi);
    _kargocinsi->setText(asagi.FKargoCinsi);
    _kargo->setText(asagi.FKargo);
    _veren->setText(asagi.FVeren);
    _sizin->setPlainText(asagi.FSizinMesaj);
    _bizim->setPlainText(asagi.FBizimMesaj);
    if (!asagi.FSaticiNotu.trimmed().isEmpty()) {
        _bizim->appendPlainText(QStringLiteral("----------------------"));
        _bizim->appendPlainText(QStringLiteral("Satıcı Notu:"));
        _bizim->appendPlainText(asagi.FSaticiNotu);
    }
    if (const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = ekran->geometry();
        setGeometry(g.left() + 50, g.top() + 50, g.width() - 100, g.height() - 150);
    }
}

void Tayrinti_siparis::SutunlariDuzenle()
{
    cxGrid2->beginUpdate();
    cxGrid2->spreadByWeights();
    cxGrid2->endUpdate();
}
