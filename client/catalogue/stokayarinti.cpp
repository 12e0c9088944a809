// The line entry dialog.
#include "catalogue/stokayarinti.h"

#include "app/simgeler.h"
#include "catalogue/asyncresim.h"
#include "catalogue/muadilbolumu.h"
#include "kit/data/currencyedit.h"
#include "kit/ui/picturebox.h"
#include "kit/ui/style.h"
#include "session/utils.h"
#include "tutar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

// ---- the quantity box ----

AdetKutusu::AdetKutusu(QWidget* parent) : QSpinBox(parent)
{
    // The range is 1 to 10000, so validate's Acceptable band and fixup's clamp both use these
    // bounds. The starting value of 1 means that a dialog confirmed without typing orders one
    // piece.
    setRange(1, 10000);
    setValue(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Only text that is not a whole number is refused keystroke by keystroke. A whole number outside
// the range is kept as Intermediate, so "20000" or "0" can be typed in full. Example: "12a" gives
// Invalid, "0" gives Intermediate and "25" gives Acceptable.
QValidator::State AdetKutusu::validate(QString& input, int&) const
{
    const QString t = input.trimmed();
    // An empty box or a lone sign is a number still being typed, so it is kept rather than
    // refused.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return QValidator::Invalid;
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Qt applies this to Intermediate text when editing ends. A number that parses is clamped, so
// "20000" becomes "10000" and "0" becomes "1". Text that does not parse, such as an empty box, is
// left unchanged.
void AdetKutusu::fixup(QString& input) const
{
    bool ok = false;
    const qlonglong v = input.trimmed().toLongLong(&ok);
    if (ok)
        input = QString::number(std::clamp<qlonglong>(v, minimum(), maximum()));
}

// ---- the dialog ----

namespace {

// A right-aligned caption. It is parented, so Qt deletes it with its parent.
QLabel* baslik(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Every amount box gets this dialog as its event filter, so eventFilter sees its Enter presses and
// key releases. The 170 minimum width is narrowed for the rate boxes.
kit::CurrencyEdit* Tstokayarinti::tutarKutusu(QWidget* parent, const char* name)
{
    auto* e = new kit::CurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(kit::tahoma(20, false));
    e->setMinimumWidth(170);
    e->installEventFilter(this);
    return e;
}

Tstokayarinti::Tstokayarinti(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 631);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: #f4f7fa; border-bottom: 1px solid #c9d3dd; }"));
    auto* g = new QGridLayout(Panel1);
    g->setContentsMargins(14, 10, 14, 10);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    // The three arrays run in parallel by index: the caption, the member that receives the value
    // label, and that label's object name. The loop writes each new label through the member
    // pointer.
    const char* basliklar[] = {"Barkod:", "Açıklama:", "Finish Kod:", "Marka:", "Model:"};
    QLabel** degerler[] = {&barkod, &adi, &finishkod, &marka, &model};
    const char* adlar[] = {"barkod", "adi", "finishkod", "marka", "model"};
    for (int i = 0; i < 5; ++i) {
        auto* b = baslik(QString::fromUtf8(basliklar[i]), Panel1);
        b->setFont(kit::tahoma(13, true));
        b->setStyleSheet(QStringLiteral("color: #0f3a63;"));
        *degerler[i] = new QLabel(Panel1);
        (*degerler[i])->setObjectName(QString::fromLatin1(adlar[i]));
        (*degerler[i])->setFont(kit::tahoma(13, i < 2));
        (*degerler[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The five pairs fill rows 0 to 4, caption in column 0 and value in column 1. Only the
        // first two values, barkod and adi, are bold (i < 2).
        g->addWidget(b, i, 0);
        g->addWidget(*degerler[i], i, 1);
    }
    stokyok = new QLabel(QStringLiteral("Bu ürün şu anda stokta yok; siparişiniz tedarik edildiğinde karşılanır."), Panel1);
    stokyok->setObjectName(QStringLiteral("stokyok"));
    stokyok->setWordWrap(true);
    stokyok->setFont(kit::tahoma(13, true));
    stokyok->setStyleSheet(QStringLiteral("color: #8a3b00; background: #fff3e0; border: 1px solid #f0b060;"
                                          "border-radius: 3px; padding: 5px 8px;"));
    stokyok->hide();
    // The out-of-stock note spans both columns on row 5, under the details. It stays hidden until
    // stokDurumuYaz(0).
    g->addWidget(stokyok, 5, 0, 1, 2);
    g->setColumnStretch(1, 1);
    v->addWidget(Panel1);

    // The picture area beside the equivalents.
    auto* orta = new QWidget(this);
    auto* oh = new QHBoxLayout(orta);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->setSpacing(0);
    // The design picture below, the web picture over it, same size.
    auto* alan = new QWidget(orta);
    alan->setStyleSheet(QStringLiteral("background: #ffffff;"));
    auto* yigin = new QStackedLayout(alan);
    // StackAll shows every widget of the stack at once, instead of only the current one. The logo
    // in Image1 therefore stays visible wherever the web picture has nothing to draw.
    yigin->setStackingMode(QStackedLayout::StackAll);
    yigin->setContentsMargins(10, 10, 10, 10);
    Image1 = new kit::PictureBox(alan);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPicture(logoResmi(120).toImage());
    AsyncResim1 = new TAsyncResim(alan);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    yigin->addWidget(Image1);
    yigin->addWidget(AsyncResim1);
    // raise() puts AsyncResim1 above Image1, so a loaded web picture covers the logo.
    AsyncResim1->raise();
    oh->addWidget(alan, 1);
    Panel4 = new MuadilBolumu(orta);
    Panel4->setFixedWidth(340);
    oh->addWidget(Panel4);
    // This area has stretch 1, so any height the dialog gains goes here. Panel1 keeps its size and
    // Panel2 has a fixed height.
    v->addWidget(orta, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(207);
    Panel2->setStyleSheet(QStringLiteral("#Panel2 { background: #eef2f6; border-top: 1px solid #c9d3dd; }"));
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(12);

    GridPanel2 = new QWidget(Panel2);
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    auto* g2 = new QGridLayout(GridPanel2);
    g2->setContentsMargins(0, 0, 0, 0);
    kit::CurrencyEdit** oranlar[] = {&edindirim1, &edindirim2, &edindirim3, &edindirim4};
    const char* oranBasliklari[] = {"İsk", "İsk2", "İsk3", "İsk4"};
    const char* oranAdlari[] = {"edindirim1", "edindirim2", "edindirim3", "edindirim4"};
    for (int i = 0; i < 4; ++i) {
        g2->addWidget(baslik(QString::fromUtf8(oranBasliklari[i]), GridPanel2), i, 0);
        *oranlar[i] = tutarKutusu(GridPanel2, oranAdlari[i]);
        (*oranlar[i])->setMinimumWidth(90);
        g2->addWidget(*oranlar[i], i, 1);
    }
    // The rate panel starts hidden. fiyatDuzenlenebilir shows it when its second argument is true.
    GridPanel2->hide();
    h->addWidget(GridPanel2);

    GridPanel1 = new QWidget(Panel2);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    auto* g1 = new QGridLayout(GridPanel1);
    g1->setContentsMargins(0, 0, 0, 0);
    g1->setVerticalSpacing(2);
    adet = new AdetKutusu(GridPanel1);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setFont(kit::tahoma(20, false));
    // The quantity box is filtered as well, so that Enter there confirms. Its key releases are
    // left out of recomputation, because textChanged already runs Hesapla.
    adet->installEventFilter(this);
    Label2 = baslik(QStringLiteral("Fiyat:"), GridPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    indirimoran = baslik(QStringLiteral("İndirim:"), GridPanel1);
    indirimoran->setObjectName(QStringLiteral("indirimoran"));
    birimfiyat = tutarKutusu(GridPanel1, "birimfiyat");
    indtutar = tutarKutusu(GridPanel1, "indtutar");
    kdvdahiltutar = tutarKutusu(GridPanel1, "kdvdahiltutar");
    geneltutar = tutarKutusu(GridPanel1, "geneltutar");
    // Each entry pairs a caption with its box, in display order. The loop places them in rows 0 to
    // 4 and makes the captions bold.
    QWidget* satirlar[][2] = {{baslik(QStringLiteral("Adet:"), GridPanel1), adet},
                              {Label2, birimfiyat},
                              {indirimoran, indtutar},
                              {baslik(QStringLiteral("KDV Dahil:"), GridPanel1), kdvdahiltutar},
                              {baslik(QStringLiteral("Tutar:"), GridPanel1), geneltutar}};
    for (int i = 0; i < 5; ++i) {
        satirlar[i][0]->setFont(kit::tahoma(13, true));
        g1->addWidget(satirlar[i][0], i, 0);
        g1->addWidget(satirlar[i][1], i, 1);
    }
    h->addWidget(GridPanel1, 1);

    auto* Panel3 = new QWidget(Panel2);
    auto* b = new QVBoxLayout(Panel3);
    b->setContentsMargins(0, 0, 0, 0);
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), Panel3);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), Panel3);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    for (auto* t : {ParcaliTus1, ParcaliTus2}) {
        // Enter belongs to the boxes (it confirms in the quantity box and does nothing elsewhere).
        t->setAutoDefault(false);
        // Neither button is default, so Enter in a box never clicks "Sipariş ekle" by way of the
        // dialog.
        t->setDefault(false);
        t->setMinimumSize(140, 80);
        t->setFont(kit::tahoma(15, true));
        b->addWidget(t);
    }
    ParcaliTus1->setStyleSheet(QStringLiteral("QPushButton { background: #2e8b3a; color: white; border-radius: 4px; }"
                                              "QPushButton:pressed { background: #256f2e; }"));
    h->addWidget(Panel3);
    v->addWidget(Panel2);

    // textChanged fires on every keystroke in the quantity box, so the preview follows typing.
    connect(adet, &QSpinBox::textChanged, this, [this] { Hesapla(); });
    // The button confirms with kutudanCik true, so the typed quantity is clamped first. Example:
    // "20000" becomes 10000.
    connect(ParcaliTus1, &QPushButton::clicked, this, [this] { onayla(true); });
    // Cancel gives result 2, apart from onayla's 1 and from the 0 that Escape or closing the
    // window gives through reject().
    connect(ParcaliTus2, &QPushButton::clicked, this, [this] { done(2); });
}

std::unique_ptr<Tstokayarinti> Tstokayarinti::Ac(QWidget* owner, int _stokno)
{
    // Only stokno is set here. FormShow builds the picture address from it on the first show, so
    // it must be in place before showing.
    auto d = std::make_unique<Tstokayarinti>(owner);
    d->stokno = _stokno;
    return d;
}

void Tstokayarinti::fiyatDuzenlenebilir(bool on, bool oranPaneli)
{
    // Only the price and the four rates change. The quantity stays editable either way. A
    // read-only price also makes F4 leave it unchanged.
    for (auto* e : {birimfiyat, edindirim1, edindirim2, edindirim3, edindirim4})
        e->setReadOnly(!on);
    GridPanel2->setVisible(oranPaneli);
}

// Only status 0 shows the note; any other value hides it.
void Tstokayarinti::stokDurumuYaz(int durum) { stokyok->setVisible(durum == 0); }

bool Tstokayarinti::miktar(double* out) const
{
    bool ok = true;
    // onaylanan_ is meaningful only once onaylandi_ is set. Until then, the box text is parsed
    // with the default QLocale.
    double m = onaylanan_;
    // Once confirmed, what the box held at that moment: closing the dialog takes the focus from the
    // box, which would clamp a quantity typed past its maximum.
    if (!onaylandi_)
        m = QLocale().toDouble(adet->text().trimmed(), &ok);
    // out may be null, so a caller can merely test whether the box holds a number. An empty box
    // returns false.
    if (ok && out)
        *out = m;
    return ok;
}

void Tstokayarinti::onayla(bool kutudanCik)
{
    // The button takes the focus from the quantity box, which clamps what was typed into its range;
    // Enter in the box confirms what was typed.
    if (kutudanCik)
        adet->interpretText();
    double m = 0;
    if (!miktar(&m)) {
        MesajVer(QStringLiteral("Lütfen geçerli bir miktar giriniz !"), mtWarning, mbOKOnly, mbOK, this);
        adet->setFocus();
        adet->selectAll();
        return;
    }
    // The quantity is stored before done(1). Hiding the dialog takes the focus away and could
    // clamp the text, and miktar() reads this stored value from then on.
    onaylanan_ = m;
    onaylandi_ = true;
    done(1);
}

bool Tstokayarinti::IndirimVarmi() const
{
    // The four rates must sum to more than 1. Example: 0.5 and 0.5 give false, 1 and 0.5 give
    // true.
    return edindirim1->value() + edindirim2->value() + edindirim3->value() + edindirim4->value() > 1;
}

void Tstokayarinti::Hesapla()
{
    const double P = birimfiyat->value();
    bool ok = false;
    // Text that is not an integer, such as an empty box during typing, is previewed as one piece.
    int n = adet->text().trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    const double oranlar[4] = {edindirim1->value(), edindirim2->value(), edindirim3->value(), edindirim4->value()};
    // The amount rule the server stores the line with, so the preview is the stored line. The
    // discount shown is the rounded gross less the rounded net, as the basket shows it.
    const para::SatirTutarlari a = para::Hesapla(P, n, oranlar, kdvoran);
    indtutar->setValue(a.indirimTutar);
    kdvdahiltutar->setValue(a.kdvliBirimFiyat);
    geneltutar->setValue(a.kdvliTutar);
}

void Tstokayarinti::FormShow()
{
    // Hesapla runs first, so the preview reflects the fields the caller set before showing. The
    // discount row then appears only when IndirimVarmi holds.
    Hesapla();
    const bool indirim = IndirimVarmi();
    indirimoran->setVisible(indirim);
    indtutar->setVisible(indirim);
    QString host = webAdresi;
    // A trailing slash is added when missing, and the stock number becomes the id query value. An
    // empty webAdresi requests nothing, so the logo stays.
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    if (!host.isEmpty())
        AsyncResim1->setUrl(host + QStringLiteral("resimgoster.ashx?id=") + QString::number(stokno));
}

void Tstokayarinti::FormActivate()
{
    // The 1 is selected, so the first keystroke replaces it instead of appending to it.
    adet->setFocus();
    adet->selectAll();
}

void Tstokayarinti::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent fires on every show. gosterildi_ limits the preview, the picture request and the
    // focus setup to the first show.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    FormShow();
    FormActivate();
}

bool Tstokayarinti::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the quantity box confirms without interpretText, so a number typed past the
        // maximum is confirmed as typed. Example: Enter on "20000" confirms 20000.
        if (enter && o == adet) {
            onayla(false);
            return true;
        }
        // Enter in the price box is consumed here and goes no further. Enter in the other boxes
        // passes on.
        if (enter && o == birimfiyat)
            return true;
    } else if (e->type() == QEvent::KeyRelease && o != adet) {
        // Every amount box: F4 takes the VAT out of the price, and any key recomputes the preview.
        // Only where the price may be set: for a dealer the server's price holds, and the preview
        // must not show another.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4) {
            if (!birimfiyat->isReadOnly())
                birimfiyat->setValue(birimfiyat->value() / 1.2);
            Hesapla();
            // F4 is consumed after recomputing. Any other key release recomputes and is then
            // passed on.
            return true;
        }
        Hesapla();
    }
    return QDialog::eventFilter(o, e);
}
