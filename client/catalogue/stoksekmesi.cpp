// The stock list tab.
#include "catalogue/stoksekmesi.h"

#include "app/sekmeyukle.h"
#include "app/simgeler.h"
#include "catalogue/hareketstok.h"
#include "catalogue/izgarastili.h"
#include "catalogue/satirgirisi.h"
#include "columns.h"
#include "core/arama.h"
#include "core/numberformat.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "app/oturum.h"
#include "session/utils.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetrics>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kBaslik = QStringLiteral("Stok Listesi");

// The price columns the window width switches, and the drawn cell that stands in for them.
const char* const kFiyatSutunlari[] = {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"};
const QString kFiyatBilgisi = QStringLiteral("FiyatBilgisi");



// The grid's columns in display order. Price columns start shown; the first layout sets them by
// the window's width.
constexpr SutunTanimi kSutunlar[] = {
    {"DURUM", "Depo1", 1, true, true},
    {"DEPO2", "Depo2", 1, false, false},
    {"OEM1", "Oem1", 2, false, true},
    {"OEM2", "Oem2", 2, false, true},
    {"OEM3", "Oem3", 2, false, true},
    {"BARKOD", "Barkod", 2, true, true},
    {"ADI", "Açıklama", 3, true, true},
    {"OEM4", "Oem4", 2, false, true},
    {"STOK_STOKNO", nullptr, 1, false, false},
    {"FINISHKOD", "Finish Kod", 2, false, true},
    {"URETICIKODU", "Üretici Kod", 2, false, true},
    {"RESIM", "Resim", 1, true, true},
    {"BARKOD_BARKODNO", nullptr, 1, false, false},
    {"DIGERADI", "Diğer Adı", 3, false, true},
    {"DPKOD", nullptr, 2, false, false},
    {"OEMNO", "Oem No", 2, false, true},
    {"BIRIM", "Birim", 1, false, true},
    {"MARKA", "Marka", 2, true, true},
    {"MODEL", "Model", 2, true, true},
    {"ANAGRUP", "Ana Grup", 2, false, true},
    {"OZELKOD", "Özel Kod", 2, true, true},
    {"KALAN", nullptr, 1, false, false},
    {"PKOD", nullptr, 1, false, false},
    {"KDV", nullptr, 1, false, true},
    {"ALINANSIPARIS", nullptr, 1, false, false},
    {"VERILENSIPARIS", nullptr, 1, false, false},
    {"LISTEFIYAT1", "Liste Fiyatı", 2, true, true},
    {"KAMPFIYAT", "Kampanyalı Fiyat", 2, true, true},
    {"FIYAT", "Liste Fiyatı", 2, false, true},
    {"Y", "Yeni", 1, true, true},
    {"K", "Kampanyalı", 1, true, true},
    {"INDIRIMYAZI", "İndirim Oran", 2, true, true},
    {"NETFIYAT", "Net Fiyatı", 2, true, true},
    {"KDVDAHIL", "KDV Dahil Fiyat", 3, true, true},
};
static_assert(sonuc::kStoklar.kapsar(kSutunlar), "every column of the grid is a column of the answer");

std::vector<kit::ColumnDef> sutunlar()
{
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    auto at = [&cols](const char* field) -> kit::ColumnDef& {
        for (auto& c : cols)
            if (c.field == QLatin1String(field))
                return c;
        throw std::logic_error(field);
    };
    at("DURUM") = DurumSutunu(at("DURUM"));
    kit::ColumnDef& depo2 = at("DEPO2");
    depo2.editor = kit::Editor::ImageCombo;
    depo2.images = durumResimleri();
    depo2.items = {{QStringLiteral("VAR"), 0, QStringLiteral("VAR")}, {QStringLiteral("YOK"), 4, QStringLiteral("YOK")}};
    at("OEM1").editor = kit::Editor::WrappedLabel;
    kit::ColumnDef& resim = at("RESIM");
    resim.editor = kit::Editor::ImageCombo;
    resim.images = resimResimleri();
    resim.items = {{1, 0, QStringLiteral("Var")}, {0, -1, QStringLiteral("Yok")}};
    for (const char* f : {"Y", "K"}) {
        kit::ColumnDef& c = at(f);
        c.editor = kit::Editor::ImageCombo;
        c.images = isaretResimleri();
        c.items = {{0, 0, QStringLiteral("Hayır")}, {1, 1, QStringLiteral("Evet")}};
    }
    at("INDIRIMYAZI").alignment = Qt::AlignHCenter;

    kit::ColumnDef fb;
    fb.name = kFiyatBilgisi;
    fb.caption = QStringLiteral("Fiyat Bilgisi");
    fb.weight = 2;
    fb.editor = kit::Editor::CustomDraw;
    fb.text = [](const kit::RowRef& r) -> QString { return StokSekmesi::FiyatBilgisiMetni(r); };
    fb.paint = [](kit::CellPaint& c) {
        // Selected: the selection colour; otherwise the odd or even row colour by the grid row.
        const QColor zemin = c.selected ? c.style->selection : c.style->rowColor(c.viewRow);
        c.painter->fillRect(c.rect, zemin);
        c.painter->setFont(c.font);
        c.painter->setPen(c.selected ? c.style->selectionText : c.style->text);
        QString t = StokSekmesi::FiyatBilgisiMetni(c.row);
        t.remove(QLatin1Char('\r'));
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        const QRect alan = c.rect.adjusted(10, 0, -10, 0);
        // Where the grid font is wider than the one the widths were made for, the lines shrink to fit
        // rather than lose their first letters.
        QFont f = c.font;
        while (f.pixelSize() > 9 && QFontMetrics(f).boundingRect(alan, Qt::AlignRight | Qt::AlignVCenter, t).width() > alan.width()) {
            f.setPixelSize(f.pixelSize() - 1);
            c.painter->setFont(f);
        }
        c.painter->drawText(alan, Qt::AlignRight | Qt::AlignVCenter, t);
        return true;
    };
    cols.push_back(std::move(fb));
    return cols;
}

} // namespace

