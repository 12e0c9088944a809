// The order confirmation dialog.
#include "basket/onaysip.h"

#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/radiogroup.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "session/utils.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a bold, fixed-pitch font sized in pixels. The TypeWriter hint and fixed pitch let Qt
// fall back to another monospaced face, which keeps the padded captions in Label2 lined up.
QFont courier(int pixels)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

} // namespace

// Only builds and wires the widgets; the lists are filled later by Ac. bagc and sbilgi are stored
// as references, so the connection and the result info must outlive the dialog.
TONAYSIP::TONAYSIP(QWidget* AOwner, kit::Connection& c, const TSonucBilgisi& b) : QDialog(AOwner), bagc(c), sbilgi(b)
{
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(894, 526);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    auto* Panel2 = new QWidget(this);
    Panel2->setFixedHeight(171);
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(0, 0, 0, 0);
    teslimbox = new kit::RadioGroup(QStringLiteral("Teslim Durumu"), Panel2);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    teslimbox->setFixedWidth(135);
    boxkargo = new kit::RadioGroup(QStringLiteral("Kargo Türleri"), Panel2);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));
    boxkargo->setFixedWidth(208);
    // The narrow groups keep their widths; their items read in a plain, smaller face.
    for (auto* g : {teslimbox, boxkargo})
        g->setFont(kit::tahoma(12, false));
    auto* kargoKutusu = new QGroupBox(QStringLiteral("Kargo"), Panel2);
    kargoKutusu->setFixedWidth(224);
    auto* kv = new QVBoxLayout(kargoKutusu);
    kargocombo = new QComboBox(kargoKutusu);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(kargoKutusu);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    // The fixed size makes a long company warning wrap inside the box instead of widening the
    // fixed-width Kargo group.
    uyarikargo->setFixedSize(210, 59);
    uyarikargo->setWordWrap(true);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    uyarikargo->setStyleSheet(QStringLiteral("color: #b00000;"));
    kv->addWidget(kargocombo);
    kv->addWidget(uyarikargo);
    kv->addStretch(1);
    auto* mesajKutusu = new QGroupBox(QStringLiteral("Mesaj"), Panel2);
    auto* mv = new QVBoxLayout(mesajKutusu);
    aciklamagir = new QPlainTextEdit(mesajKutusu);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setFont(kit::tahoma(13, true));
    aciklamagir->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(246, 249, 251); }"));
    mv->addWidget(aciklamagir);
    h->addWidget(teslimbox);
    h->addWidget(boxkargo);
    h->addWidget(kargoKutusu);
    // The message group takes stretch 1, so it gets whatever width the three fixed-width groups
    // leave.
    h->addWidget(mesajKutusu, 1);
    v->addWidget(Panel2);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(courier(16));
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(Label2, 1);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(courier(16));
    Label3->setWordWrap(true);
    Label3->setStyleSheet(QStringLiteral("color: #d20001;"));
    v->addWidget(Label3);
    Label1 = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(kit::tahoma(20, true));
    Label1->setAlignment(Qt::AlignCenter);
    v->addWidget(Label1);
    auto* alt = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Evet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Hayır"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(140, 44);
        b->setFont(kit::tahoma(15, true));
        // Neither button becomes the dialog's default, so pressing Enter never confirms or cancels
        // the order on its own.
        b->setAutoDefault(false);
    }
    Button1->setStyleSheet(QStringLiteral("QPushButton { background: #2e8b3a; color: white; border-radius: 4px; }"
                                          "QPushButton:pressed { background: #256f2e; }"));
    alt->addWidget(Button1);
    alt->addStretch(1);
    alt->addWidget(Button2);
    v->addLayout(alt);

    // A cargo type click refills the company combo from the server, and a combo change shows that
    // company's warning. "Evet" validates and closes with 1, and "Hayır" closes with 2. The caller
    // treats only result 1 as a confirmation.
    connect(boxkargo, &kit::RadioGroup::clicked, this, kit::handler([this] { boxkargoClick(); }));
    connect(kargocombo, &QComboBox::currentIndexChanged, this, kit::handler([this] { kargocomboChange(); }));
    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

std::unique_ptr<TONAYSIP> TONAYSIP::Ac(QWidget* AOwner, kit::Connection& _c, const QString& mesaj,
                                       const TSonucBilgisi& _sbilgi, const QString& _toplam)
{
    // The constructor is private, so Ac is the only way to create the dialog. It sets the total
    // and the labels, then loads the delivery kinds and cargo types before returning.
    std::unique_ptr<TONAYSIP> d(new TONAYSIP(AOwner, _c, _sbilgi));
    d->toplam = _toplam;
    d->Label3->setText(mesaj);
    // The three captions are each 11 characters wide ("Kullanıcı: ", "Cari     : ", "Tutar    :
    // "). In the fixed-pitch font, the three values therefore start in the same column.
    const QString crlf = QStringLiteral("\r\n");
    d->Label2->setText(QStringLiteral("Kullanıcı: ") + _sbilgi.FADI + crlf + QStringLiteral("Cari     : ") + _sbilgi.FCariAdi +
                       crlf + QStringLiteral("Tutar    : ") + _toplam);
    d->TeslimKargoDoldur();
    return d;
}

