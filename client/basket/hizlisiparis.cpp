// The quick order window.
#include "basket/hizlisiparis.h"

#include "app/oturum.h"
#include "app/sekmeyukle.h"
#include "catalogue/izgarastili.h"
#include "catalogue/satirgirisi.h"
#include "columns.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The product's columns, as the resolution answers them.
constexpr SutunTanimi kUrunSutunlari[] = {
    {"BARKOD", "Barkod", 3, true, true},
    {"ADI", "Açıklama", 4, true, true},
    {"URETICI", "Üretici", 2, true, true},
    {"URETICIKODU", "Üretici Kod", 3, false, true},
    {"OEMNO", "Oem No", 3, false, true},
    {"MARKA", "Marka", 2, false, true},
    {"FIYAT", "Liste Fiyatı", 3, true, true},
    {"INDIRIMYAZI", "İndirim Oran", 3, false, true},
    {"NETFIYAT", "Net Fiyat", 3, true, true},
    {"DURUM", "Stok", 2, true, true},
    {"STOK_STOKNO", nullptr, 0, false, false},
};
// The build stops here when sonuc::kHizliSiparis.kapsar reports that the product columns are not
// all covered, so a product column added to kUrunSutunlari without a matching answer column fails
// at compile time instead of at run time.
static_assert(sonuc::kHizliSiparis.kapsar(kUrunSutunlari), "every product column is a column of the answer");

// The line's own columns before them.
constexpr SutunTanimi kSatirSutunlari[] = {
    {"NO", "Satır", 2, true, true},
    {"KOD", "Yazılan Kod", 3, true, true},
    {"MIKTAR", "Miktar", 2, true, true},
    {"SONUCYAZI", "Sonuç", 6, true, true},
    {"NOTU", "Not", 6, true, true},
    {"DURUMU", nullptr, 0, false, false},
};

// Shown in SONUCYAZI for a line whose code matched several products and still waits for the user's
// choice in UrunSecClick.
const QString kSecinizYazi = QStringLiteral("Birden çok ürün — seçiniz");
// durumlariYaz compares ozet's text with this exact string to tell its own running note from the
// hint DosyaYukle leaves, so both places must use this constant.
const QString kKontrolEdiliyor = QStringLiteral("Kontrol ediliyor...");

// Turns a line's Durum into the text of its SONUCYAZI cell, and in SepeteEkleClick into the reason
// a line stayed out.
QString durumYazisi(THizliSiparis::Durum d, const hizli::GirisSatiri& s)
{
    switch (d) {
    case THizliSiparis::Gecersiz:
        // An invalid line is blamed on its code when KodHatasi finds a fault in the code; if the
        // code passes, the quantity must have failed.
        return hizli::KodHatasi(s.kod).isEmpty() ? QStringLiteral("Miktar geçersiz") : QStringLiteral("Kod geçersiz");
    case THizliSiparis::Bulunamadi: return QStringLiteral("Bulunamadı");
    case THizliSiparis::Bulundu: return QStringLiteral("Bulundu");
    case THizliSiparis::StokYok: return QStringLiteral("Stok yok");
    case THizliSiparis::SecimBekliyor: return kSecinizYazi;
    case THizliSiparis::Eklendi: return QStringLiteral("Sepete eklendi");
    }
    // Reached only for an integer cast to Durum outside the six values, which then gets empty
    // text.
    return {};
}

// The main grid passes true to put the line's own columns in front of the product columns; the
// candidate grid passes false and shows the product columns alone.
std::vector<kit::ColumnDef> izgaraSutunlari(bool satirSutunlari)
{
    std::vector<kit::ColumnDef> cols;
    if (satirSutunlari)
        cols = Sutunlar(kSatirSutunlari);
    for (kit::ColumnDef& c : Sutunlar(kUrunSutunlari))
        cols.push_back(c.field == QLatin1String("DURUM") ? DurumSutunu(c) : c);
    return cols;
}

// The field order matters. UrunSecClick fills its candidate table by index 0 to 10 in exactly this
// order, so reordering these fields means reordering those setValue calls too.
std::vector<kit::FieldDef> urunAlanlari()
{
    return {{QStringLiteral("STOK_STOKNO"), kit::FieldType::Integer}, {QStringLiteral("BARKOD"), kit::FieldType::Text},
            {QStringLiteral("ADI"), kit::FieldType::Text},            {QStringLiteral("URETICI"), kit::FieldType::Text},
            {QStringLiteral("URETICIKODU"), kit::FieldType::Text},    {QStringLiteral("OEMNO"), kit::FieldType::Text},
            {QStringLiteral("MARKA"), kit::FieldType::Text},          {QStringLiteral("FIYAT"), kit::FieldType::Float},
            {QStringLiteral("INDIRIMYAZI"), kit::FieldType::Text},    {QStringLiteral("NETFIYAT"), kit::FieldType::Float},
            {QStringLiteral("DURUM"), kit::FieldType::Integer}};
}

