// The mail form: its controls, the input check, and the send as a background run.
#include "requests/mailformu.h"

#include "kit/ui/widgets.h"

#include "kit/net/connection.h"
#include "kit/ui/style.h"
#include "remote/beklesinu.h"
#include "session/cagri.h"
#include "session/utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Quotes a line when any character is a comma, a double quote or at most 0x20 (space, tab, CR and
// so on). For example, ["a,b", "c"] gives "a,b" in quotes then ,c; ["say \"hi\""] holds a space
// and a quote, so it becomes "say ""hi""" in quotes; an empty list gives an empty string.
QString VirgulluMetin(const QStringList& satirlar)
{
    QStringList parcalar;
    for (const QString& s : satirlar) {
        bool tirnak = false;
        for (QChar ch : s)
            tirnak = tirnak || ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch.unicode() <= 0x20;
        // One empty line alone must still be told apart from no line at all.
        if (tirnak || (s.isEmpty() && satirlar.size() == 1))
            parcalar << QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            parcalar << s;
    }
    return parcalar.join(QLatin1Char(','));
}

Tmailform::Tmailform(QWidget* AOwner, const kit::Connection& _c, const TSonucBilgisi& _b) : QDialog(AOwner), ana_(_c)
{
    setObjectName(QStringLiteral("mailform"));
    setWindowTitle(QStringLiteral("Mail Gönder"));
    setFont(kit::tahoma(13, false));
    // The form calls the server on its own clone, so the opener's connection is never used off the
    // UI thread; ana_ is kept so a later send can clone again.
    con = _c.clone();
    Bilgim.Kopyala(_b);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 10);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    Label1 = new QLabel(QStringLiteral("Konu:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setFixedWidth(560);
    Label2 = new QLabel(QStringLiteral("Mail:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    konu->setFixedSize(560, 324);
    konu->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars, as lines are sent one by one
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both labels are first set to right and top; Label1 is then changed to centre vertically,
    // which lines it up with the one-line subject box.
    for (QLabel* l : {Label1, Label2})
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setBuddy(baslik);
    Label2->setBuddy(konu);
    g->addWidget(Label1, 0, 0);
    g->addWidget(baslik, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(konu, 1, 1);
    // The empty third column takes all spare width, so the fixed-width fields stay against their
    // labels.
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    v->addStretch(1);

    const kit::ButtonRow buttons = kit::buttonRow(this, QStringLiteral("Gönder"), QStringLiteral("Kapat"));
    Button2 = buttons.action;
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = buttons.close;
    Button1->setObjectName(QStringLiteral("Button1"));
    v->addLayout(buttons.layout);
    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);

    setFixedSize(671, 451);
    // Centres the dialog on the owner's top-level window; without an owner the platform places it.
    if (AOwner)
        move(AOwner->window()->frameGeometry().center() - rect().center());
    baslik->setFocus();
}

Tmailform::~Tmailform() = default;

std::unique_ptr<Tmailform> Tmailform::Ac(QWidget* AOwner, const kit::Connection& _c, const TSonucBilgisi& _b)
{
    return std::make_unique<Tmailform>(AOwner, _c, _b);
}

// Fields are checked in order, subject then body, and the first failing one gets the focus with
// its text selected. Text made only of whitespace counts as empty.
bool Tmailform::AlanKontrol()
{
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        MesajVer(QStringLiteral("Lütfen Başlık Giriniz !"), mtWarning, mbOKOnly, mbOK, this);
        return false;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        MesajVer(QStringLiteral("Lütfen Konu Giriniz !"), mtWarning, mbOKOnly, mbOK, this);
        return false;
    }
    return true;
}

// Called from the worker in Button2Click. It clears redNedeni first, so a reason from an earlier
// send is never shown for this one.
bool Tmailform::MailGonder(const QString& baslikMetni, const QStringList& satirlar)
{
    redNedeni.clear();
    try {
        Cagri cagri(*con, Acilis::SonMesajli);
        // The open failed and BaglantiAc has already shown its messages, including the final one;
        // the send is still counted as an error.
        if (!cagri)
            return true;
        const QString idsi = Bilgim.FBILGISAYARID;
        TMobilCariBilgisi cari;
        // When no record comes back, cari keeps its default fields and the mail is still sent with
        // those.
        if (const TMobilCariBilgisi* r = cagri->MobilCariBilgisiGetir(0, idsi))
            cari.Kopyala(*r);
        // The body goes as one comma-text value built from the separate lines.
        cagri->MailGonserCariNormal(idsi, baslikMetni, cari.FCARIADI, cari.FADRES1, cari.FADRES2, cari.FILCE,
                                    cari.FSEHIR, cari.FTEL1, cari.FFAX1, cari.FVERGIDAIRESI, cari.FVERGINO,
                                    cari.FYETKILI, cari.FKULLANICIADI, cari.FSIFRE, cari.FMAIL, QString(),
                                    VirgulluMetin(satirlar));
        return false;
    } catch (const kit::RemoteError& e) {
        // A refusal of the mail's content or of its rate is the user's to read; other failures are not.
        if (e.status() == 400 || e.status() == 429)
            redNedeni = e.text();
        // Any other remote error leaves redNedeni empty, and the caller then shows the generic
        // "try again" text.
        return true;
    } catch (const std::exception&) {
        return true;
    }
}

void Tmailform::Button2Click()
{
    // Shared so that the worker's result reaches the completion step, which runs after
    // Button2Click has returned.
    auto hata = std::make_shared<bool>(false);
    if (!AlanKontrol())
        return;
    // A disabled send button also marks the send as running; Button1Click and reject both refuse
    // to close while it is disabled.
    Button2->setEnabled(false);
    // A later send works on a fresh clone of the main connection: the last one was closed and released.
    if (gonderildi_)
        con = ana_.clone();
    gonderildi_ = true;
    // Only the UI thread reads controls: the worker gets the texts.
    const QString b = baslik->text();
    const QStringList satirlar = konu->toPlainText().split(QLatin1Char('\n'));
    // MailGonder runs in the background; the Await step runs back on the form's thread with this
    // as its context, where it shows the result and enables the button again.
    Async([this, hata, b, satirlar] { *hata = MailGonder(b, satirlar); })
        .Await(this, [this, hata] {
            if (*hata)
                MesajVer(QStringLiteral("Mail Göndermede Hata\n") +
                             (redNedeni.isEmpty() ? QStringLiteral("Lütfen Tekrar Deneyin !") : redNedeni),
                         mtError, mbOKOnly, mbOK, this);
            else
                MesajVer(QStringLiteral("Mail Gönderildi !"), mtInformation, mbOKOnly, mbOK, this);
            Button2->setEnabled(true);
        });
}

// Closing is allowed only when no send is running.
void Tmailform::Button1Click()
{
    if (Button2->isEnabled())
        close();
}

// Escape and the title-bar close box are ignored while a send runs, so the form cannot be closed
// in the middle of it.
void Tmailform::reject()
{
    if (Button2->isEnabled())
        QDialog::reject();
}
