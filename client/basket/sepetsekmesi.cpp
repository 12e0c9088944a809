// The basket tab.
#include "basket/sepetsekmesi.h"

#include "app/sekmeyukle.h"
#include "columns.h"
#include "core/toplamlar.h"
#include "account/caridurum.h"
#include "basket/hizlisiparis.h"
#include "basket/onaysip.h"
#include "catalogue/izgarastili.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "core/numberformat.h"
#include "core/tablehelpers.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "app/oturum.h"
#include "session/utils.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Compared with the focused column's shown caption in Deitir1Click, to tell a click on the
// selection column from any other column.
const QString kSec = QStringLiteral("Seç");



// Display order: the columns shown at start, then those the user may switch on, then the hidden ones.
constexpr SutunTanimi kSutunlar[] = {
    {"SEC", "Seç", 1, true, false},
    {"VERILISTARIHI", "Sipariş Tarihi", 1, true, true},
    {"BARKOD", "Barkod", 2, true, true},
    {"STOKADI", "Stok Açıklama", 3, true, true},
    {"MIKTAR", "Miktar", 1, true, true},
    {"BIRIMFIYAT", "Birim Fiyat", 1, true, true},
    {"TUTAR", "Tutar", 1, true, true},
    {"INDIRIMYAZI", "İndirim Oran", 2, true, true},
    {"NETBIRIMFIYAT", "Net Fiyat", 1, true, true},
    {"KDV", nullptr, 1, true, true},
    {"VERGITUTARI", "Vergi Tutarı", 1, true, true},
    {"NETTUTAR", "Net Tutar", 1, true, true},
    {"KDVLITUTAR", "KDV Dahil", 2, true, true},
    {"VEREN", "Veren", 1, true, true},
    {"DURUM", "Durum", 1, true, true},
    {"SIPARISNO", "Sipariş No", 0, false, true},
    {"TARIH", "Tarih", 1, false, true},
    {"FINISHKOD", "FinishKod", 2, false, true},
    {"OEMNO", "OEMNo", 2, false, true},
    {"KUR", "Kur", 1, false, true},
    {"SAAT", "Saat", 1, false, true},
    {"ACIKLAMA", "Açıklama", 1, false, true},
    {"OEM1", nullptr, 1, false, true},
    {"OEM2", nullptr, 1, false, true},
    {"OEM3", nullptr, 1, false, true},
    {"OEM4", nullptr, 1, false, true},
    {"DIGERADI", nullptr, 1, false, true},
    {"DPKOD", nullptr, 1, false, true},
    {"PKOD", nullptr, 1, false, true},
    {"MARKA", "Marka", 1, false, true},
    {"MODEL", "Model", 1, false, true},
    {"ANAGRUP", "Ana Grup", 1, false, true},
    {"OZELKOD", "Özel Kod", 1, false, true},
    {"INDIRIMORANI4", nullptr, 0, false, true},
    {"SIRANO", nullptr, 0, false, false},
    {"CARINO", nullptr, 0, false, false},
    {"AKTAR", nullptr, 0, false, false},
    {"STOKNO", nullptr, 0, false, false},
    {"INDIRIMORANI1", "İndirim Oranı %", 1, false, false},
    {"INDIRIMORANI2", nullptr, 1, false, false},
    {"INDIRIMORANI3", nullptr, 1, false, false},
    {"INDIRIMTUTAR", "İndirim Tutar", 1, false, false},
    {"KURTL", nullptr, 1, false, false},
    {"VERENIDNO", nullptr, 1, false, false},
    {"TESLIMID", nullptr, 1, false, false},
    {"KARGOID", nullptr, 1, false, false},
    {"IDNO", nullptr, 1, false, false},
    {"VERENSIRANO", nullptr, 1, false, false},
    {"CARIKOD", "Cari Kod", 1, false, false},
    {"CARIADI", "Cari Adı", 1, false, false},
    {"STOK_STOKNO", nullptr, 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},
    {"KALAN", "Kalan", 1, false, false},
};
static_assert(sonuc::kSepet.kapsar(kSutunlar), "every column of the grid is a column of the answer");

// Builds the column definitions in kSutunlar order. SEC becomes a check box that stores 1 or 0,
// the same values hepsiniIsaretle and Deitir1Click write, and DURUM takes DurumSutunu's
// definition.
std::vector<kit::ColumnDef> sutunlar()
{
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    for (kit::ColumnDef& c : cols) {
        if (c.field == QLatin1String("SEC")) {
            c.editor = kit::Editor::CheckBox;
            c.checkedValue = 1;
            c.uncheckedValue = 0;
        } else if (c.field == QLatin1String("DURUM")) {
            c = DurumSutunu(c);
        }
    }
    return cols;
}

