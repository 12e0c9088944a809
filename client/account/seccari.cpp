// The customer selection window.
#include "account/seccari.h"

#include "columns.h"
#include "core/akis.h"
#include "core/numberformat.h"

#include "account/tarihsec.h"
#include "app/simgeler.h"
#include "catalogue/izgarastili.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/net/reader.h"
#include "kit/ui/modal.h"
#include "kit/ui/shell.h"
#include "kit/ui/style.h"
#include "kit/ui/widgets.h"
#include "orders/bakiyesiparisler.h"
#include "session/cagri.h"
#include "session/hesapnesli.h"
#include "session/kimlik.h"
#include "session/utils.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown first, then the ones the column customisation offers; the columns carry no captions.
constexpr SutunTanimi kSutunlar[] = {
    {"CARIKOD", nullptr, 1, true, true},        {"CARIADI", nullptr, 3, true, true},
    {"SATICISI", nullptr, 2, true, true},       {"TLBAKIYE", nullptr, 1, true, true},
    {"DURUM", nullptr, 1, true, true},          {"SEPET", nullptr, 1, true, true},
    {"ALINDI", nullptr, 1, true, true},         {"ONAYLANDI", nullptr, 1, true, true},
    {"GORULDU", nullptr, 1, true, true},        {"HAZIRLANDI", nullptr, 1, true, true},
    {"PARCALIHAZIRLANDI", nullptr, 1, true, true}, {"CARINO", nullptr, 1, false, true},
    {"OZELKOD", nullptr, 1, false, true},       {"KOD1", nullptr, 1, false, true},
    {"KOD2", nullptr, 1, false, true},          {"KOD3", nullptr, 1, false, true},
    {"KOD4", nullptr, 1, false, true},          {"KOD5", nullptr, 1, false, true},
    {"TEL1", nullptr, 1, false, true},          {"TEL2", nullptr, 1, false, true},
    {"ILCE", nullptr, 1, false, true},          {"IL", nullptr, 1, false, true},
    {"GSM", nullptr, 1, false, true},           {"YETKILI", nullptr, 1, false, true},
    {"INDIRIM", nullptr, 1, false, true},       {"VADE", nullptr, 1, false, true},
    {"VADEKONTROLGUN", nullptr, 1, false, true}, {"VADEKONTROLAY", nullptr, 1, false, true},
    {"VERGIDAIRESI", nullptr, 1, false, true},  {"VERGINO", nullptr, 1, false, true},
    {"ADRES1", nullptr, 1, false, true},        {"ADRES2", nullptr, 1, false, true},
    {"ANAGRUP", nullptr, 1, false, true},       {"ALTGRUP", nullptr, 1, false, true},
    {"FAX1", nullptr, 1, false, true},          {"FAX2", nullptr, 1, false, true},
    {"EMAIL", nullptr, 1, false, true},
};
// Checked at compile time, so every listed column exists in the customer answer.
static_assert(sonuc::kCariler.kapsar(kSutunlar), "every column of the grid is a column of the answer");

// The eight buttons: name, hint, the short line under the button, and the list they show (0: all dealers).
struct Tus {
    // A pointer to the Tseccari member that tuslariKur fills with the button it creates.
    QToolButton* Tseccari::*alan;
    const char* name;
    const char* hint;
    const char* alt;
    int liste;
};
// liste 0 lists all dealers through sBitBtn2Click; values 1 to 7 go to DurumaGoreListele with that
// number.
const Tus kTuslar[] = {
    {&Tseccari::sBitBtn2, "sBitBtn2", "Tüm Carileri Listeler", "Tüm Cariler", 0},
    {&Tseccari::sepettus, "sepettus", "Sipariş sepetinde \r\nstok olan carileri listeler.", "Sepeti Dolu", 1},
    {&Tseccari::alinditus, "alinditus", "Yeni Alınan \r\nSiparişleri Listeler", "Yeni Alınan", 2},
    {&Tseccari::onaylanditus, "onaylanditus", "Onaylanan Siparişler", "Onaylanan", 3},
    {&Tseccari::goruldutus, "goruldutus", "Görülen Siparişler", "Görülen", 4},
    {&Tseccari::parcalihazirlandi, "parcalihazirlandi", "Eksik Hazırlanan siparişler", "Eksik Hazırlanan", 5},
    {&Tseccari::hazirlanditus, "hazirlanditus", "Hazırlanan Siparişler", "Hazırlanan", 6},
    {&Tseccari::sevktus, "sevktus", "Sevk Edilen Siparişler", "Sevk Edilen", 7},
};

} // namespace