// Builds each button of both windows: object name from ad, bold Tahoma 13, and at least 140 by 34
// pixels.
QPushButton* dugme(const QString& yazi, const char* ad, QWidget* parent)
{
    auto* b = new QPushButton(yazi, parent);
    b->setObjectName(QString::fromLatin1(ad));
    b->setFont(kit::tahoma(13, true));
    b->setMinimumSize(140, 34);
    return b;
}

} // namespace

THizliSiparis::THizliSiparis(Oturum& oturum, SepetErisimi& sepet, QWidget* parent)
    : QDialog(parent), oturum_(oturum), sepet_(sepet)
{
    setObjectName(QStringLiteral("THizliSiparis"));
    setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    setFont(kit::tahoma(13, false));
    // As large as a 1366 x 768 screen allows beside its task bar; smaller screens get what they have.
    QSize boyut(1340, 720);
    // The parent's screen is used when there is one, else the window's own. For an available area
    // of 1280 x 984 the bound is 1260 x 944, which gives 1260 x 720. Without a screen the size
    // stays 1340 x 720.
    if (const QScreen* ekran = parent ? parent->screen() : screen())
        boyut = boyut.boundedTo(ekran->availableGeometry().size() - QSize(20, 40));
    resize(boyut);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);

    auto* bolucu = new QSplitter(Qt::Horizontal, this);
    auto* sol = new QWidget(bolucu);
    auto* sv = new QVBoxLayout(sol);
    sv->setContentsMargins(0, 0, 0, 0);
    auto* yardim = new QLabel(QStringLiteral("Her satıra bir kod ve miktar yazınız ya da Excel'den yapıştırınız "
                                             "(aralarında sekme, noktalı virgül, virgül ya da boşluk)."),
                              sol);
    yardim->setWordWrap(true);
    sv->addWidget(yardim);
    // The user's raw list. KontrolEt parses its text, and durumlariYaz compares that text with
    // kontrolEdilen_ to decide whether the grid still matches it.
    metin = new QPlainTextEdit(sol);
    metin->setObjectName(QStringLiteral("metin"));
    metin->setPlaceholderText(QStringLiteral("FRE SS 57070\t2\n0 986 452 041;4\nABC-123 1,5"));
    metin->setFont(kit::tahoma(13, false));
    // No wrapping, so each line on screen is one line of the list, and the line numbers the parser
    // gives match what the user sees.
    metin->setLineWrapMode(QPlainTextEdit::NoWrap);
    sv->addWidget(metin, 1);

    sutunPaneli = new QWidget(sol);
    sutunPaneli->setObjectName(QStringLiteral("sutunPaneli"));
    auto* sp = new QVBoxLayout(sutunPaneli);
    sp->setContentsMargins(0, 0, 0, 0);
    auto* sk = new QHBoxLayout();
    sk->addWidget(new QLabel(QStringLiteral("Kod sütunu:"), sutunPaneli));
    kodSutunu = new QComboBox(sutunPaneli);
    kodSutunu->setObjectName(QStringLiteral("kodSutunu"));
    sk->addWidget(kodSutunu, 1);
    sp->addLayout(sk);
    auto* sm = new QHBoxLayout();
    sm->addWidget(new QLabel(QStringLiteral("Miktar sütunu:"), sutunPaneli));
    miktarSutunu = new QComboBox(sutunPaneli);
    miktarSutunu->setObjectName(QStringLiteral("miktarSutunu"));
    sm->addWidget(miktarSutunu, 1);
    sp->addLayout(sm);
    baslikSatiri = new QCheckBox(QStringLiteral("İlk satır başlık"), sutunPaneli);
    baslikSatiri->setObjectName(QStringLiteral("baslikSatiri"));
    sp->addWidget(baslikSatiri);
    // Stays hidden until DosyaYukle has a file whose columns can be chosen.
    sutunPaneli->hide();
    sv->addWidget(sutunPaneli);

    auto* sb = new QVBoxLayout(); // one above the other: the list's side stays narrow, the grid gets the room
    dosyaButonu = dugme(QStringLiteral("Dosyadan Yükle"), "dosyaButonu", sol);
    kontrolButonu = dugme(QStringLiteral("Kontrol Et"), "kontrolButonu", sol);
    sb->addWidget(dosyaButonu);
    sb->addWidget(kontrolButonu);
    sv->addLayout(sb);
    bolucu->addWidget(sol);

    izgara = new kit::Grid(bolucu);
    izgara->setObjectName(QStringLiteral("izgara"));
    // The main grid shows the line columns followed by the product columns.
    izgara->setColumns(izgaraSutunlari(true));
    // No filter buttons: the list is the user's own, and its eleven columns need the room.
    kit::GridOptions o = SaltOkunurIzgara(30);
    o.filterButtons = false;
    izgara->setOptions(o);
    izgara->setGridStyle(IzgaraStili(QColor(210, 0, 1), true, kit::tahoma(12, false)));
    // The footer counts the KOD cells and sums the MIKTAR cells of all rows.
    izgara->setFooterSummaries({{QStringLiteral("KOD"), kit::Summary::Count, {}},
                                {QStringLiteral("MIKTAR"), kit::Summary::Sum, {}}});
    bolucu->addWidget(izgara);
    bolucu->setStretchFactor(0, 1);
    bolucu->setStretchFactor(1, 5);
    // Both panes grow 1 to 5 with the window; the starting split gives the text side 230 pixels.
    bolucu->setSizes({230, 1090});
    v->addWidget(bolucu, 1);

    auto* alt = new QHBoxLayout();
    gif = new kit::BusyIndicator(this);
    gif->setObjectName(QStringLiteral("gif"));
    gif->hide();
    alt->addWidget(gif);
    ozet = new QLabel(this);
    ozet->setObjectName(QStringLiteral("ozet"));
    ozet->setFont(kit::tahoma(13, true));
    ozet->setWordWrap(true);
    alt->addWidget(ozet, 1);
    secButonu = dugme(QStringLiteral("Ürün Seç"), "secButonu", this);
    ekleButonu = dugme(QStringLiteral("Sepete Ekle"), "ekleButonu", this);
    ekleButonu->setStyleSheet(QStringLiteral("QPushButton { background: #2e8b3a; color: white; border-radius: 4px; }"
                                             "QPushButton:pressed { background: #256f2e; }"
                                             "QPushButton:disabled { background: #9fbfa4; }"));
    kapatButonu = dugme(QStringLiteral("Kapat"), "kapatButonu", this);
    alt->addWidget(secButonu);
    alt->addWidget(ekleButonu);
    alt->addWidget(kapatButonu);
    v->addLayout(alt);

    // The main table holds the line fields and then every product field. coz and satiraUrunYaz
    // address them by name through fieldIndex, so their order here does not matter to those two.
    std::vector<kit::FieldDef> alanlar = {{QStringLiteral("NO"), kit::FieldType::Integer},
                                          {QStringLiteral("KOD"), kit::FieldType::Text},
                                          {QStringLiteral("MIKTAR"), kit::FieldType::Float},
                                          {QStringLiteral("SONUCYAZI"), kit::FieldType::Text},
                                          {QStringLiteral("NOTU"), kit::FieldType::Text},
                                          {QStringLiteral("DURUMU"), kit::FieldType::Integer}};
    for (const kit::FieldDef& f : urunAlanlari())
        alanlar.push_back(f);
    // The table's fields must exist before the grid is bound to kaynak, which wraps liste.
    liste.create(alanlar);
    kit::SayiBicimle(liste);
    izgara->setDataSource(&kaynak);
    // Sets the starting state. With no check yet, kontrolEdilen_ is empty, so "Sepete Ekle" is
    // off, and with no candidates "Ürün Seç" is off too.
    durumlariYaz();

    connect(dosyaButonu, &QPushButton::clicked, this, kit::handler([this] { DosyadanYukleClick(); }));
    connect(kontrolButonu, &QPushButton::clicked, this, kit::handler([this] { KontrolEt(); }));
    connect(secButonu, &QPushButton::clicked, this, kit::handler([this] { UrunSecClick(); }));
    connect(ekleButonu, &QPushButton::clicked, this, kit::handler([this] { SepeteEkleClick(); }));
    // Closing goes through done(), which waits for a running check before the window goes away.
    connect(kapatButonu, &QPushButton::clicked, this, &QDialog::accept);
    connect(izgara, &kit::Grid::doubleClicked, this, kit::handler([this] { UrunSecClick(); }));
    connect(izgara, &kit::Grid::resized, this, [this] {
        // Column widths are refit only while the grid is enabled.
        if (izgara->isEnabled())
            izgara->autoWidth();
    });
    connect(izgara, &kit::Grid::focusedRowChanged, this, [this] { durumlariYaz(); });
    // Every edit refreshes the state. Once the text differs from the checked text, "Sepete Ekle"
    // turns off until a new check.
    connect(metin, &QPlainTextEdit::textChanged, this, [this] { durumlariYaz(); });
    auto sutunDegisti = kit::handler([this] {
        if (kodSutunu->currentIndex() < 0)
            return; // the quantity chosen first: the list waits for its code column
        sutunlardanMetinYaz();
        KontrolEt();
    });
    // activated, like the check box's clicked, fires only on the user's choice and not on
    // setCurrentIndex or setChecked, so DosyaYukle's own settings do not start a second check.
    connect(kodSutunu, &QComboBox::activated, this, sutunDegisti);
    connect(miktarSutunu, &QComboBox::activated, this, sutunDegisti);
    connect(baslikSatiri, &QCheckBox::clicked, this, sutunDegisti);
}