// Formats every amount label with the shared amount pattern; all five totals start out as
// tutar(0).
QString tutar(double v) { return kit::formatNumber(v, QString::fromUtf16(kit::kAmountPattern)); }

} // namespace

// Builds the grid over DataSource_SEPET, the row menu, the selection buttons, the five totals and
// the send and export buttons. No lines are loaded here; ssepetShow loads them.
SepetSekmesi::SepetSekmesi(Oturum& ot, kit::BusyIndicator* gif, QWidget* parent) : QWidget(parent), oturum(ot), gif_(gif)
{
    setObjectName(QStringLiteral("sepetsekmesi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    cxGrid2 = new kit::Grid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns(sutunlar());
    kit::GridOptions o = SaltOkunurIzgara(60, false);
    o.focusRect = false;
    cxGrid2->setOptions(o);
    cxGrid2->setGridStyle(IzgaraStili(QColor(210, 0, 1), true, kit::tahoma(13, false)));
    // These footer summaries are computed by the grid itself, a line count under VERILISTARIHI and
    // sums under the others. They are separate from the five labels that SepetToplamlariYaz
    // writes.
    cxGrid2->setFooterSummaries({{QStringLiteral("VERILISTARIHI"), kit::Summary::Count, {}},
                                 {QStringLiteral("MIKTAR"), kit::Summary::Sum, {}},
                                 {QStringLiteral("NETTUTAR"), kit::Summary::Sum, {}},
                                 {QStringLiteral("KDVLITUTAR"), kit::Summary::Sum, {}}});
    cxGrid2->setDataSource(&DataSource_SEPET);
    v->addWidget(cxGrid2, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Deitir1 = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"));
    PopupMenu1->addSeparator();
    SatrSil1 = PopupMenu1->addAction(QStringLiteral("Satır Sil"));
    PopupMenu1->addSeparator();
    HepsiniSil1 = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"));
    Deitir1->setObjectName(QStringLiteral("Deitir1"));
    SatrSil1->setObjectName(QStringLiteral("SatrSil1"));
    HepsiniSil1->setObjectName(QStringLiteral("HepsiniSil1"));
    PopupMenu1->addSeparator();
    HizliSiparis1 = PopupMenu1->addAction(QStringLiteral("Hızlı Sipariş"));
    HizliSiparis1->setObjectName(QStringLiteral("HizliSiparis1"));
    cxGrid2->setPopupMenu(PopupMenu1);

    panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    panelsec->setFixedHeight(41);
    auto* hs = new QHBoxLayout(panelsec);
    hs->setContentsMargins(4, 4, 8, 4);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), panelsec);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), panelsec);
    Button5->setObjectName(QStringLiteral("Button5"));
    for (auto* b : {Button4, Button5}) {
        b->setFixedWidth(150);
        hs->addWidget(b);
    }
    lbluyarbakiye = new QLabel(panelsec);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye->setFont(kit::tahoma(16, true));
    lbluyarbakiye->setStyleSheet(QStringLiteral("color: #d20001;"));
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hs->addWidget(lbluyarbakiye, 1);
    v->addWidget(panelsec);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(131);
    auto* h4 = new QHBoxLayout(Panel4);
    h4->setContentsMargins(4, 0, 8, 6);
    GroupBox2 = new QGroupBox(QStringLiteral("Mesaj"), Panel4);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* gh = new QHBoxLayout(GroupBox2);
    gh->addStretch(1);
    auto* toplamlar = new QGridLayout();
    toplamlar->setHorizontalSpacing(14);
    toplamlar->setVerticalSpacing(1);
    const char* basliklar[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    // The three arrays pair up by index, so their order must match. degerler holds the addresses
    // of the member pointers, so the loop assigns the members themselves. For example, i = 0 pairs
    // "Toplam:" with aratoplaml, i = 2 pairs "Ara Toplam:" with nettutarl, and only i = 4 ("Genel
    // Toplam:") is bold.
    QLabel** degerler[] = {&aratoplaml, &indiriml, &nettutarl, &vergil, &geneltoplaml};
    const char* adlar[] = {"aratoplaml", "indiriml", "nettutarl", "vergil", "geneltoplaml"};
    for (int i = 0; i < 5; ++i) {
        const bool son = i == 4;
        auto* b = new QLabel(QString::fromUtf8(basliklar[i]), GroupBox2);
        b->setFont(kit::tahoma(13, son));
        *degerler[i] = new QLabel(tutar(0), GroupBox2);
        (*degerler[i])->setObjectName(QString::fromLatin1(adlar[i]));
        (*degerler[i])->setFont(kit::tahoma(13, son));
        (*degerler[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*degerler[i])->setMinimumWidth(120);
        toplamlar->addWidget(b, i, 0);
        toplamlar->addWidget(*degerler[i], i, 1);
    }
    gh->addLayout(toplamlar);
    h4->addWidget(GroupBox2, 1);
    auto* dugmeler = new QVBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Gönder"), Panel4);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), Panel4);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(150, 50);
        b->setFont(kit::tahoma(14, true));
        dugmeler->addWidget(b);
    }
    Button1->setStyleSheet(QStringLiteral("QPushButton { background: #2e8b3a; color: white; border-radius: 4px; }"
                                          "QPushButton:pressed { background: #256f2e; }"
                                          "QPushButton:disabled { background: #9fbfa4; }"));
    h4->addLayout(dugmeler);
    v->addWidget(Panel4);

    connect(Button4, &QPushButton::clicked, this, kit::handler([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, kit::handler([this] { Button5Click(); }));
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { Button1Click(); }));
    connect(Deitir1, &QAction::triggered, this, kit::handler([this] { Deitir1Click(); }));
    connect(SatrSil1, &QAction::triggered, this, kit::handler([this] { SatrSil1Click(); }));
    connect(HepsiniSil1, &QAction::triggered, this, kit::handler([this] { HepsiniSil1Click(); }));
    // Opens the quick order window with this tab passed as its basket access.
    connect(HizliSiparis1, &QAction::triggered, this, kit::handler([this] { THizliSiparis::Ac(window(), oturum, *this); }));
    connect(cxGrid2, &kit::Grid::doubleClicked, this, kit::handler([this] { Deitir1Click(); }));
    // Resizes are ignored while the grid is disabled. ssepetShow's completion lays the columns out
    // again once the load is done.
    connect(cxGrid2, &kit::Grid::resized, this, kit::handler([this] {
                if (cxGrid2->isEnabled())
                    SepetSutunlariDuzenle();
            }));
}