// Only the dotless ı (U+0131) is replaced, so "ılık" becomes "ilik"; the dotted capital İ is left
// as it is.
QString IDuzelt(const QString& text)
{
    QString s = text;
    s.replace(QChar(0x0131), QLatin1Char('i'));
    return s;
}

Tseccari::Tseccari(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(kit::tahoma(13, true));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    // tuslariKur fills the eight button members, so they are non-null from here on.
    v->addWidget(tuslariKur());

    NEdit1 = new kit::UpperCaseEdit(this);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setFont(kit::tahoma(18, true));
    NEdit1->setPlaceholderText(QStringLiteral("Cari kodu, adı, yetkilisi veya ili; Enter ile arayın"));
    // The filter catches Enter in the search field; see eventFilter.
    NEdit1->installEventFilter(this);
    v->addWidget(NEdit1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    cxGrid1 = new kit::Grid(splitter);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    cxGrid1->setColumns(cols);
    cxGrid1->setOptions(SaltOkunurIzgara(28));
    cxGrid1->setGridStyle(IzgaraStili(QColor(15, 58, 99), true, kit::tahoma(13, false)));
    // The footer under CARIKOD shows how many dealers are listed.
    cxGrid1->setFooterSummaries({{QStringLiteral("CARIKOD"), kit::Summary::Count, {}}});
    cxGrid1->setDataSource(&DataSource1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"));
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"));
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 = PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    C1->setObjectName(QStringLiteral("C1"));
    B1->setObjectName(QStringLiteral("B1"));
    CariAlSatTablosuSatcl1->setObjectName(QStringLiteral("CariAlSatTablosuSatcl1"));
    CariTopluAlacakVadeleri1->setObjectName(QStringLiteral("CariTopluAlacakVadeleri1"));
    cxGrid1->setPopupMenu(PopupMenu1);
    splitter->addWidget(cxGrid1);
    // bilgileriKur creates cariBilgileri and its labels, which the call at the end of the
    // constructor needs.
    splitter->addWidget(bilgileriKur());
    // The grid takes three parts of the width and the details box one part.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    v->addWidget(splitter, 1);

    auto* h = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(140, 38);
        // With autoDefault off, Enter in the search field does not fall through to a default
        // button.
        b->setAutoDefault(false);
    }
    h->addWidget(Button1);
    h->addStretch(1);
    h->addWidget(Button2);
    v->addLayout(h);

    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { CariSec(); }));
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { Button2Click(); }));
    connect(cxGrid1, &kit::Grid::doubleClicked, this, kit::handler([this] { CariSec(); }));
    // The signal passes the record, so the call is wrapped by hand in runReported instead of
    // kit::handler.
    connect(cxGrid1, &kit::Grid::focusedRowChanged, this,
            [this](int record) { kit::runReported([this, record] { cxGrid1DBTableView1FocusedRecordChanged(record); }); });
    connect(C1, &QAction::triggered, this, kit::handler([this] { C1Click(); }));
    connect(B1, &QAction::triggered, this, kit::handler([this] { B1Click(); }));
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this, kit::handler([this] { CariAlSatTablosuSatcl1Click(); }));
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this, kit::handler([this] { CariTopluAlacakVadeleri1Click(); }));
    // Called with -1, it hides the details box until a row is focused.
    cxGrid1DBTableView1FocusedRecordChanged(-1);
    NEdit1->setFocus();
}

