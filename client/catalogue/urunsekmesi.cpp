// The new-products and campaign tabs.
#include "catalogue/urunsekmesi.h"

#include "app/sekmeyukle.h"
#include "app/simgeler.h"
#include "catalogue/satirgirisi.h"
#include "columns.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "app/oturum.h"

#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Finds a column definition by field name and throws logic_error carrying that name when it is
// absent, so a misspelt name fails while the columns are built.
kit::ColumnDef& sutun(std::vector<kit::ColumnDef>& cols, const char* field)
{
    for (auto& c : cols)
        if (c.field == QLatin1String(field))
            return c;
    throw std::logic_error(field);
}

// Turns a 0/1 field into an image combo shown as "Hayır"/"Evet"; with sifirIkonsuz the 0 item's
// second entry is -1 instead of 0, as RESIM's "Yok" item also has.
void isaret(kit::ColumnDef& c, bool sifirIkonsuz)
{
    c.editor = kit::Editor::ImageCombo;
    c.images = isaretResimleri();
    c.items = {{0, sifirIkonsuz ? -1 : 0, QStringLiteral("Hayır")}, {1, 1, QStringLiteral("Evet")}};
}

// The new-products grid's columns in display order; the entries without a caption include
// STOK_STOKNO, which the double-click reads, and KALAN, ALINANSIPARIS and VERILENSIPARIS, which
// HesapTipiUygula reveals for types 1 and 2.
constexpr SutunTanimi kYeniler[] = {
    {"OEM1", "Oem1", 2, false, true},       {"OEM2", "Oem2", 2, false, true},
    {"OEM3", "Oem3", 2, false, true},       {"BARKOD", "Barkod", 2, true, true},
    {"ADI", "Açıklama", 3, true, true},     {"OEM4", "Oem4", 2, false, true},
    {"STOK_STOKNO", nullptr, 1, false, false}, {"FINISHKOD", "Finish Kod", 2, true, true},
    {"URETICIKODU", "Üretici Kod", 2, false, true}, {"BARKOD_BARKODNO", nullptr, 1, false, false},
    {"DIGERADI", "Diğer Adı", 3, false, true}, {"DPKOD", nullptr, 2, false, false},
    {"OEMNO", "Oem No", 2, false, true},    {"BIRIM", "Birim", 1, true, true},
    {"MARKA", "Marka", 2, true, true},      {"MODEL", "Model", 2, true, true},
    {"ANAGRUP", "Ana Grup", 2, false, true}, {"OZELKOD", "Özel Kod", 2, false, true},
    {"KALAN", nullptr, 1, false, false},    {"PKOD", nullptr, 1, false, false},
    {"KDV", nullptr, 1, false, true},       {"ALINANSIPARIS", nullptr, 1, false, false},
    {"VERILENSIPARIS", nullptr, 1, false, false}, {"FIYAT", "Liste Fiyatı2", 2, false, true},
    {"K", "Kampanyalı", 1, true, true},     {"LISTEFIYAT1", "Liste Fiyatı", 2, true, true},
    {"KAMPFIYAT", "Kampanyalı Fiyatı", 2, true, true}, {"INDIRIMYAZI", "Indirim Oran", 2, true, true},
    {"INDIRIM", "İndirim Oran", 1, false, false}, {"NETFIYAT", "Net Fiyatı", 2, true, true},
    {"KDVDAHIL", "KDV Dahil Fiyat", 2, true, true},
};
// Checked at compile time: a column added here that sonuc::kVitrin lacks stops the build.
static_assert(sonuc::kVitrin.kapsar(kYeniler), "every column of the grid is a column of the answer");