// The worker writes into liste through the grid, so the window must outlive any running check.
THizliSiparis::~THizliSiparis() { SekmeYuklemesiniBekle(izgara); }

void THizliSiparis::Ac(QWidget* parent, Oturum& oturum, SepetErisimi& sepet)
{
    // The dialog lives on the stack and is destroyed as soon as the modal run returns.
    THizliSiparis d(oturum, sepet, parent);
    kit::execModal(d);
}

void THizliSiparis::done(int r)
{
    // The check's worker fills this window's table: the window stays until it has finished.
    SekmeYuklemesiniBekle(izgara);
    QDialog::done(r);
}

// Every action that reads or changes the list checks this first, because the worker owns liste
// while a check runs.
bool THizliSiparis::kontrolSuruyor() const { return SekmeYukleniyor(izgara); }

void THizliSiparis::DosyadanYukleClick()
{
    QFileDialog dlg(this, QStringLiteral("Dosyadan Yükle"));
    dlg.setObjectName(QStringLiteral("hizliDosyaDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("Excel ve CSV (*.xlsx *.csv *.txt)"), QStringLiteral("Tüm dosyalar (*)")});
    dlg.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // A cancelled dialog, or one without a selection, changes nothing.
    if (kit::execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    DosyaYukle(dlg.selectedFiles().first());
}

bool THizliSiparis::DosyaYukle(const QString& yol)
{
    // A file loaded during a check would rewrite metin and the combos under a running worker, so
    // the call is refused.
    if (kontrolSuruyor())
        return false;
    QString hata;
    tablo::Sinirlar s;
    // One row more than the list limit is read so a caption row does not eat into it. A limit of N
    // lets N data rows follow the captions.
    s.satir = hizli::kSatirSiniri + 1; // the captions
    // On failure DosyaOku returns nothing and fills hata, which goes into the error message.
    std::optional<tablo::Satirlar> t = tablo::DosyaOku(yol, &hata, s);
    if (!t) {
        kit::showError(QStringLiteral("Dosya okunamadı:\n%1\n\n%2").arg(QDir::toNativeSeparators(yol), hata), this);
        return false;
    }
    if (t->empty()) {
        kit::showError(QStringLiteral("Dosyada okunacak satır yok:\n%1").arg(QDir::toNativeSeparators(yol)), this);
        return false;
    }
    // The rows are kept so that a later choice of columns can rebuild the text from them without
    // reading the file again.
    dosya_ = std::move(*t);
    int sutunSayisi = 0;
    // Rows can differ in length, so the widest one sets how many columns the combos offer.
    for (const QStringList& r : dosya_)
        sutunSayisi = std::max(sutunSayisi, int(r.size()));
    const hizli::Sutunlar bulunan = hizli::BaslikSutunlari(dosya_.front());
    // The first row counts as captions only when BaslikSutunlari recognised a code column in it.
    const bool baslik = bulunan.kod >= 0;
    kodSutunu->clear();
    miktarSutunu->clear();
    // Item 0 means "no quantity column", so each column's item sits one higher in this combo than
    // in kodSutunu. Column C (index 2) is item 3 here and item 2 there.
    miktarSutunu->addItem(QStringLiteral("(yok: her satır 1)"));
    for (int i = 0; i < sutunSayisi; ++i) {
        // The first row's cell names each column even when it is not a caption row; a shorter
        // first row leaves the letter alone.
        const QString ad = i < dosya_.front().size() ? dosya_.front()[i].simplified() : QString();
        const QString yazi = ad.isEmpty() ? tablo::SutunHarfi(i) : tablo::SutunHarfi(i) + QStringLiteral(" — ") + ad;
        kodSutunu->addItem(yazi);
        miktarSutunu->addItem(yazi);
    }
    kodSutunu->setCurrentIndex(bulunan.kod);
    // The found quantity column is shifted by one for the "none" item. If BaslikSutunlari gives -1
    // for a quantity it did not find, item 0 is chosen.
    miktarSutunu->setCurrentIndex(bulunan.miktar + 1);
    baslikSatiri->setChecked(baslik);
    sutunPaneli->show();
    setWindowTitle(QStringLiteral("Hızlı Sipariş — %1").arg(QFileInfo(yol).fileName()));
    // Without recognised captions, the earlier list, results and checked text are cleared so that
    // none of them stands against the new file. The user's choice of a code column then starts the
    // check through sutunDegisti.
    if (!baslik) {
        metin->clear();
        liste.emptyTable();
        satirlar_.clear();
        kontrolEdilen_.clear();
        durumlariYaz();
        ozet->setText(QStringLiteral("Kod ve miktar sütunları başlıklarından bulunamadı; lütfen seçiniz."));
        return true;
    }
    sutunlardanMetinYaz();
    KontrolEt();
    return true;
}

void THizliSiparis::sutunlardanMetinYaz()
{
    // Nothing is written without a loaded file or a chosen code column.
    if (dosya_.empty() || kodSutunu->currentIndex() < 0)
        return;
    metin->setPlainText(hizli::SatirlariMetneYaz(hizli::TablodanSatirlar(
        dosya_, kodSutunu->currentIndex(), miktarSutunu->currentIndex() - 1, baslikSatiri->isChecked())));
}

bool THizliSiparis::KontrolEt()
{
    if (kontrolSuruyor())
        return false;
    const QString yazi = metin->toPlainText();
    // The text is split into lines of code and quantity; a blank list gives no lines.
    std::vector<hizli::GirisSatiri> satirlar = hizli::MetniCoz(yazi);
    if (satirlar.empty()) {
        kit::plainMessage(QStringLiteral("Listede kod yok. Her satıra bir kod ve miktar yazınız."), this);
        return false;
    }
    // A list over the limit is refused as a whole rather than cut short.
    if (int(satirlar.size()) > hizli::kSatirSiniri) {
        kit::plainMessage(QStringLiteral("Listede %1 satır var; bir listede en çok %2 satır olabilir.")
                              .arg(satirlar.size())
                              .arg(hizli::kSatirSiniri),
                          this);
        return false;
    }
    // The lines, the cleared candidates and the checked text are set before the worker starts. The
    // worker reads satirlar_, and durumlariYaz compares metin against kontrolEdilen_.
    satirlar_ = std::move(satirlar);
    adaylar_.clear();
    kontrolEdilen_ = yazi;
    // The worker gets its own copy of the connection and a copy of the account number, so it does
    // not share the session's connection while it runs.
    std::shared_ptr<kit::Connection> kopya = oturum_.bagc->clone();
    const int carino = oturum_.sbilgi.FCARINO;
    SekmeYukleme y(
        gif, izgara, &kaynak, [this, kopya, carino] { return coz(*kopya, carino); },
        [this](bool) {
            izgara->autoWidth();
            izgara->setFocusedRowIndex(0);
            durumlariYaz();
        },
        &oturum_.hesapNesli, [] {});
    y.kilit = kontrolButonu;
    // The buttons and summary are refreshed whenever the loading state changes.
    y.durum = [this](bool) { durumlariYaz(); };
    return SekmeYukle(this, std::move(y));
}

// On the worker: the valid lines' codes to the server, its answer into the grid's table.
bool THizliSiparis::coz(kit::Connection& baglanti, int carino)
{
    const kit::ControlsDisabled sessiz(liste);
    // The table is rebuilt from nothing on each check, so its rows always match satirlar_ one to
    // one.
    liste.emptyTable();
    QStringList kodlar;
    std::vector<int> satirOf; // the row of each code sent
    for (size_t i = 0; i < satirlar_.size(); ++i)
        if (satirlar_[i].gecerli()) {
            kodlar << satirlar_[i].kod;
            satirOf.push_back(int(i));
        }
    std::vector<Urun> bulunan(satirlar_.size());
    // Every line starts as invalid, and each valid line as not found, until the answer says
    // otherwise.
    std::vector<Durum> durum(satirlar_.size(), Gecersiz);
    for (int r : satirOf)
        durum[size_t(r)] = Bulunamadi;
    // When no line is valid, no call is made and every row is shown as invalid.
    if (!kodlar.isEmpty()) {
        Cagri cagri(baglanti, Acilis::SonMesajli);
        // If the call cannot be opened, false is returned and the table stays empty.
        if (!cagri)
            return false;
        kit::Table cevap;
        cevap.loadPacket(cagri->HizliSiparisCoz(carino, hizli::KodlariYaz(kodlar)));
        // An answer without one of them is no resolution's: fieldByName says so (kit::DataError, reported
        // after the load) rather than a missing column being read.
        const auto sutun = [&cevap](const char* ad) { return cevap.fieldByName(QLatin1String(ad)).index(); };
        const int cSatir = sutun("SATIR"), cSonuc = sutun("SONUC"), cStok = sutun("STOK_STOKNO"),
                  cBarkod = sutun("BARKOD"), cAdi = sutun("ADI"), cMarka = sutun("MARKA"), cUretici = sutun("URETICI"),
                  cUrKod = sutun("URETICIKODU"), cOem = sutun("OEMNO"), cFiyat = sutun("FIYAT"),
                  cNet = sutun("NETFIYAT"), cInd = sutun("INDIRIMYAZI"), cDurum = sutun("DURUM");
        for (int r = 0; r < cevap.rowCount(); ++r) {
            const qint64 i = cevap.integer(r, cSatir);
            if (i < 0 || i >= qint64(satirOf.size()))
                continue; // not a line of this list
            const size_t satir = size_t(satirOf[size_t(i)]);
            const qint64 sonuc = cevap.integer(r, cSonuc);
            // A code the server did not find keeps its Bulunamadi status.
            if (sonuc == sonuc::kBulunamadi)
                continue;
            Urun u;
            u.stokno = int(cevap.integer(r, cStok));
            u.barkod = cevap.text(r, cBarkod);
            u.adi = cevap.text(r, cAdi);
            u.marka = cevap.text(r, cMarka);
            u.uretici = cevap.text(r, cUretici);
            u.ureticiKodu = cevap.text(r, cUrKod);
            u.oemno = cevap.text(r, cOem);
            u.fiyat = cevap.real(r, cFiyat);
            u.netFiyat = cevap.real(r, cNet);
            u.indirimYazi = cevap.text(r, cInd);
            u.durum = int(cevap.integer(r, cDurum));
            // Candidate rows for the same line pile up in adaylar_. A single match is stored
            // directly, and its stock field of 0 marks it as out of stock.
            if (sonuc == sonuc::kAday) {
                adaylar_[int(satir)].push_back(u);
                durum[satir] = SecimBekliyor;
            } else {
                bulunan[satir] = u;
                durum[satir] = u.durum == 0 ? StokYok : Bulundu;
            }
        }
    }
    // One row per line in the same order: row r always stands for satirlar_[r], which
    // satiraUrunYaz, UrunSecClick and SepeteEkleClick all rely on.
    for (size_t i = 0; i < satirlar_.size(); ++i) {
        const hizli::GirisSatiri& s = satirlar_[i];
        const int row = liste.appendRow();
        liste.setValue(row, liste.fieldIndex(QStringLiteral("NO")), s.no);
        liste.setValue(row, liste.fieldIndex(QStringLiteral("KOD")), s.kod);
        // An invalid line gets no quantity, and its parse error goes into the note instead.
        if (s.gecerli())
            liste.setValue(row, liste.fieldIndex(QStringLiteral("MIKTAR")), s.miktar);
        else
            liste.setValue(row, liste.fieldIndex(QStringLiteral("NOTU")), s.hata);
        if (durum[i] == Bulundu || durum[i] == StokYok)
            satiraUrunYaz(row, bulunan[i], durum[i]);
        liste.setValue(row, liste.fieldIndex(QStringLiteral("DURUMU")), int(durum[i]));
        liste.setValue(row, liste.fieldIndex(QStringLiteral("SONUCYAZI")), durumYazisi(durum[i], s));
        // A line that waits for a choice notes how many candidates it has.
        if (durum[i] == SecimBekliyor)
            liste.setValue(row, liste.fieldIndex(QStringLiteral("NOTU")),
                           QStringLiteral("%1 aday").arg(adaylar_[int(i)].size()));
    }
    return true;
}

// Writes a product and its status into a row by field name. row doubles as the index into
// satirlar_, so it must be a row built by coz.
void THizliSiparis::satiraUrunYaz(int row, const Urun& u, Durum d)
{
    auto yaz = [&](const char* ad, const QVariant& v) { liste.setValue(row, liste.fieldIndex(QLatin1String(ad)), v); };
    yaz("STOK_STOKNO", u.stokno);
    yaz("BARKOD", u.barkod);
    yaz("ADI", u.adi);
    yaz("URETICI", u.uretici);
    yaz("URETICIKODU", u.ureticiKodu);
    yaz("OEMNO", u.oemno);
    yaz("MARKA", u.marka);
    yaz("FIYAT", u.fiyat);
    yaz("INDIRIMYAZI", u.indirimYazi);
    yaz("NETFIYAT", u.netFiyat);
    yaz("DURUM", u.durum);
    yaz("DURUMU", int(d));
    yaz("SONUCYAZI", durumYazisi(d, satirlar_[size_t(row)]));
}

void THizliSiparis::durumlariYaz()
{
    const bool suruyor = kontrolSuruyor();
    // The grid is current only when a check has run and metin still holds exactly the checked
    // text. An empty kontrolEdilen_ is never current.
    const bool guncel = !kontrolEdilen_.isEmpty() && metin->toPlainText() == kontrolEdilen_;
    // One counter per Durum value, from Gecersiz to Eklendi.
    int sayilar[Eklendi + 1] = {};
    const int cDurumu = liste.fieldIndex(QStringLiteral("DURUMU"));
    // While the worker fills liste the rows are not read, and the counts stay at zero.
    if (!suruyor)
        for (int r = 0; r < liste.rowCount(); ++r) {
            const qint64 d = liste.integer(r, cDurumu);
            if (d >= 0 && d <= Eklendi)
                ++sayilar[d];
        }
    const int row = suruyor ? -1 : izgara->focusedRecord();
    // "Ürün Seç" needs a focused row that has candidates. They stay after a choice, so the user
    // can choose again.
    secButonu->setEnabled(row >= 0 && adaylar_.count(row));
    // Only current results with at least one resolved row, in stock or not, can go into the
    // basket.
    ekleButonu->setEnabled(!suruyor && guncel && sayilar[Bulundu] + sayilar[StokYok] > 0);
    dosyaButonu->setEnabled(!suruyor);
    if (suruyor) {
        ozet->setText(kKontrolEdiliyor);
        return;
    }
    if (liste.rowCount() == 0) {
        // A check that failed leaves no row and no running note; the hint of a file without known
        // captions stays.
        if (ozet->text() == kKontrolEdiliyor)
            ozet->clear();
        return;
    }
    // For 10 rows with 6 found, 1 out of stock, 2 waiting and 1 invalid, this gives "10 satır: 7
    // bulundu (1 stokta yok), 2 seçim bekliyor, 1 geçersiz".
    QString s = QStringLiteral("%1 satır: %2 bulundu").arg(liste.rowCount()).arg(sayilar[Bulundu] + sayilar[StokYok]);
    if (sayilar[StokYok])
        s += QStringLiteral(" (%1 stokta yok)").arg(sayilar[StokYok]);
    if (sayilar[SecimBekliyor])
        s += QStringLiteral(", %1 seçim bekliyor").arg(sayilar[SecimBekliyor]);
    if (sayilar[Bulunamadi])
        s += QStringLiteral(", %1 bulunamadı").arg(sayilar[Bulunamadi]);
    if (sayilar[Gecersiz])
        s += QStringLiteral(", %1 geçersiz").arg(sayilar[Gecersiz]);
    if (sayilar[Eklendi])
        s += QStringLiteral(", %1 sepete eklendi").arg(sayilar[Eklendi]);
    // After an add, metin holds only the leftover lines and so differs from the checked text. The
    // note to check again is suppressed then, yet "Sepete Ekle" stays off until a new check.
    if (!guncel && !sayilar[Eklendi])
        s += QStringLiteral(". Liste değişti: \"Kontrol Et\" ile yeniden kontrol ediniz.");
    ozet->setText(s);
}

void THizliSiparis::UrunSecClick()
{
    // Candidates and rows must not be read while the worker rebuilds them.
    if (kontrolSuruyor())
        return;
    const int row = izgara->focusedRecord();
    const auto it = adaylar_.find(row);
    if (row < 0 || it == adaylar_.end())
        return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("hizliAdaySecim"));
    d.setWindowTitle(QStringLiteral("Ürün Seçiniz — %1").arg(satirlar_[size_t(row)].kod));
    d.resize(1000, 420);
    auto* v = new QVBoxLayout(&d);
    auto* bilgi = new QLabel(QStringLiteral("\"%1\" kodu birden çok ürünü gösteriyor. Sepete girecek ürünü seçiniz.")
                                 .arg(satirlar_[size_t(row)].kod),
                             &d);
    bilgi->setFont(kit::tahoma(13, true));
    v->addWidget(bilgi);
    kit::Table adayTablo;
    // The candidate table has the product fields only, in urunAlanlari's order.
    adayTablo.create(urunAlanlari());
    kit::SayiBicimle(adayTablo);
    kit::DataSource adayKaynak(&adayTablo);
    auto* g = new kit::Grid(&d);
    g->setObjectName(QStringLiteral("adayIzgara"));
    g->setColumns(izgaraSutunlari(false));
    kit::GridOptions o = SaltOkunurIzgara(30);
    o.filterButtons = false;
    o.showFooter = false;
    g->setOptions(o);
    g->setGridStyle(IzgaraStili(QColor(210, 0, 1), true, kit::tahoma(12, false)));
    {
        const kit::ControlsDisabled sessiz(adayTablo);
        for (const Urun& u : it->second) {
            const int r = adayTablo.appendRow();
            // Indices 0 to 10 follow urunAlanlari's field order. Table row r is candidate r, which
            // lets the chosen row index the vector below.
            adayTablo.setValue(r, 0, u.stokno);
            adayTablo.setValue(r, 1, u.barkod);
            adayTablo.setValue(r, 2, u.adi);
            adayTablo.setValue(r, 3, u.uretici);
            adayTablo.setValue(r, 4, u.ureticiKodu);
            adayTablo.setValue(r, 5, u.oemno);
            adayTablo.setValue(r, 6, u.marka);
            adayTablo.setValue(r, 7, u.fiyat);
            adayTablo.setValue(r, 8, u.indirimYazi);
            adayTablo.setValue(r, 9, u.netFiyat);
            adayTablo.setValue(r, 10, u.durum);
        }
    }
    g->setDataSource(&adayKaynak);
    g->setFocusedRowIndex(0);
    connect(g, &kit::Grid::resized, g, [g] { g->autoWidth(); });
    v->addWidget(g, 1);
    auto* h = new QHBoxLayout();
    h->addStretch(1);
    auto* sec = dugme(QStringLiteral("Seç"), "secDugmesi", &d);
    auto* vazgec = dugme(QStringLiteral("Vazgeç"), "vazgecDugmesi", &d);
    h->addWidget(sec);
    h->addWidget(vazgec);
    v->addLayout(h);
    connect(sec, &QPushButton::clicked, &d, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, &d, &QDialog::reject);
    connect(g, &kit::Grid::doubleClicked, &d, &QDialog::accept);
    if (kit::execModal(d) != QDialog::Accepted)
        return;
    const int secilen = g->focusedRecord();
    // A chosen row outside the candidates changes nothing.
    if (secilen < 0 || secilen >= int(it->second.size()))
        return;
    const Urun u = it->second[size_t(secilen)];
    // The chosen product takes the line's place, in or out of stock by its own stock field, so the
    // line now counts as resolved for "Sepete Ekle".
    satiraUrunYaz(row, u, u.durum == 0 ? StokYok : Bulundu);
    liste.setValue(row, liste.fieldIndex(QStringLiteral("NOTU")),
                   QStringLiteral("%1 adaydan seçildi").arg(it->second.size()));
    durumlariYaz();
}

void THizliSiparis::SepeteEkleClick()
{
    // Only the text that was checked can be added; an edited list needs a new check first.
    if (kontrolSuruyor() || metin->toPlainText() != kontrolEdilen_)
        return;
    const int cDurumu = liste.fieldIndex(QStringLiteral("DURUMU"));
    const int cStok = liste.fieldIndex(QStringLiteral("STOK_STOKNO"));
    std::vector<hizli::Satir> giden;
    std::vector<int> gidenSatirlar;
    QStringList kalan; // the lines that stay out, with their reason
    for (int r = 0; r < liste.rowCount(); ++r) {
        // Each row's stored status decides whether it goes, stays out silently (already added), or
        // is listed as left out.
        const auto d = Durum(liste.integer(r, cDurumu));
        const hizli::GirisSatiri& s = satirlar_[size_t(r)];
        if (d == Bulundu || d == StokYok) {
            // Each outgoing line carries the product's STOK_STOKNO and the quantity the user
            // wrote.
            giden.push_back({int(liste.integer(r, cStok)), s.miktar});
            gidenSatirlar.push_back(r);
        } else if (d != Eklendi) {
            QString neden = durumYazisi(d, s);
            // An invalid line shows its parse error, and a line still waiting for a choice shows a
            // fixed reason.
            if (d == Gecersiz)
                neden = s.hata;
            else if (d == SecimBekliyor)
                neden = QStringLiteral("Birden çok ürün, seçilmedi");
            kalan << QStringLiteral("Satır %1 (%2): %3").arg(s.no).arg(s.kod, neden);
        }
    }
    // With nothing resolved there is no call and no message.
    if (giden.empty())
        return;
    int eklenen = 0;
    try {
        // The add runs on this thread over the session's own connection, not a copy.
        Cagri cagri(*oturum_.bagc, Acilis::SonMesajli);
        if (!cagri)
            return; // nothing was sent; the lines stay for another try
        eklenen = cagri->HizliSepeteEkle(oturum_.sbilgi.FCARINO, hizli::SatirlariYaz(giden));
    } catch (const kit::RemoteError& e) {
        // The server counts the lines it was sent; the user's list numbers them otherwise.
        QString neden = e.text();
        // A reason starting with "N. satır" counts the sent lines from 1. For "3. satır ...",
        // gidenSatirlar[2] gives the row, and its line number, say 7, replaces the 3.
        static const QRegularExpression sira(QStringLiteral("^(\\d+)\\. satır"));
        if (const QRegularExpressionMatch m = sira.match(neden); m.hasMatch()) {
            const int i = m.captured(1).toInt() - 1;
            if (i >= 0 && i < int(gidenSatirlar.size()))
                neden.replace(0, m.capturedLength(1),
                              QString::number(satirlar_[size_t(gidenSatirlar[size_t(i)])].no));
        }
        // The failure message tells the user that nothing went in, and the list stays as it is for
        // a correction.
        kit::showError(QStringLiteral("Satırlar sepete eklenemedi; sepete hiçbir satır girmedi.\n\n%1\n\n"
                                      "Listeyi düzeltip yeniden deneyebilirsiniz.")
                           .arg(neden),
                       this);
        return;
    }
    for (int r : gidenSatirlar) {
        // Rows that went in are marked so that another add cannot send them again.
        liste.setValue(r, cDurumu, int(Eklendi));
        liste.setValue(r, liste.fieldIndex(QStringLiteral("SONUCYAZI")), durumYazisi(Eklendi, satirlar_[size_t(r)]));
    }
    // What stays in the list are the lines that did not go in, for the user to put right.
    QStringList kalanMetin;
    // Each row's no is taken as its 1-based line in the checked text. Line no 4 keeps yazili[3],
    // so left-out lines return word for word.
    const QStringList yazili = kontrolEdilen_.split(u'\n');
    for (int r = 0; r < liste.rowCount(); ++r)
        if (liste.integer(r, cDurumu) != Eklendi) {
            const int no = satirlar_[size_t(r)].no;
            if (no >= 1 && no <= yazili.size())
                kalanMetin << yazili[no - 1];
        }
    // Setting the text fires textChanged and so durumlariYaz. The new text differs from
    // kontrolEdilen_, which turns "Sepete Ekle" off.
    metin->setPlainText(kalanMetin.join(u'\n'));
    // The basket is reloaded so it shows the lines just added.
    sepet_.SepetAl();
    durumlariYaz();
    QString rapor = QStringLiteral("%1 satır sepete eklendi.").arg(eklenen);
    if (!kalan.isEmpty()) {
        // The report lists at most 25 left-out lines. With 40, it shows 25 and then "... ve 15
        // satır daha".
        constexpr int kGosterilen = 25;
        rapor += QStringLiteral("\n\nEklenmeyen %1 satır:\n").arg(kalan.size());
        rapor += kalan.mid(0, kGosterilen).join(u'\n');
        if (kalan.size() > kGosterilen)
            rapor += QStringLiteral("\n... ve %1 satır daha").arg(kalan.size() - kGosterilen);
    }
    kit::plainMessage(rapor, this);
}