Tseccari::~Tseccari() = default;

QWidget* Tseccari::tuslariKur()
{
    auto* panel = new QWidget(this);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // All eight buttons share this large bold font, because their text is a count.
    QFont sayi = kit::tahoma(27, true);
    for (const Tus& t : kTuslar) {
        // The hint tells the meaning; a short line under the button says it without pointing.
        auto* kutu = new QWidget(panel);
        auto* kv = new QVBoxLayout(kutu);
        kv->setContentsMargins(0, 0, 0, 0);
        kv->setSpacing(1);
        auto* b = new QToolButton(kutu);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setFixedSize(155, 60);
        b->setIcon(cariListesiSimgesi(t.liste));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(sayi);
        b->setStyleSheet(QStringLiteral("QToolButton { color: #d20001; }"));
        b->setToolTip(QString::fromUtf8(t.hint));
        // Stores the button in the member named by the table entry, for example sepettus for the
        // basket entry.
        this->*t.alan = b;
        auto* alt = new QLabel(QString::fromUtf8(t.alt), kutu);
        alt->setAlignment(Qt::AlignHCenter);
        alt->setFont(kit::tahoma(11, false));
        alt->setStyleSheet(QStringLiteral("color: #3d4a58;"));
        kv->addWidget(b);
        kv->addWidget(alt);
        h->addWidget(kutu);
        // The list number is copied so that the lambda captures the value, not the table entry.
        const int liste = t.liste;
        connect(b, &QToolButton::clicked, this, kit::handler([this, liste] {
                    if (liste == 0)
                        sBitBtn2Click();
                    else
                        DurumaGoreListele(liste);
                }));
    }
    // The seen-orders button starts at "0"; the others stay blank until TusSonuclari writes their
    // counts.
    goruldutus->setText(QStringLiteral("0"));
    h->addStretch(1);
    return panel;
}

QGroupBox* Tseccari::bilgileriKur()
{
    cariBilgileri = new QGroupBox(QStringLiteral("Cari Bilgileri"), this);
    cariBilgileri->setObjectName(QStringLiteral("cariBilgileri"));
    cariBilgileri->setMinimumWidth(300);
    auto* f = new QFormLayout(cariBilgileri);
    f->setLabelAlignment(Qt::AlignRight);
    f->setVerticalSpacing(5);
    // Each value label is selectable with the mouse and wraps long text.
    const auto deger = [this](const char* name) {
        auto* l = new QLabel(cariBilgileri);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(kit::tahoma(13, false));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        return l;
    };
    // Makes one form row whose labels are stacked vertically, and writes each new label into the
    // member pointer paired with it.
    const auto satir = [&](const char* caption, std::initializer_list<std::pair<QLabel**, const char*>> labels) {
        auto* box = new QWidget(cariBilgileri);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        for (const auto& [field, name] : labels) {
            *field = deger(name);
            v->addWidget(*field);
        }
        f->addRow(QString::fromUtf8(caption), box);
    };
    satir("CariKod:", {{&carikod, "carikod"}});
    satir("Cari Adı:", {{&cariadi, "cariadi"}});
    satir("Yetkili:", {{&yetkili, "yetkili"}});
    satir("Özel Kod:", {{&ozelkod, "ozelkod"}});
    satir("Ana Grup:", {{&anagrup, "anagrup"}});
    satir("Alt Grup:", {{&altgrup, "altgrup"}});
    // The address row holds three labels: the two address lines and the district/province line.
    satir("Adres:", {{&adres1, "adres1"}, {&adres2, "adres2"}, {&ilce, "ilce"}});
    satir("Vergi D.:", {{&vergi, "vergi"}});
    satir("Telefon:", {{&telefon1, "telefon1"}, {&telefon2, "telefon2"}});
    satir("Fax:", {{&fax1, "fax1"}, {&fax2, "fax2"}});
    satir("Gsm:", {{&gsm, "gsm"}});
    satir("E-mail:", {{&email, "email"}});
    satir("İndirim %:", {{&indirim, "indirim"}});
    satir("Vade (Gün):", {{&vade, "vade"}});
    satir("Bakiye:", {{&bakiye, "bakiye"}});
    // The balance stands out: right-aligned and in a larger bold font.
    bakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye->setFont(kit::tahoma(14, true));
    return cariBilgileri;
}