// The campaign grid adds RESIM, ESKIFIYAT, Y and DURUM to the new-products columns, drops
// LISTEFIYAT1 and KAMPFIYAT, and captions FIYAT as the campaign price.
constexpr SutunTanimi kKampanyali[] = {
    {"OEM1", "Oem1", 2, false, true},       {"OEM2", "Oem2", 2, false, true},
    {"OEM3", "Oem3", 2, false, true},       {"BARKOD", "Barkod", 2, true, true},
    {"ADI", "Açıklama", 3, true, true},     {"OEM4", "Oem4", 2, false, true},
    {"STOK_STOKNO", nullptr, 1, false, false}, {"RESIM", "Resim", 1, true, true},
    {"FINISHKOD", "Finish Kod", 2, true, true}, {"URETICIKODU", "Üretici Kod", 2, false, true},
    {"BARKOD_BARKODNO", nullptr, 1, false, false}, {"DIGERADI", "Diğer Adı", 3, false, true},
    {"DPKOD", nullptr, 2, false, false},    {"OEMNO", "Oem No", 2, false, true},
    {"BIRIM", "Birim", 1, true, true},      {"MARKA", "Marka", 2, true, true},
    {"MODEL", "Model", 2, true, true},      {"ANAGRUP", "Ana Grup", 2, false, true},
    {"OZELKOD", "Özel Kod", 2, false, true}, {"KALAN", nullptr, 1, false, false},
    {"PKOD", nullptr, 1, false, false},     {"KDV", nullptr, 1, false, true},
    {"ALINANSIPARIS", nullptr, 1, false, false}, {"VERILENSIPARIS", nullptr, 1, false, false},
    {"ESKIFIYAT", "Liste Fiyatı", 2, true, true}, {"FIYAT", "Kampanyalı Fiyatı", 2, true, true},
    {"Y", "Yeni", 1, true, true},           {"K", "Kampanyalı", 1, true, true},
    {"INDIRIM", "İndirim Oran", 1, false, false}, {"INDIRIMYAZI", "İndirim Oran", 2, true, true},
    {"NETFIYAT", "Net Fiyatı", 2, true, true}, {"KDVDAHIL", "KDV Dahil Fiyat", 2, true, true},
    {"DURUM", "Durum", 1, true, true},
};
static_assert(sonuc::kVitrin.kapsar(kKampanyali), "every column of the grid is a column of the answer");

// K shows as an icon only for 1, and the discount text is centred.
std::vector<kit::ColumnDef> yenilerSutunlari()
{
    std::vector<kit::ColumnDef> cols = Sutunlar(kYeniler);
    isaret(sutun(cols, "K"), true);
    sutun(cols, "INDIRIMYAZI").alignment = Qt::AlignHCenter;
    return cols;
}

// RESIM shows "Var" for 1 and "Yok" for 0, Y and K get an icon for 0 as well, and DURUM is
// replaced by what DurumSutunu builds from it.
std::vector<kit::ColumnDef> kampanyaliSutunlari()
{
    std::vector<kit::ColumnDef> cols = Sutunlar(kKampanyali);
    kit::ColumnDef& resim = sutun(cols, "RESIM");
    resim.editor = kit::Editor::ImageCombo;
    resim.images = resimResimleri();
    resim.items = {{1, 0, QStringLiteral("Var")}, {0, -1, QStringLiteral("Yok")}};
    isaret(sutun(cols, "Y"), false);
    isaret(sutun(cols, "K"), false);
    sutun(cols, "INDIRIMYAZI").alignment = Qt::AlignHCenter;
    kit::ColumnDef& durum = sutun(cols, "DURUM");
    // durum refers into cols, so this assignment rewrites the vector's entry in place.
    durum = DurumSutunu(durum);
    return cols;
}

} // namespace

// Each subclass passes its own caption, columns and style; the grid is read-only through
// SaltOkunurIzgara(40) and shows tablo through kaynak.
UrunSekmesi::UrunSekmesi(Oturum& ot, SepetErisimi& sepet, QWidget* sayfa, kit::BusyIndicator* gif, const QString& baslik,
                         std::vector<kit::ColumnDef> sutunlar, const kit::GridStyle& stil)
    : QWidget(sayfa), oturum(ot), sepet_(sepet), gif_(gif), baslik_(baslik)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    grid = new kit::Grid(this);
    grid->setColumns(sutunlar);
    kit::GridOptions o = SaltOkunurIzgara(40);
    grid->setOptions(o);
    grid->setGridStyle(stil);
    // The footer shows the number of rows, counted on OEM1.
    grid->setFooterSummaries({{QStringLiteral("OEM1"), kit::Summary::Count, {}}});
    grid->setDataSource(&kaynak);
    v->addWidget(grid);
    connect(grid, &kit::Grid::doubleClicked, this, kit::handler([this] { DblClick(); }));
    // The grid is disabled while a load runs, so only subclasses whose yuklenirkenDuzenle is true
    // (the new-products tab) lay out during a load.
    connect(grid, &kit::Grid::resized, this, kit::handler([this] {
                if (yuklenirkenDuzenle() || grid->isEnabled())
                    SutunlariDuzenle();
            }));
}