// Types 1 and 2 show KALAN and offer it to the user; it is hidden by default in kSutunlar. Type 3
// hides DURUM and withdraws it. Any other value changes nothing, and no branch undoes an earlier
// call.
void SepetSekmesi::HesapTipiUygula(int tip)
{
    if (tip == 1 || tip == 2) {
        cxGrid2->setColumnVisible(QStringLiteral("KALAN"), true);
        cxGrid2->setColumnOffered(QStringLiteral("KALAN"), true);
    } else if (tip == 3) {
        cxGrid2->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGrid2->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

// The balance warning is refreshed on every show, even when a reload already running makes the
// method return early.
void SepetSekmesi::ssepetShow()
{
    lbluyarbakiye->clear();
    CariBakiyeUyariBak(oturum, lbluyarbakiye);
    if (SekmeYukleniyor(cxGrid2))
        return; // the reload already running brings the lines
    // The clone is held by a shared_ptr copied into the worker lambda, so the connection lives as
    // long as the task. carino is captured by value, so the load uses the account current when it
    // started.
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    const int carino = oturum.sbilgi.FCARINO;
    SekmeYukle(this, {gif_, cxGrid2, &DataSource_SEPET,
                      [this, kopya, carino] {
                          SepetYukle(*kopya, carino);
                          return true; // the load shows its own connection message
                      },
                      [this](bool) {
                          SepetOzetiYaz();
                          SepetSutunlariDuzenle();
                      },
                      &oturum.hesapNesli, [this] { ssepetShow(); }});
}

// Opens the call on the given connection. On failure it returns false and sepet is left untouched.
// The guard keeps the table's controls disabled during loadPacket, and SayiBicimle then applies
// the number formats.
bool SepetSekmesi::SepetYukle(kit::Connection& baglanti, int carino)
{
    Cagri cagri(baglanti, Acilis::SonMesajli);
    if (!cagri)
        return false;
    wire::Table t = cagri->SepetVer2(carino);
    const kit::ControlsDisabled sessiz(sepet);
    sepet.loadPacket(t);
    kit::SayiBicimle(sepet);
    return true;
}

// Waits for any background load, so that two loads never write sepet at the same time. The summary
// is written even when loading fails, from the lines the table still holds.
bool SepetSekmesi::SepetAl()
{
    SekmeYuklemesiniBekle(cxGrid2);
    std::unique_ptr<kit::Connection> kopya = oturum.bagc->clone();
    const bool yuklendi = SepetYukle(*kopya, oturum.sbilgi.FCARINO);
    SepetOzetiYaz();
    return yuklendi;
}

void SepetSekmesi::SepetOzetiYaz()
{
    // A basket that was never loaded (no connection) keeps the caption it has.
    emit satirlarDegisti();
    SepetToplamlariYaz();
}

void SepetSekmesi::SepetToplamlariYaz()
{
    // The walk reads the rows directly, so the user's current line stays where it is.
    const SepetToplamlari s = SatirToplamlari(sepet, true);
    aratoplaml->setText(tutar(s.toplam));
    indiriml->setText(tutar(s.indirim));
    vergil->setText(tutar(s.vergi));
    nettutarl->setText(tutar(s.net));
    geneltoplaml->setText(tutar(s.genel));
}

// Uses a fresh clone for each call, and any std::exception becomes false. The local row keeps the
// flag it was just given either way.
bool SepetSekmesi::SecimKaydet(int sirano, int secim)
{
    std::unique_ptr<kit::Connection> kopya = oturum.bagc->clone();
    try {
        Cagri cagri(*kopya, Acilis::SonMesajli);
        if (!cagri)
            return false;
        cagri->SepetSecimGuncelle(sirano, secim);
    } catch (const std::exception&) {
        return false; // the next reload shows the server's flag
    }
    return true;
}

void SepetSekmesi::hepsiniIsaretle(int secim)
{
    // A reload of the basket on a worker would replace the rows under the walk.
    SekmeYuklemesiniBekle(cxGrid2);
    if (!sepet.isOpen())
        return;
    // One command, one series of connection messages at most: the walk ends at the first line
    // whose selection could not reach the server (the lines after it keep their flags).
    const kit::ActionScope komut;
    const kit::ActionScope::Enter icinde(komut);
    // The walk moves the current row, so the cursor is saved and restored afterwards. It is
    // restored only if that index still exists.
    const int cursor = sepet.currentRow();
    for (int r = 0; r < sepet.rowCount() && !komut.outOfReach(); ++r) {
        // Each row is edited and posted locally before its flag is sent, so the totals written
        // after the walk reflect the new flags.
        sepet.setCurrentRow(r);
        sepet.edit();
        sepet.fieldByName(QStringLiteral("SEC")).setValue(secim);
        sepet.post();
        SecimKaydet(sepet.fieldByName(QStringLiteral("SIRANO")).asInteger(), secim);
    }
    if (cursor >= 0 && cursor < sepet.rowCount())
        sepet.setCurrentRow(cursor);
    SepetToplamlariYaz();
    emit aramaKutusunaDon();
}

void SepetSekmesi::Button4Click() { hepsiniIsaretle(1); }
void SepetSekmesi::Button5Click() { hepsiniIsaretle(0); }

// The SIRANO of the focused grid row is located in sepet, so the table's current row matches the
// focused one even if the grid shows rows in a different order. Any column other than Seç opens
// the line change.
void SepetSekmesi::Deitir1Click()
{
    if (cxGrid2->focusedRowIndex() < 0 || !cxGrid2->isEnabled())
        return;
    const int sirano = cxGrid2->focusedValue(QStringLiteral("SIRANO")).toInt();
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    const kit::ColumnDef* sutun = cxGrid2->focusedColumn();
    const bool secSutunu = sutun && sutun->shownCaption() == kSec;
    if (!secSutunu) {
        SepetSatiriDegistir({oturum, *this, window()}, sirano);
        return;
    }
    // Toggles the flag: 0 becomes 1, and 1 or any other value becomes 0. The new value is stored
    // locally and on the server, then the totals are rewritten.
    const int yeni = sepet.fieldByName(QStringLiteral("SEC")).asInteger() == 0 ? 1 : 0;
    sepet.edit();
    sepet.fieldByName(QStringLiteral("SEC")).setValue(yeni);
    sepet.post();
    SecimKaydet(sirano, yeni);
    SepetToplamlariYaz();
}

void SepetSekmesi::SatrSil1Click()
{
    if (cxGrid2->focusedRowIndex() < 0 || !cxGrid2->isEnabled())
        return;
    const int sirano = cxGrid2->focusedValue(QStringLiteral("SIRANO")).toInt();
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    // The default answer is No. The delete uses the main connection, and if the call cannot be
    // opened nothing is reloaded and no message is shown.
    if (MesajVer(QStringLiteral("Satırı silmek istiyor musunuz "), mtConfirmation, mbYesNo, mbNo, window()) != mrYes)
        return;
    {
        Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
        if (!cagri)
            return;
        // The description sent with the delete is BARKOD and STOKADI joined by '-'. The call
        // receives its own copy of the session info, moved in.
        const QString aciklama = sepet.fieldByName(QStringLiteral("BARKOD")).asString() + QLatin1Char('-') +
                                 sepet.fieldByName(QStringLiteral("STOKADI")).asString();
        auto bilgi = TSonucBilgisi::Kopyasi(oturum.sbilgi);
        cagri->SepetSatirSil(std::move(bilgi), sirano, aciklama);
    }
    SepetAl();
    MesajVer(QStringLiteral("Satır silindi !"), mtInformation, mbOKOnly, mbOK, window());
}

void SepetSekmesi::HepsiniSil1Click()
{
    // Does nothing if the basket has no records or the grid is disabled.
    if (!kit::KayitVarmi(sepet) || !cxGrid2->isEnabled())
        return;
    if (MesajVer(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), mtConfirmation, mbYesNo, mbNo, window()) != mrYes)
        return;
    auto bilgi = TSonucBilgisi::Kopyasi(oturum.sbilgi);
    {
        Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
        if (!cagri)
            return;
        cagri->SepetHepsiniSil(std::move(bilgi));
        // The success message appears inside the call's block, before the basket is reloaded.
        MesajVer(QStringLiteral("Sepet Silindi !"), mtInformation, mbOKOnly, mbOK, window());
    }
    SepetAl();
}

void SepetSekmesi::Button1Click()
{
    // The server orders the lines it has selected, so the confirmation is made from them as they
    // are now: another workstation, or a selection the server did not take, may have changed them.
    if (!SepetAl())
        return;
    if (!kit::SecimVarmi(sepet)) {
        MesajVer(QStringLiteral("Gönderilecek Parça Yok "), mtWarning, mbOKOnly, mbOK, window());
        return;
    }
    // The balance warning and the general total are passed as label text. The dialog therefore
    // shows the same total the tab shows after the reload above. Any result other than 1 sends
    // nothing.
    const auto onay = TONAYSIP::Ac(window(), *oturum.bagc, lbluyarbakiye->text(), oturum.sbilgi, geneltoplaml->text());
    if (kit::execModal(*onay) != 1)
        return;
    // One mark per confirmation, the same for every attempt to send it.
    const QString anahtar = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The dialog's KN, kt and td go in as kargoyeni, kargo and teslim. On success the basket is
    // reloaded before the signal goes out.
    if (SiparisGonder(onay->KN, onay->kt, onay->aciklamagir->toPlainText(), onay->td, anahtar)) {
        MesajVer(QStringLiteral("Siparişiniz Gönderildi !"), mtInformation, mbOKOnly, mbOK, window());
        SepetAl();
        emit siparisGonderildi(); // the order's lines are open balances now
    } else {
        MesajVer(QStringLiteral("Sipariş Göndermede Hata"), mtError, mbOKOnly, mbOK, window());
    }
}

bool SepetSekmesi::SiparisGonder(int kargoyeni, int kargo, const QString& aciklama, int teslim, const QString& anahtar)
{
    // A connection that breaks during the call may have lost only the answer: the send goes again
    // with the same mark, and the server answers a repeat with the order it already made.
    constexpr int kDeneme = 3;
    // There are at most three attempts. A ConnectionError on attempts 1 and 2 retries, and on
    // attempt 3 it is rethrown to the caller. A call that cannot be opened returns false at once
    // with no retry. Each attempt takes a new copy of the session info, because the previous copy
    // was moved into the call.
    for (int deneme = 1;; ++deneme) {
        auto bilgi = TSonucBilgisi::Kopyasi(oturum.sbilgi);
        try {
            Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
            if (!cagri)
                return false;
            // The header applies to the next call only, so it is set again on every attempt,
            // always with the same key.
            oturum.bagc->setNextCallHeader(QStringLiteral("Idempotency-Key"), anahtar);
            return cagri->SiparisKaydet(std::move(bilgi), oturum.sbilgi.FCARINO, teslim, kargo, aciklama,
                                        oturum.sbilgi.FSirano, kargoyeni);
        } catch (const kit::ConnectionError&) {
            if (deneme == kDeneme)
                throw;
        }
    }
}

// Exports the grid as it is displayed to an Excel file, with the window as the parent of any
// dialog.
void SepetSekmesi::Button2Click() { kit::saveGridAsExcel(*cxGrid2, window()); }

// Lays the columns out for the width of the screen the widget is on, or the window's width when it
// has no screen.
void SepetSekmesi::SepetSutunlariDuzenle()
{
    const QScreen* ekran = screen();
    cxGrid2->layoutColumns(ekran ? ekran->geometry().width() : window()->width());
}