void Tseccari::showEvent(QShowEvent* e)
{
    // The geometry is set after the base show, on every show of the window.
    QDialog::showEvent(e);
    FormShow();
}

void Tseccari::FormShow()
{
    // Uses the window's screen, else the primary screen. With no screen at all, the size is left
    // as it was.
    const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    const QRect g = ekran->availableGeometry();
    // Leaves a 50 px margin on each side. An available area of 1920×1040 at (0,0) gives a window
    // at (50,50) of 1820×940.
    setGeometry(g.left() + 50, g.top() + 50, g.width() - 100, g.height() - 100);
}

bool Tseccari::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the search field are handled. If NEdit1KeyDown throws, yutuldu stays
    // false and the key goes on to the field.
    if (watched == NEdit1 && event->type() == QEvent::KeyPress) {
        bool yutuldu = false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        kit::runReported([&] { yutuldu = NEdit1KeyDown(key); });
        return yutuldu;
    }
    return QDialog::eventFilter(watched, event);
}

bool Tseccari::NEdit1KeyDown(int key)
{
    // Any key other than Enter reaches the field as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    CariListele();
    // The text is selected so the next typing replaces the last search.
    NEdit1->selectAll();
    NEdit1->setFocus();
    return true;
}

void Tseccari::SepetSayisiYaz()
{
    int sayi = 0;
    {
        Cagri cagri(*bag, Acilis::TekDeneme);
        sayi = cagri->SepetSayisi(TSonucBilgisi::Kopyasi(*bilgim));
    }
    // A count below 1 leaves the basket button blank instead of showing 0.
    sepettus->setText(sayi < 1 ? QString() : QString::number(sayi));
}

void Tseccari::TusSonuclari()
{
    // When the server sends no answer, the defaults of a fresh TTusSonuclari are shown.
    TTusSonuclari t;
    {
        Cagri cagri(*bag, Acilis::TekDeneme);
        const TTusSonuclari* cevap = cagri->TusSonuclariVer(TSonucBilgisi::Kopyasi(*bilgim));
        if (cevap)
            t.Kopyala(*cevap);
    }
    alinditus->setText(QString::number(t.FAlindi));
    onaylanditus->setText(QString::number(t.FOnaylandi));
    goruldutus->setText(QString::number(t.FGoruldu));
    parcalihazirlandi->setText(QString::number(t.FParcaliHazirlandi));
    hazirlanditus->setText(QString::number(t.FHazirlandi));
    sevktus->setText(QString::number(t.FSevkEdildi));
}

void Tseccari::listeyiYukle(kit::Reader* r)
{
    CARILER.disableControls();
    CARILER.loadReader(r->table());
    kit::SayiBicimle(CARILER);
    CARILER.enableControls();
    // Widths are fitted to the new rows, and the first row is focused when there is one.
    cxGrid1->bestFit();
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedRowIndex(0);
}

void Tseccari::CariListele()
{
    // The text is normalised with IDuzelt, then trimmed. After sBitBtn2Click has cleared the
    // field, an empty search is sent.
    const QString aranan = IDuzelt(NEdit1->text()).trimmed();
    Cagri cagri(*bag, Acilis::TekDeneme);
    listeyiYukle(cagri->CariAra(TSonucBilgisi::Kopyasi(*bilgim), aranan));
}

