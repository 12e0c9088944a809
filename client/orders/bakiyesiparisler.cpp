// The order balances window.
#include "orders/bakiyesiparisler.h"

#include "columns.h"
#include "core/numberformat.h"

#include "app/simgeler.h"
#include "catalogue/izgarastili.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/data/currencyedit.h"
#include "core/tablehelpers.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "orders/bakiyedegistir.h"
#include "orders/fiyatdegistir.h"
#include "orders/siparisalti.h"
#include "session/cagri.h"
#include "session/utils.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One entry per field of the balances answer; the static_assert below checks at compile time that
// each field is in sonuc::kSiparisSatirlari, so a missing field stops the build.
constexpr SutunTanimi kSutunlar[] = {
    {"VERILISTARIHI", "Sipariş Tarihi", 1, true, true}, {"BARKOD", "Barkod", 2, true, true},
    {"FINISHKOD", "FinishKod", 2, true, true},          {"OEMNO", "OEMNo", 2, true, true},
    {"STOKADI", "Stok Açıklama", 3, true, true},        {"MIKTAR", "Miktar", 1, true, true},
    {"BIRIMFIYAT", "Birim Fiyat", 1, true, true},       {"ILKFIYAT", "İlk Fiyat", 1, false, false},
    {"TUTAR", "Tutar", 1, true, true},                  {"INDIRIMYAZI", "İn.Oranı%", 2, true, true},
    {"NETBIRIMFIYAT", "Net Fiyat", 1, true, true},      {"KDV", nullptr, 1, true, true},
    {"VERGITUTARI", "Vergi Tutarı", 1, true, true},     {"NETTUTAR", "Net Tutar", 1, true, true},
    {"VEREN", "Veren", 1, true, true},                  {"TESLIMEDILEN", "Teslim Edilen", 1, true, true},
    {"KALAN", "Kalan Bakiye", 1, true, true},           {"ELDEKI", "Eldeki", 1, false, false},
    {"DURUM", "Durum", 1, true, true},                  {"ALINANSIPARIS", nullptr, 1, false, false},
    {"VERILENSIPARIS", nullptr, 1, false, false},       {"TARIH", "Tarih", 1, false, true},
    {"INDIRIMORANI1", "İn.Oranı%", 1, false, true},     {"INDIRIMORANI2", nullptr, 1, false, true},
    {"INDIRIMORANI3", nullptr, 1, false, true},         {"INDIRIMORANI4", nullptr, 1, false, true},
    {"KUR", "Kur", 1, false, true},                     {"SAAT", "Saat", 1, false, true},
    {"ACIKLAMA", "Açıklama", 1, false, true},           {"OEM1", nullptr, 1, false, true},
    {"OEM2", nullptr, 1, false, true},                  {"OEM3", nullptr, 1, false, true},
    {"OEM4", nullptr, 1, false, true},                  {"DIGERADI", nullptr, 1, false, true},
    {"DPKOD", nullptr, 1, false, true},                 {"MARKA", "Marka", 1, false, true},
    {"MODEL", "Model", 1, false, true},                 {"ANAGRUP", "Ana Grup", 1, false, true},
    {"OZELKOD", "Özel Kod", 1, false, true},            {"PKOD", nullptr, 1, false, true},
    {"SIRANO", nullptr, 1, false, false},               {"SIPARISNO", "Sipariş No", 1, false, false},
    {"AKTAR", nullptr, 1, false, false},                {"STOKNO", nullptr, 1, false, false},
    {"INDIRIMTUTAR", "İndirim Tutar", 1, false, false}, {"KURTL", nullptr, 1, false, false},
    {"VERENIDNO", nullptr, 1, false, false},            {"TESLIMID", nullptr, 1, false, false},
    {"KARGOID", nullptr, 1, false, false},              {"IDNO", nullptr, 1, false, false},
    {"VERENSIRANO", nullptr, 1, false, false},          {"CARIKOD", "Cari Kod", 1, false, false},
    {"CARIADI", "Cari Adı", 1, false, false},           {"STOK_STOKNO", nullptr, 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},          {"TESLIM", nullptr, 1, false, false},
    {"KARGO", nullptr, 1, false, false},                {"STOKHAR_NO", nullptr, 1, false, false},
};
static_assert(sonuc::kSiparisSatirlari.kapsar(kSutunlar), "every column of the grid is a column of the answer");