void UrunSekmesi::Goster()
{
    // Returns when a load for this grid is already running.
    if (SekmeYukleniyor(grid))
        return; // the load already running brings the list
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    // The dealer number and account type are read here, on the UI thread, and captured by value
    // for the worker.
    const int carino = oturum.sbilgi.FCARINO, tip = oturum.sbilgi.FMusteriTipi;
    // A call that throws leaves the caption as it was: the count would be the old list's.
    auto bitti = std::make_shared<bool>(false);
    SekmeYukle(this, {gif_, grid, &kaynak,
                      [this, kopya, carino, tip, bitti] {
                          const bool sonuc = !Al(*kopya, carino, tip);
                          *bitti = true;
                          return sonuc;
                      },
                      [this, bitti](bool hata) {
                          if (!hata && *bitti)
                              emit baslikDegisti(SayacliBaslik(tablo.rowCount(), baslik_));
                          // The columns are laid out after every load, whether it worked or not.
                          SutunlariDuzenle();
                      },
                      &oturum.hesapNesli, [this] { Goster(); }});
}

bool UrunSekmesi::Al(kit::Connection& baglanti, int carino, int tip)
{
    // The connection could not be opened: failure, with the table untouched.
    Cagri cagri(baglanti, Acilis::Sessiz);
    if (!cagri)
        return true;
    // The guard lasts to the end of the function, so it covers both the packet load and the number
    // formatting; exceptions are not caught here and reach Goster's worker lambda.
    const kit::ControlsDisabled sessiz(tablo);
    tablo.loadPacket(Getir(cagri.proxy(), carino, tip));
    kit::SayiBicimle(tablo);
    return false;
}

void UrunSekmesi::DblClick()
{
    // No focused row, or the grid disabled by a running load: nothing goes to the basket.
    if (grid->focusedRowIndex() < 0 || !grid->isEnabled())
        return;
    const int stokno = grid->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    UrunuSepeteKoy(satirGirisi(), tablo, grid, stokno, [&] { YeniSatir(stokno); });
}

void UrunSekmesi::SutunlariDuzenle()
{
    // The screen's width is preferred over the window's; screen() is null when the widget is on no
    // screen, and then the window's width is used.
    const QScreen* ekran = screen();
    grid->layoutColumns(ekran ? ekran->geometry().width() : window()->width());
}

SatirGirisi UrunSekmesi::satirGirisi() { return {oturum, sepet_, window()}; }

void UrunSekmesi::HesapTipiUygula(int tip)
{
    // Only account types 1 and 2 see the stock figures; any other type keeps the columns as
    // defined.
    if (tip != 1 && tip != 2)
        return;
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        grid->setColumnVisible(QString::fromLatin1(f), true);
        grid->setColumnOffered(QString::fromLatin1(f), true);
    }
}

YenilerSekmesi::YenilerSekmesi(Oturum& ot, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* sayfa)
    : UrunSekmesi(ot, sepet, sayfa, gif, QStringLiteral("Yeni Stoklar"), yenilerSutunlari(),
                  IzgaraStili(QColor(210, 0, 1), true, kit::tahoma(13, false)))
{
    setObjectName(QStringLiteral("yenilersekmesi"));
    grid->setObjectName(QStringLiteral("cxGrid6"));
}

void YenilerSekmesi::HesapTipiUygula(int tip)
{
    UrunSekmesi::HesapTipiUygula(tip);
    // The base call does nothing for type 4; for it the campaign columns are hidden and no longer
    // offered.
    if (tip == 4) {
        for (const char* f : {"K", "KAMPFIYAT"}) {
            grid->setColumnVisible(QString::fromLatin1(f), false);
            grid->setColumnOffered(QString::fromLatin1(f), false);
        }
    }
}

// The account type is ignored; only the campaign call takes it.
wire::Table YenilerSekmesi::Getir(TServerMethods1Client& proxy, int carino, int) { return proxy.YenilerVer2(carino); }

void YenilerSekmesi::YeniSatir(int stokno) { YenilerdenEkle(satirGirisi(), tablo, stokno); }

KampanyaliSekmesi::KampanyaliSekmesi(Oturum& ot, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* sayfa)
    : UrunSekmesi(ot, sepet, sayfa, gif, QStringLiteral("Kampanyalı"), kampanyaliSutunlari(),
                  IzgaraStili(QColor(210, 0, 1), false, kit::arial(11, false)))
{
    setObjectName(QStringLiteral("kampanyalisekmesi"));
    grid->setObjectName(QStringLiteral("cxkampanyali"));
}

wire::Table KampanyaliSekmesi::Getir(TServerMethods1Client& proxy, int carino, int tip)
{
    return proxy.KampanyaliVer2(carino, tip);
}

void KampanyaliSekmesi::YeniSatir(int stokno) { KampanyalidanEkle(satirGirisi(), tablo, stokno); }