void Tseccari::sBitBtn2Click()
{
    NEdit1->clear();
    CariListele();
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::DurumaGoreListele(int n)
{
    {
        Cagri cagri(*bag, Acilis::TekDeneme);
        listeyiYukle(cagri->CariSepetVer(TSonucBilgisi::Kopyasi(*bilgim), n));
    }
    // Only the basket list returns focus to the search field with its text selected.
    if (n == 1) {
        NEdit1->selectAll();
        NEdit1->setFocus();
    }
}

void Tseccari::cxGrid1DBTableView1FocusedRecordChanged(int record)
{
    // A negative record, a closed table or a record beyond the rows hides the details box.
    if (record < 0 || !CARILER.isOpen() || record >= CARILER.rowCount()) {
        cariBilgileri->hide();
        return;
    }
    // A field missing from the answer gives empty text. Doubles are shown through generalNumber,
    // everything else as plain text.
    const auto metin = [&](const char* field) {
        const int col = CARILER.fieldIndex(QString::fromLatin1(field));
        if (col < 0)
            return QString();
        const QVariant v = CARILER.value(record, col);
        // Numbers as the user writes them (a decimal comma), not as the machine stores them.
        if (v.typeId() == QMetaType::Double)
            return kit::generalNumber(v.toDouble());
        return v.toString();
    };
    carikod->setText(metin("CARIKOD"));
    cariadi->setText(metin("CARIADI"));
    yetkili->setText(metin("YETKILI"));
    ozelkod->setText(metin("OZELKOD"));
    anagrup->setText(metin("ANAGRUP"));
    altgrup->setText(metin("ALTGRUP"));
    adres1->setText(metin("ADRES1"));
    adres2->setText(metin("ADRES2"));
    // The two parts are joined with '/', so a missing province leaves the text ending in '/'.
    ilce->setText(metin("ILCE") + QLatin1Char('/') + metin("IL"));
    vergi->setText(metin("VERGIDAIRESI") + QLatin1Char('/') + metin("VERGINO"));
    telefon1->setText(metin("TEL1"));
    telefon2->setText(metin("TEL2"));
    fax1->setText(metin("FAX1"));
    fax2->setText(metin("FAX2"));
    gsm->setText(metin("GSM"));
    email->setText(metin("EMAIL"));
    indirim->setText(metin("INDIRIM"));
    vade->setText(metin("VADE"));
    const int tl = CARILER.fieldIndex(QStringLiteral("TLBAKIYE"));
    // The balance uses the pattern with thousands grouping and two decimals, or stays empty when
    // there is no TLBAKIYE column. DURUM follows after a space.
    const QString tutar = tl < 0 ? QString()
                                 : kit::Table::formatValue(kit::FieldType::Float, QStringLiteral("#,###,##0.00"),
                                                           CARILER.value(record, tl));
    bakiye->setText(tutar + QLatin1Char(' ') + metin("DURUM"));
    cariBilgileri->show();
}

int Tseccari::odaktakiCari() const
{
    // Returns 0 with no focused row, a closed table or no CARINO column; callers treat any value
    // of 0 or below as no dealer.
    const int record = cxGrid1->focusedRecord();
    if (record < 0 || !CARILER.isOpen())
        return 0;
    const int col = CARILER.fieldIndex(QStringLiteral("CARINO"));
    return col < 0 ? 0 : int(CARILER.integer(record, col));
}

void Tseccari::CariSec()
{
    const int record = cxGrid1->focusedRecord();
    if (record < 0)
        return;
    const int carino = odaktakiCari();
    if (carino <= 0)
        return;
    // Loads still running for the dealer worked for so far must not land under the new one.
    if (nesil && carino != bilgim->FCARINO)
        nesil->yukselt();
    bilgim->FCARINO = carino;
    bilgim->Fcarikod = CARILER.value(record, CARILER.fieldIndex(QStringLiteral("CARIKOD"))).toString();
    bilgim->FCariAdi = CARILER.value(record, CARILER.fieldIndex(QStringLiteral("CARIADI"))).toString();
    // The session record is written before the dialog ends with Accepted.
    done(QDialog::Accepted);
}

// Ends the program wherever the window was opened from; under test the end is only recorded, and
// the window then closes so that its opener sees it.
void Tseccari::Button2Click()
{
    kit::endProcess();
    done(QDialog::Rejected);
}

// The focused dealer's order balances, on this window's connection, for the representative.
void Tseccari::B1Click()
{
    const int carino = odaktakiCari();
    if (carino <= 0)
        return;
    // The balances window uses this window's own connection and session record.
    Tbakiyesiparisler::Ac(this, *bag, *bilgim, carino, Tbakiyesiparisler::Yer::CariSecimi);
}

QString Tseccari::RaporDosyasi(int raporno, int carino)
{
    // The name comes from the sum of report number and account: report 6 for dealer 120 gives
    // rapor126.pdf, and the bulk report, which sends account 0, gives rapor6.pdf.
    return QDir(BelgelerKlasoru()).filePath(QStringLiteral("rapor%1.pdf").arg(raporno + carino));
}

void Tseccari::RaporGoster(int raporno, int carino, const QDate& tarih1, const QDate& tarih2, const QString& saticiadi)
{
    const QString dosya = RaporDosyasi(raporno, carino);
    // An earlier file goes first, so that only a file written by this call is opened below.
    if (QFile::exists(dosya))
        QFile::remove(dosya);
    QByteArray veri;
    qint64 boy = 0;
    {
        Cagri cagri(*bag, Acilis::TekDeneme);
        // A failed call, an empty report or a short read leave no file, and nothing is said.
        try {
            QIODevice* akis = cagri->RaporGetir(raporno, raporno, bilgim->FSirano, carino, saticiadi,
                                                wire::toDayCount(tarih1), wire::toDayCount(tarih2), boy);
            if (akis && boy != 0) {
                akis->seek(0);
                // AkisOku returns nothing on a short read, and the empty array then fails the size
                // check below.
                veri = AkisOku(akis, boy).value_or(QByteArray());
            }
        } catch (const std::exception&) {
            veri.clear();
        }
    }
    // The file is written only when the full length arrived. With boy 5000 and 4800 bytes read,
    // nothing is written and nothing is opened.
    if (boy != 0 && veri.size() == boy) {
        QDir().mkpath(QFileInfo(dosya).absolutePath());
        QFile f(dosya);
        // When the file cannot be opened or fully written, the partial file is removed and a
        // message is shown.
        if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size()) {
            f.close();
            QFile::remove(dosya);
            MesajVer(QStringLiteral("Rapor dosyası kaydedilemedi: %1").arg(QDir::toNativeSeparators(dosya)), mtError,
                     mbOKOnly, mbOK, this);
            return;
        }
    }
    // The file exists here only when this call wrote it, since any older copy was removed at the
    // start.
    if (QFile::exists(dosya))
        kit::shellExecute(dosya);
}