// Quantities in the change dialog are written with kit::generalNumber.
QString genel(double v) { return kit::generalNumber(v); }

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    // The grid is built from kSutunlar and bound to bakiyeDataSource1, which reads bakiyesepet, so
    // every load into that table shows up here.
    cxGrid2 = siparisSatirIzgarasi(this, QStringLiteral("cxGrid2"), kSutunlar, &bakiyeDataSource1);
    v->addWidget(cxGrid2, 1);
    durumlar = durumAciklamasi(this);
    v->addWidget(durumlar);
    alt = new SiparisAlti(this);
    // The close and export buttons are SiparisAlti's own; these members only point at them.
    Button1 = alt->Button1;
    Button2 = alt->Button2;
    v->addWidget(alt);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    B1->setObjectName(QStringLiteral("B1"));
    B2->setObjectName(QStringLiteral("B2"));
    F1->setObjectName(QStringLiteral("F1"));
    // The price command stays hidden until HesapTipiUygula finds account type 2.
    F1->setVisible(false);
    cxGrid2->setPopupMenu(PopupMenu1);

    // Each menu command runs through Komut, so a Birak call arriving while its dialog is open only
    // marks the window instead of deleting it under the running command.
    connect(B1, &QAction::triggered, this, kit::handler([this] { Komut([this] { B1Click(); }); }));
    connect(B2, &QAction::triggered, this, kit::handler([this] { Komut([this] { B2Click(); }); }));
    connect(F1, &QAction::triggered, this, kit::handler([this] { Komut([this] { F1Click(); }); }));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this,
            kit::handler([this] { Komut([this] { kit::saveGridAsExcel(*cxGrid2, this); }); }));
    // Column widths are laid out anew on every resize of the grid.
    connect(cxGrid2, &kit::Grid::resized, this, kit::handler([this] { SutunlariDuzenle(); }));
    connect(cxGrid2, &kit::Grid::focusedRowChanged, this, kit::handler([this] { odakDegisti(); }));
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

// Kapsam counts running commands: its constructor raises calisanKomut_ and its destructor lowers
// it, also when komut throws, so the count is right on every exit.
void Tbakiyesiparisler::Komut(const std::function<void()>& komut)
{
    struct Kapsam {
        Tbakiyesiparisler& w;
        explicit Kapsam(Tbakiyesiparisler& p) : w(p) { ++w.calisanKomut_; }
        ~Kapsam()
        {
            // Freed from the loop that ran the command, after its dialogs have closed.
            if (--w.calisanKomut_ == 0 && w.birakildi_)
                w.deleteLater();
        }
    } kapsam(*this);
    komut();
}

void Tbakiyesiparisler::Birak()
{
    // With no command running, the window is deleted at once. Otherwise it is hidden, and Kapsam's
    // destructor frees it with deleteLater when the outermost command returns, because deleting it
    // directly would remove the object from under the member function still on the stack.
    if (calisanKomut_ == 0) {
        delete this;
        return;
    }
    birakildi_ = true;
    hide();
}

void Tbakiyesiparisler::Ac(QWidget* parent, kit::Connection& bagim, const TSonucBilgisi& bilgi, int carino, Yer yer,
                           std::function<void(const kit::Table&)> yuklendi)
{
    // The caller's bilgi is copied and only the copy's FCARINO is set to carino, so the caller's
    // record stays as it was; w borrows the copy, which lives as long as the modal run below.
    TSonucBilgisi hesap;
    hesap.Kopyala(bilgi);
    hesap.FCARINO = carino;
    // w is on the stack and is destroyed when Ac returns after the modal loop.
    Tbakiyesiparisler w(parent);
    w.bagim = &bagim;
    w.bilgi = &hesap;
    w.yuklendi = std::move(yuklendi);
    w.HesapTipiUygula(hesap.FMusteriTipi, yer);
    w.BakiyeAlalim(); // a failed load is reported by the caller's handler, and nothing is shown
    // Over the customer selection, the dialog opens maximized; at the other places, Goster
    // positions it.
    if (yer == Yer::CariSecimi)
        w.setWindowState(Qt::WindowMaximized);
    else
        w.Goster();
    kit::execModal(w);
}