StokSekmesi::StokSekmesi(Oturum& ot, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* parent)
    : QWidget(parent), oturum(ot), sepet_(sepet), gif_(gif)
{
    setObjectName(QStringLiteral("stoksekmesi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(sutunlar());
    kit::GridOptions o = SaltOkunurIzgara(60);
    o.indicatorWidth = 5;
    cxGrid1->setOptions(o);
    cxGrid1->setGridStyle(IzgaraStili(QColor(210, 0, 1), false, kit::arial(13, false)));
    cxGrid1->setFooterSummaries({{QStringLiteral("OEM1"), kit::Summary::Count, {}}});
    cxGrid1->setDataSource(&DataSource1);
    v->addWidget(cxGrid1);

    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));
    S2 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    popstok->addSeparator();
    B1 = popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    S3 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    popstok->addSeparator();
    StokHareketleri1 = popstok->addAction(QStringLiteral("Stok Hareketleri"));
    S2->setObjectName(QStringLiteral("S2"));
    B1->setObjectName(QStringLiteral("B1"));
    S3->setObjectName(QStringLiteral("S3"));
    StokHareketleri1->setObjectName(QStringLiteral("StokHareketleri1"));
    cxGrid1->setPopupMenu(popstok);

    connect(S2, &QAction::triggered, this, kit::handler([this] { cxGrid1DBTableView1DblClick(); }));
    connect(S3, &QAction::triggered, this, kit::handler([this] { S3Click(); }));
    connect(StokHareketleri1, &QAction::triggered, this, kit::handler([this] { StokHareketleriGoster(); }));
    connect(cxGrid1, &kit::Grid::doubleClicked, this, kit::handler([this] { cxGrid1DBTableView1DblClick(); }));
    connect(cxGrid1, &kit::Grid::resized, this, kit::handler([this] { cxGrid1Resize(); }));
}

StokSekmesi::~StokSekmesi() = default;

QString StokSekmesi::FiyatBilgisiMetni(const kit::RowRef& r)
{
    const QString amount = QString::fromUtf16(kit::kAmountPattern);
    auto f = [&](const char* field) { return kit::formatNumber(r.real(QString::fromLatin1(field)), amount); };
    const QString crlf = QStringLiteral("\r\n");
    QString t = QStringLiteral("Liste Fiyatı: ") + f("LISTEFIYAT1") + crlf;
    if (r.real(QStringLiteral("KAMPFIYAT")) > 0)
        t += QStringLiteral("Kampanyalı Fiyat: ") + f("KAMPFIYAT") + crlf;
    t += QStringLiteral("NetFiyat: ") + f("NETFIYAT") + crlf;
    t += QStringLiteral("KDV li Fiyat: ") + f("KDVDAHIL") + crlf;
    return t;
}