void Tseccari::C1Click()
{
    const int carino = odaktakiCari();
    if (carino <= 0)
        return;
    const QString satici = cxGrid1->focusedValue(QStringLiteral("SATICISI")).toString();
    // Cancelling the date choice gives no value, and then no report is asked for.
    if (const auto t = Ttarihsec::Sec(this, false))
        RaporGoster(6, carino, t->first, t->second, satici);
}

// The table of the representative's dealers; the account sent (and named in the file) is the
// session's, the row only has to be a dealer.
void Tseccari::CariAlSatTablosuSatcl1Click()
{
    if (odaktakiCari() <= 0)
        return;
    const QString satici = cxGrid1->focusedValue(QStringLiteral("SATICISI")).toString();
    // Report 7 is asked for the session's own account, not the focused row's.
    if (const auto t = Ttarihsec::Sec(this, true))
        RaporGoster(7, bilgim->FCARINO, t->first, t->second, satici);
}

void Tseccari::CariTopluAlacakVadeleri1Click()
{
    // When the customer type is 1, the session's own name is sent; otherwise a single dot is sent,
    // with account 0.
    const QString satici = bilgim->FMusteriTipi == 1 ? bilgim->FADI : QStringLiteral(".");
    if (const auto t = Ttarihsec::Sec(this, false))
        RaporGoster(6, 0, t->first, t->second, satici);
}