void Tbakiyesiparisler::HesapTipiUygula(int tip, Yer yer)
{
    auto goster = [this](const char* alan) {
        cxGrid2->setColumnVisible(QString::fromLatin1(alan), true);
        cxGrid2->setColumnOffered(QString::fromLatin1(alan), true);
    };
    // Worked cases: type 2 in the tab gets ILKFIYAT, ELDEKI, ALINANSIPARIS and VERILENSIPARIS plus
    // the price command; type 3 in the previous-orders dialog loses DURUM and gains nothing; type
    // 0 over the customer selection gets ELDEKI and both order columns and keeps DURUM.
    if (tip == 2) {
        goster("ILKFIYAT");
        F1->setVisible(true);
    }
    if (tip == 1 || tip == 2 || yer == Yer::CariSecimi)
        goster("ELDEKI");
    // What other dealers ordered and what was ordered from the suppliers: the tab and the customer
    // selection show it, the dialog of the previous orders does not.
    if (((tip == 1 || tip == 2) && yer == Yer::Sekme) || yer == Yer::CariSecimi) {
        goster("ALINANSIPARIS");
        goster("VERILENSIPARIS");
    }
    if (tip == 3 && yer != Yer::CariSecimi) {
        cxGrid2->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGrid2->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

void Tbakiyesiparisler::Gom(QWidget* page)
{
    gomulu_ = true;
    setParent(page);
    setWindowFlags(Qt::Widget); // no border; hidden until shown
    // Only the export button of the pair stays in the embedded window.
    Button1->hide();
    durumlar->hide(); // the main window shows the same legend right below the tab
    // A page without a layout gets a margin-free vertical one, so the window fills the page edge
    // to edge.
    if (!page->layout()) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(this);
    hide(); // the layout would show it on its own before the list is in
}

void Tbakiyesiparisler::reject()
{
    if (!gomulu_)
        QDialog::reject();
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    {
        // The call is scoped to this block, so its Cagri ends before ToplamHesapla and odakDegisti
        // run; odakDegisti opens its own Cagri through SiparisDipAl.
        Cagri cagri(*bagim, Acilis::TekDeneme);
        kit::Reader* r = cagri->BakiyelerVer2(bilgi->FCARINO);
        // The focus moves while the list is loaded; the footer record follows once it is in.
        yukleniyor_ = true;
        bakiyesepet.disableControls();
        // On a throw, the controls are enabled and the flag is cleared before rethrowing, so a
        // failed load leaves the grid usable and odakDegisti working; the totals and the footer
        // are then not refreshed.
        try {
            bakiyesepet.loadReader(r->table());
            kit::SayiBicimle(bakiyesepet);
        } catch (...) {
            bakiyesepet.enableControls();
            yukleniyor_ = false;
            throw;
        }
        bakiyesepet.enableControls();
        yukleniyor_ = false;
    }
    ToplamHesapla();
    // Runs once for the row focused after the load, since focus changes during the load were
    // skipped.
    odakDegisti();
    // yuklendi comes last, after the totals and the footer are written, and only after a load that
    // did not throw.
    if (yuklendi)
        yuklendi(bakiyesepet);
}

void Tbakiyesiparisler::Goster() { siparisPenceresiYerlestir(*this); }

void Tbakiyesiparisler::ToplamHesapla()
{
    alt->toplamYaz(siparisToplamlari(bakiyesepet));
    DipBilgiYaz();
}

void Tbakiyesiparisler::DipBilgiYaz() { alt->dipYaz(asagi); }

void Tbakiyesiparisler::SutunlariDuzenle()
{
    // The columns are laid out for the full width of the window's screen, falling back on the
    // primary screen and, with no screen at all, on the window's own width; beginUpdate and
    // endUpdate bracket the change.
    const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    cxGrid2->beginUpdate();
    cxGrid2->layoutColumns(ekran ? ekran->geometry().width() : width());
    cxGrid2->endUpdate();
}

void Tbakiyesiparisler::SiparisDipAl(int idno)
{
    Cagri cagri(*bagim, Acilis::TekDeneme);
    // When the call returns no record, asagi keeps the one loaded before.
    if (const TSiparisDipAyrinti* dip = cagri->SiparisAytintisiDip(0, idno))
        asagi.Kopyala(*dip);
}

void Tbakiyesiparisler::odakDegisti()
{
    // Focus changes during a load, or with no row focused, fetch nothing; the footer then keeps
    // its last record.
    if (yukleniyor_ || cxGrid2->focusedRowIndex() < 0)
        return;
    // The line's IDNO names its order, whose footer record is fetched and written.
    SiparisDipAl(cxGrid2->focusedValue(QStringLiteral("IDNO")).toInt());
    DipBilgiYaz();
}

bool Tbakiyesiparisler::odaktakiSatir(Satir& s) const
{
    // Fields are read from the focused row by name into s; the commands send these copies, so a
    // reload in between does not change what they send.
    if (cxGrid2->focusedRowIndex() < 0)
        return false;
    auto tam = [this](const char* f) { return cxGrid2->focusedValue(QString::fromLatin1(f)).toInt(); };
    auto sayi = [this](const char* f) { return cxGrid2->focusedValue(QString::fromLatin1(f)).toDouble(); };
    auto metin = [this](const char* f) { return cxGrid2->focusedValue(QString::fromLatin1(f)).toString(); };
    s.stokno = tam("STOK_STOKNO");
    s.sirano = tam("SIRANO");
    s.stokharNo = tam("STOKHAR_NO");
    s.miktar = sayi("MIKTAR");
    s.kalan = sayi("KALAN");
    s.teslimEdilen = sayi("TESLIMEDILEN");
    s.birimFiyat = sayi("BIRIMFIYAT");
    s.indirim1 = sayi("INDIRIMORANI1");
    s.barkod = metin("BARKOD");
    s.aciklama = metin("ACIKLAMA");
    s.stokadi = metin("STOKADI");
    s.finishkod = metin("FINISHKOD");
    s.marka = metin("MARKA");
    s.model = metin("MODEL");
    s.eldeki = metin("ELDEKI");
    return true;
}

void Tbakiyesiparisler::degismedi()
{
    MesajVer(QStringLiteral("Değişiklik yapılamadı ! Satırın bakiyesi kapanmış ya da bu işlem için yetkiniz yok."),
             mtWarning, mbOKOnly, mbOK, this);
}

void Tbakiyesiparisler::B1Click()
{
    Satir s;
    if (!odaktakiSatir(s))
        return;
    // Deletion asks with No as the default answer; the quantity change below defaults to Yes.
    if (MesajVer(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), mtConfirmation, mbYesNo, mbNo, this) != mrYes)
        return;
    BakiyeSil(s);
}

void Tbakiyesiparisler::BakiyeSil(const Satir& s)
{
    int sonuc = 0;
    {
        Cagri cagri(*bagim, Acilis::TekDeneme);
        sonuc = cagri->BakiyeDuzenle(TSonucBilgisi::Kopyasi(*bilgi), s.stokno, s.sirano, s.stokharNo, s.miktar, s.kalan, s.barkod);
    }
    // The list is reloaded whatever the server answered, so the grid shows the server's state
    // before any warning; a result of 0 means nothing changed.
    BakiyeAlalim();
    if (sonuc == 0)
        degismedi();
}

void Tbakiyesiparisler::B2Click()
{
    Satir s;
    if (!odaktakiSatir(s))
        return;
    if (MesajVer(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), mtConfirmation, mbYesNo, mbYes, this) != mrYes)
        return;
    Tbakiyedegistir d(this);
    d.barkod->setText(s.barkod);
    // The line's own note, or else the product's name, so that the dialog always says what it is.
    d.adi->setText(s.aciklama.trimmed().isEmpty() ? s.stokadi : s.aciklama);
    d.finishkod->setText(s.finishkod);
    d.marka->setText(s.marka);
    d.model->setText(s.model);
    d.alinansiparis->setText(genel(s.miktar));
    d.teslimedilen->setText(genel(s.teslimEdilen));
    // Account type 0 sees no stock figure.
    d.elimizde->setText(bilgi->FMusteriTipi == 0 ? QString() : s.eldeki);
    d.eskibakiye->setText(genel(s.kalan));
    // When the dialog is cancelled, nothing is sent and the list is not reloaded.
    if (kit::execModal(d) != QDialog::Accepted)
        return;
    // The box's range makes the new balance at least 1.
    const int sonuc = BakiyeGuncelle(s, d.adet->value());
    BakiyeAlalim();
    if (sonuc == 0)
        degismedi();
    else
        MesajVer(QStringLiteral("Bakiye Değiştirildi !"), mtInformation, mbOKOnly, mbOK, this);
}