void StokSekmesi::Ara(const QString& aranan)
{
    emit gosterilmekIstiyor();
    if (aranan.trimmed().size() < 3) {
        MesajVer(QStringLiteral("Lütfen en az 3 harf giriniz !"), mtWarning, mbOKOnly, mbOK, window());
        return;
    }
    cxGrid1->clearFilter();
    // What the worker needs is taken here, on the UI thread, where the session record and the
    // connection's settings change.
    std::shared_ptr<const TSonucBilgisi> bilgi = TSonucBilgisi::Kopyasi(oturum.sbilgi);
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    SekmeYukleme y{gif_, cxGrid1, &DataSource1,
                   [this, kopya, aranan, bilgi] { return !StokListesiAl(*kopya, aranan, *bilgi); },
                   [this](bool hata) {
                       emit aramaBitti();
                       if (!hata) {
                           emit baslikDegisti(SayacliBaslik(stok.rowCount(), kBaslik));
                           return;
                       }
                       if (stok.isOpen())
                           stok.emptyTable();
                       emit baslikDegisti(kBaslik);
                   },
                   // A search for the dealer worked for before is not run again: the dealer change
                   // empties the list.
                   &oturum.hesapNesli};
    // No second search meanwhile, however this one ends.
    y.durum = [this](bool suruyor) {
        aramaSuruyor_ = suruyor;
        emit aramaDurumuDegisti(suruyor);
    };
    SekmeYukle(this, std::move(y));
}

bool StokSekmesi::StokListesiAl(kit::Connection& baglanti, const QString& aranan, const TSonucBilgisi& bilgi)
{
    bool kapali = false;
    try {
        Cagri cagri(baglanti, Acilis::Sessiz);
        if (!cagri)
            return true;
        stok.disableControls();
        kapali = true;
        stok.loadPacket(cagri->StokAraGetir(aranan, TSonucBilgisi::Kopyasi(bilgi)));
        stok.fieldByName(QStringLiteral("IND1")); // a packet without it is no search result
        kit::SayiBicimle(stok);
        stok.enableControls();
        return false;
    } catch (...) {
        if (kapali)
            stok.enableControls();
        return true;
    }
}

void StokSekmesi::Temizle()
{
    if (aramaSuruyor())
        return;
    if (stok.isOpen()) {
        stok.emptyTable();
        emit baslikDegisti(kBaslik);
    }
    emit gosterilmekIstiyor();
    cxGrid1->clearFilter();
}

void StokSekmesi::cxGrid1Resize()
{
    if (!aramaSuruyor())
        StokSutunlariDuzenle();
}

void StokSekmesi::StokSutunlariDuzenle()
{
    cxGrid1->beginUpdate();
    const bool genis = window()->width() > 1152;
    for (const char* f : kFiyatSutunlari)
        cxGrid1->setColumnVisible(QString::fromLatin1(f), genis);
    cxGrid1->setColumnVisible(kFiyatBilgisi, !genis);
    cxGrid1->setRowHeight(genis ? 60 : 100);
    cxGrid1->spreadByWeights();
    if (!genis) {
        for (const char* f : {"OEM1", "OEM2", "OEM3"})
            cxGrid1->setColumnWidth(QString::fromLatin1(f), 80);
        cxGrid1->setColumnWidth(kFiyatBilgisi, 150);
    }
    cxGrid1->endUpdate();
}

void StokSekmesi::HesapTipiUygula(int tip)
{
    if (tip == 1 || tip == 2) {
        for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            cxGrid1->setColumnVisible(QString::fromLatin1(f), true);
            cxGrid1->setColumnOffered(QString::fromLatin1(f), true);
        }
    } else if (tip == 4) {
        cxGrid1->setColumnVisible(QStringLiteral("KAMPFIYAT"), false);
        cxGrid1->setColumnOffered(QStringLiteral("KAMPFIYAT"), false);
        cxGrid1->setColumnVisible(QStringLiteral("K"), false);
        cxGrid1->setColumnOffered(QStringLiteral("K"), false);
    }
}

void StokSekmesi::cxGrid1DBTableView1DblClick()
{
    if (cxGrid1->focusedRowIndex() < 0 || aramaSuruyor())
        return;
    const int stokno = cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    const SatirGirisi g{oturum, sepet_, window()};
    UrunuSepeteKoy(g, stok, cxGrid1, stokno, [&] { StokListesindenEkle(g, stok, stokno); });
}

void StokSekmesi::S3Click()
{
    if (cxGrid1->focusedRowIndex() < 0)
        return;
    emit siparisleriGoster(cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt());
}

void StokSekmesi::StokHareketleriGoster()
{
    if (cxGrid1->focusedRowIndex() < 0)
        return;
    const int stokno = cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    std::unique_ptr<kit::Connection> kopya = oturum.bagc->clone();
    wire::Table har;
    {
        Cagri cagri(*kopya, Acilis::Sessiz);
        if (!cagri)
            return;
        har = cagri->StokHareketVer(oturum.sbilgi.FCARINO, stokno);
    }
    const auto pencere = Thareket_stok::Ac(window(), har);
    kit::execModal(*pencere);
}