void TONAYSIP::TeslimKargoDoldur()
{
    // The call runs on a cloned connection that is destroyed on return. If the call cannot be
    // opened, both groups stay empty, and Button1Click then refuses to confirm.
    std::unique_ptr<kit::Connection> kopya = bagc.clone();
    Cagri cagri(*kopya, Acilis::SonMesajli);
    if (!cagri)
        return;
    // In each reader row, column 1 is the shown text and column 0 the item number. itemNumber
    // later returns that number as td or kt.
    auto doldur = [](kit::RadioGroup* grup, kit::Reader* r) {
        grup->clear();
        while (r->next())
            grup->addItem(r->cell(1).toText(), int(r->cell(0).toInt()));
    };
    doldur(teslimbox, cagri->TeslimVer());
    teslimbox->setItemIndex(1); // the second kind, clamped
    doldur(boxkargo, cagri->KargoVer());
}

void TONAYSIP::boxkargoClick()
{
    // The old company's warning is cleared first, so it does not remain after a new cargo type is
    // picked.
    uyarikargo->clear();
    if (boxkargo->itemIndex() >= 0)
        KargolariDoldur(boxkargo->itemNumber(boxkargo->itemIndex()));
}

void TONAYSIP::KargolariDoldur(int gn)
{
    {
        // The call exists only inside this block and is closed before the combo is refilled. If it
        // cannot be opened, kargo and the combo keep their previous contents.
        Cagri cagri(bagc, Acilis::SonMesajli);
        if (!cagri)
            return;
        kargo.loadReader(cagri->KargolarVer(gn)->table());
    }
    const QSignalBlocker sessiz(kargocombo); // the company is chosen below, once
    kargocombo->clear();
    // The blank item sits at index 0, and Button1Click rejects index 0 or less, so the user must
    // pick a real company. If the table has no ADI field, only this blank item is added.
    kargocombo->addItem(QStringLiteral(" "));
    const int adi = kargo.fieldIndex(QStringLiteral("ADI"));
    for (int r = 0; r < kargo.rowCount() && adi >= 0; ++r)
        kargocombo->addItem(kargo.text(r, adi));
    kargocombo->setCurrentIndex(-1);
    // A count of 2 means the blank item plus exactly one company. For example, with one company
    // the combo is ["", name] and index 1 is picked. Its warning is shown here by a direct call,
    // because the blocker suppresses the signal.
    if (kargocombo->count() == 2) {
        kargocombo->setCurrentIndex(1);
        kargocomboChange();
    }
}

// Looks up the first row whose ADI equals the combo text and shows its UYARI. If the table is
// closed, a field is missing, or no row matches, the warning is cleared.
void TONAYSIP::kargocomboChange()
{
    const int adi = kargo.fieldIndex(QStringLiteral("ADI"));
    const int uyari = kargo.fieldIndex(QStringLiteral("UYARI"));
    if (kargo.isOpen() && adi >= 0 && uyari >= 0) {
        for (int r = 0; r < kargo.rowCount(); ++r) {
            if (kargo.text(r, adi) == kargocombo->currentText()) {
                uyarikargo->setText(kargo.text(r, uyari));
                return;
            }
        }
    }
    uyarikargo->clear();
}

void TONAYSIP::Button1Click()
{
    auto uyar = [this](const char* metin) { MesajVer(QString::fromUtf8(metin), mtWarning, mbOKOnly, mbOK, this); };
    // The checks run in order: delivery kind, cargo type, company. Each failure warns and leaves
    // the dialog open so the user can correct it.
    if (teslimbox->itemIndex() < 0) {
        uyar("Lütfen Teslim Durumu Seçiniz !");
        return;
    }
    if (boxkargo->itemIndex() < 0) {
        uyar("Lütfen Kargo Türünü Seçiniz !");
        return;
    }
    if (kargocombo->currentIndex() <= 0) {
        uyar("Lütfen Kargo  Seçiniz !");
        kargocombo->setFocus();
        return;
    }
    const int adi = kargo.fieldIndex(QStringLiteral("ADI"));
    const int sirano = kargo.fieldIndex(QStringLiteral("SIRANO"));
    for (int r = 0; r < kargo.rowCount(); ++r)
        if (kargo.text(r, adi) == kargocombo->currentText()) {
            // KN comes from the first row whose name matches. It keeps its previous value, 0
            // initially, if no row matches.
            KN = int(kargo.integer(r, sirano));
            break;
        }
    // td and kt are the item numbers loaded from column 0 of each reader. The caller reads them,
    // KN and the note after done(1).
    td = teslimbox->itemNumber(teslimbox->itemIndex());
    kt = boxkargo->itemNumber(boxkargo->itemIndex());
    done(1);
}