int Tbakiyesiparisler::BakiyeGuncelle(const Satir& s, int n)
{
    Cagri cagri(*bagim, Acilis::TekDeneme);
    // n goes into both argument places where BakiyeSil passes the line's ordered and remaining
    // quantities.
    return cagri->BakiyeDegistir(TSonucBilgisi::Kopyasi(*bilgi), s.stokno, s.sirano, s.stokharNo, n, n, s.barkod);
}

void Tbakiyesiparisler::F1Click()
{
    Satir s;
    if (!odaktakiSatir(s))
        return;
    Tfiyatdegistir d(this);
    d._fiyat->setValue(s.birimFiyat);
    d._iskonto->setValue(s.indirim1);
    // NetHesapla fills the net and VAT labels from the starting values, since otherwise they are
    // recomputed only on key releases.
    d.NetHesapla();
    if (kit::execModal(d) != QDialog::Accepted)
        return;
    const int sonuc = FiyatGuncelle(s, d._fiyat->value(), d._iskonto->value());
    // As in the other commands, the list is reloaded before either message.
    BakiyeAlalim();
    if (sonuc == 0) {
        degismedi();
        return;
    }
    QMessageBox kutu(QMessageBox::Information, QStringLiteral("Bilgi"), QStringLiteral("Fiyat Değiştirildi !"),
                     QMessageBox::Ok, this);
    kit::execModal(kutu);
}

int Tbakiyesiparisler::FiyatGuncelle(const Satir& s, double fiyat, double ind)
{
    Cagri cagri(*bagim, Acilis::TekDeneme);
    // The product is named by the line; only the line's numbers go with the new price.
    return cagri->BakiyeFiyatDegistir(TSonucBilgisi::Kopyasi(*bilgi), 0, s.sirano, s.stokharNo, s.miktar, s.miktar, s.barkod, fiyat, ind);
}
